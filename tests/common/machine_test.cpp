/*
 * Checks the fault frequency computed from a machine record, and the order in which companion
 * windows follow a change of machine. The frequency tests vary one base record field by field. The
 * window test joins fake windows whose hooks write into one shared log, so the order of calls
 * across windows can be compared as a list.
 */
#include "common/machinefrequency.h"
#include "common/machinewindowsync.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
// With these values 50 * 2 / 4 is 25, equal to ValueRPM. That makes code 4 come out as 0 for
// reference 0, and as (25 - 50) * 4 = -100 for reference 1, whose speed is 25 * 2.
MachineSpeedRecord machine(float machSpeedRef)
{
    MachineSpeedRecord m;
    m.ValueRPM = 25;
    m.ValueRPMs = 2;
    m.MachSpeedRef = machSpeedRef;
    m.ValueLF = 50;
    m.NosOfPole = 4;
    m.NosOfBars = 28;
    m.BeltInCoef = 0;
    m.DriverDia = 100;
    m.BeltLen = 1000;
    return m;
}

// The record is taken by value, so setting the code does not touch the caller's. Component 3 has
// its code at index 2.
float frequency(MachineSpeedRecord m, int code, bool *ok = nullptr)
{
    m.RefSpeedMult[2] = quint8(code);
    return ComponentFaultFrequency(3, m, ok);
}
} // namespace

TEST(ComponentFaultFrequency, ReferenceKinds)
{
    struct Case {
        float machSpeedRef;
        int code;
        float expected;
    };
    const Case cases[] = {
        {1, 1, 25},   {1, 2, 50},  {1, 3, 50},   {1, 4, -100}, {0, 4, 0},    {1, 5, 50 * 28},
        {0, 5, 25 * 28}, {2, 4, 0}, {2, 5, 0},   {7, 4, 0},    {2, 6, 7.855f}, {1, 0, 0},
        {1, 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "ref " << c.machSpeedRef << " code " << c.code);
        // Starting from false shows that a success writes the flag, not merely leaves it.
        bool ok = false;
        EXPECT_FLOAT_EQ(frequency(machine(c.machSpeedRef), c.code, &ok), c.expected);
        EXPECT_TRUE(ok);
    }
    // The belt coefficient picks the speed: 0 uses 25, which gives the 7.855 above, 1 uses 50, and
    // 2 gives 0.
    MachineSpeedRecord m = machine(0);
    m.BeltInCoef = 1;
    EXPECT_FLOAT_EQ(frequency(m, 6), 50 * 3.142f * 100 / 1000);
    m.BeltInCoef = 2;
    EXPECT_EQ(frequency(m, 6), 0.0f);
    m.BeltInCoef = 0;
    // A belt of length 0 gives 0 and is not divided by.
    m.BeltLen = 0;
    EXPECT_EQ(frequency(m, 6), 0.0f);
}

TEST(ComponentFaultFrequency, Failures)
{
    MachineSpeedRecord m = machine(0);
    // The flag starts as true, so a failure has to clear it. Component numbers 0 and 6 are both
    // refused.
    bool ok = true;
    ComponentFaultFrequency(0, m, &ok);
    EXPECT_FALSE(ok);
    ComponentFaultFrequency(6, m, &ok);
    EXPECT_FALSE(ok);
    m.NosOfPole = 0;
    frequency(m, 4, &ok);
    EXPECT_FALSE(ok);
    m.MachSpeedRef = 2; // no motor: 0, not a failure
    frequency(m, 4, &ok);
    EXPECT_TRUE(ok);
}

namespace {
// The hooks capture this, so a companion has to stay where it is while it is joined. Its QObject
// stands for the window's lifetime: destroying it is closing the window.
struct FakeCompanion {
    std::unique_ptr<QObject> object = std::make_unique<QObject>();
    bool shown = false;
    qint32 machine = 0;
    double noteDate = 0;
    std::vector<std::string> *log;
    std::string name;

    MachineWindowHooks hooks()
    {
        MachineWindowHooks h;
        h.isShown = [this] { return shown; };
        h.save = [this] { log->push_back(name + " save " + std::to_string(machine)); };
        h.setNoteDate = [this](double d) { noteDate = d; };
        h.setMachine = [this](qint32 id) {
            machine = id;
            log->push_back(name + " machine " + std::to_string(id));
        };
        h.machine = [this] { return machine; };
        h.reload = [this] { log->push_back(name + " reload " + std::to_string(machine)); };
        return h;
    }
};
} // namespace

TEST(SyncMachineWindows, SavesBeforeTheMachineChangesAndReloadsShownWindows)
{
    std::vector<std::string> log;
    FakeCompanion notepad{.log = &log, .name = "notepad"};
    FakeCompanion editor{.log = &log, .name = "editor"};
    FakeCompanion picture{.log = &log, .name = "picture"};
    JoinMachineWindowSync(MachineWindowRole::Notepad, notepad.object.get(), notepad.hooks());
    JoinMachineWindowSync(MachineWindowRole::Description, editor.object.get(), editor.hooks());
    JoinMachineWindowSync(MachineWindowRole::Picture, picture.object.get(), picture.hooks());
    // The notepad alone is shown, so it alone saves and reloads; the hidden windows just take the
    // new number. Its save must still see machine 3, or the notes would go to machine 7.
    notepad.shown = true;
    notepad.machine = 3;
    notepad.noteDate = 45000;

    SyncMachineWindows(7);
    const std::vector<std::string> expected = {"notepad save 3", "notepad machine 7", "notepad reload 7",
                                               "editor machine 7", "picture machine 7"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(notepad.noteDate, 45000); // no date given: the day stays
    EXPECT_EQ(SyncedMachineId(), 7);

    log.clear();
    SyncMachineWindows(7, 45123.0);
    EXPECT_EQ(notepad.noteDate, 45123.0);
    // The picture window already shows machine 7: it is not read again.
    for (const std::string &line : log)
        EXPECT_EQ(line.find("picture"), std::string::npos) << line;
    EXPECT_EQ(SyncedNoteDate(), 45123.0);

    // A closed window leaves the registry by itself.
    editor.object.reset();
    log.clear();
    SyncMachineWindows(9);
    for (const std::string &line : log)
        EXPECT_EQ(line.find("editor"), std::string::npos) << line;
    // A hidden window still follows the change.
    EXPECT_EQ(picture.machine, 9);
}
