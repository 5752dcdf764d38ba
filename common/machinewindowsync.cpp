/*
 * Keeps one slot per companion window role in a single shared registry and drives the windows only
 * through the hooks they supplied. A sync call first records the machine and note day, then
 * updates the notepad, the description editor and the picture window in that order. A slot whose
 * window was destroyed is emptied when it is next looked up.
 */
#include "common/machinewindowsync.h"

#include <QPointer>

namespace {

struct Member {
    // Becomes null by itself when the window is destroyed; the registry owns no window.
    QPointer<QObject> window;
    MachineWindowHooks hooks;
    bool joined = false;
};

struct Registry {
    // Indexed by int(role), so the size has to cover every MachineWindowRole value.
    Member members[3];
    qint32 machineId = 0;
    double noteDate = NoDateSerial;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// A member whose window has gone is treated as absent.
Member *live(MachineWindowRole role)
{
    Member &m = registry().members[int(role)];
    if (!m.joined)
        return nullptr;
    if (m.window.isNull()) {
        // Clearing the whole slot also drops hooks that may have captured the destroyed window.
        m = Member();
        return nullptr;
    }
    return &m;
}

bool shown(const Member *m)
{
    return m && m->hooks.isShown && m->hooks.isShown();
}

} // namespace

void JoinMachineWindowSync(MachineWindowRole role, QObject *window, MachineWindowHooks hooks)
{
    Member &m = registry().members[int(role)];
    m.window = window;
    m.hooks = std::move(hooks);
    m.joined = window != nullptr;
}

void LeaveMachineWindowSync(QObject *window)
{
    for (Member &m : registry().members)
        if (m.joined && m.window == window)
            m = Member();
}

void SyncNotepadWindow(qint32 machineId, double noteDate)
{
    Registry &r = registry();
    r.machineId = machineId;
    // A call without a note day keeps the earlier one, while the machine is always replaced.
    if (noteDate != NoDateSerial)
        r.noteDate = noteDate;

    if (Member *notepad = live(MachineWindowRole::Notepad)) {
        // Asked once, so save and reload follow the same answer; a hidden notepad still receives
        // the day and machine.
        const bool isShown = shown(notepad);
        if (isShown && notepad->hooks.save)
            notepad->hooks.save();
        if (noteDate != NoDateSerial && notepad->hooks.setNoteDate)
            notepad->hooks.setNoteDate(noteDate);
        if (notepad->hooks.setMachine)
            notepad->hooks.setMachine(machineId);
        if (isShown && notepad->hooks.reload)
            notepad->hooks.reload();
    }
}

void SyncMachineWindows(qint32 machineId, double noteDate)
{
    SyncNotepadWindow(machineId, noteDate);
    if (Member *editor = live(MachineWindowRole::Description)) {
        const bool isShown = shown(editor);
        if (isShown && editor->hooks.save)
            editor->hooks.save();
        if (editor->hooks.setMachine)
            editor->hooks.setMachine(machineId);
        if (isShown && editor->hooks.reload)
            editor->hooks.reload();
    }
    if (Member *picture = live(MachineWindowRole::Picture)) {
        // Without a machine hook, -1 stands for an unknown machine, so any other id is passed on.
        const qint32 current = picture->hooks.machine ? picture->hooks.machine() : -1;
        if (current != machineId && picture->hooks.setMachine)
            picture->hooks.setMachine(machineId);
    }
}

qint32 SyncedMachineId()
{
    return registry().machineId;
}

double SyncedNoteDate()
{
    return registry().noteDate;
}
