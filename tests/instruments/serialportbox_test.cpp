/*
 * Checks how a serial device path typed by the user is judged and how the port list keeps it. A
 * simulated device with a path under /dev serves as the serial line, so no hardware is needed. The
 * first test passes paths straight to the check; the second drives the box through its replaceable
 * question and problem callbacks and then reads the stored setting. That setting is shared by the
 * whole process, so the fixture empties it before each test.
 */
#include "common/usersettings.h"
#include "instruments/serial/serialdevices.h"
#include "instruments/serial/ui/serialportbox.h"
#include "simulatedpendix.h"

#include <QSignalSpy>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

class SerialDeviceChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.DevicePath().isEmpty());
        UserSettings::Instance().Set(UserKey::SerialDevices, QString());
    }
    SimulatedPendix pty;
};

} // namespace

TEST_F(SerialDeviceChoice, ATypedPathIsCheckedToOpenAsASerialLine)
{
    QTemporaryFile plain(QStringLiteral("/tmp/orvanta-serial-XXXXXX"));
    ASSERT_TRUE(plain.open());
    // The bare name, for instance pts/3 from /dev/pts/3, has to lead to the same device once the
    // spaces are trimmed and /dev/ is put in front.
    const QString ptyName = pty.DevicePath().mid(QStringLiteral("/dev/").size());
    struct Case
    {
        QString typed;
        bool usable;
        QString path;       // as kept
        QString mentioned;  // in the problem text
    };
    // The entry /dev/../tmp/x shows that the path is resolved before it is judged: a leading /dev/
    // isn't enough to pass.
    const Case cases[] = {
        {pty.DevicePath(), true, pty.DevicePath(), QString()},
        {QStringLiteral("  ") + ptyName + QStringLiteral(" "), true, pty.DevicePath(), QString()},
        {QString(), false, QString(), QStringLiteral("No device path")},
        {plain.fileName(), false, plain.fileName(), QStringLiteral("is not a device")},
        {QStringLiteral("/dev/../tmp/x"), false, QStringLiteral("/tmp/x"), QStringLiteral("is not a device")},
        {QStringLiteral("/dev/ttyORVANTA-none"), false, QStringLiteral("/dev/ttyORVANTA-none"),
         QStringLiteral("does not exist")},
        {QStringLiteral("/dev/null"), false, QStringLiteral("/dev/null"), QStringLiteral("is not a serial line")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const SerialDeviceCheck check = CheckSerialDevice(c.typed);
        EXPECT_EQ(check.Usable, c.usable);
        // An empty path in the table means it isn't compared, as for the empty input.
        if (!c.path.isEmpty()) {
            EXPECT_EQ(check.Path, c.path);
        }
        if (c.usable) {
            EXPECT_TRUE(check.Problem.isEmpty());
        } else {
            EXPECT_TRUE(check.Problem.contains(c.mentioned)) << check.Problem.toStdString();
        }
    }
    // The right to open a device is named by its group.
    EXPECT_TRUE(SerialAccessText(QStringLiteral("/dev/ttyS0")).contains(QStringLiteral("\"dialout\"")));
    EXPECT_TRUE(SerialAccessText(QStringLiteral("/dev/ttyS0")).contains(QStringLiteral("/dev/ttyS0")));
}

TEST_F(SerialDeviceChoice, OtherDeviceKeepsAUsablePathAndListsItNextTime)
{
    SerialPortBox box;
    box.Fill(QString());
    ASSERT_GE(box.count(), 1);
    EXPECT_EQ(box.itemText(box.OtherDeviceIndex()), SerialPortBox::OtherDeviceText());
    EXPECT_EQ(box.ChosenPort(), nullptr);
    QStringList problems;
    box.ShowProblem = [&](const QString &p) { problems << p; };
    QSignalSpy chosen(&box, &SerialPortBox::PortChosen);

    // Refused: nothing kept, nothing chosen, the reason shown once.
    box.AskDevicePath = [](const QString &) { return QStringLiteral("/dev/null"); };
    box.setCurrentIndex(box.OtherDeviceIndex());
    // Setting the index from code doesn't emit activated, which Qt keeps for the user's choice, so
    // the test emits it.
    emit box.activated(box.OtherDeviceIndex());
    EXPECT_EQ(problems.size(), 1);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(UserSettings::Instance().Get(UserKey::SerialDevices).isEmpty());
    // Cancelled: nothing either.
    box.AskDevicePath = [](const QString &) { return QString(); };
    emit box.activated(box.OtherDeviceIndex());
    EXPECT_EQ(problems.size(), 1);
    EXPECT_EQ(chosen.count(), 0);

    box.AskDevicePath = [this](const QString &) { return pty.DevicePath(); };
    emit box.activated(box.OtherDeviceIndex());
    ASSERT_EQ(chosen.count(), 1);
    ASSERT_NE(box.ChosenPort(), nullptr);
    EXPECT_EQ(box.ChosenPort()->Location, pty.DevicePath());
    EXPECT_EQ(chosen.at(0).at(0).toInt(), box.currentIndex());
    // The index is asked for again each time, since a newly kept path can move the entry.
    EXPECT_EQ(box.itemText(box.OtherDeviceIndex()), SerialPortBox::OtherDeviceText());
    // Chosen again: kept once.
    emit box.activated(box.OtherDeviceIndex());
    // Comparing with the single path also rules out a second entry in the stored list.
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::SerialDevices), pty.DevicePath());

    SerialPortBox again;
    again.Fill(pty.DevicePath());
    ASSERT_NE(again.ChosenPort(), nullptr);
    EXPECT_EQ(again.ChosenPort()->Location, pty.DevicePath());
    EXPECT_FALSE(again.ChosenPort()->HasError);
}
