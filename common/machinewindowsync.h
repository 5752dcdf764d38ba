#pragma once

#include "common/types.h"

#include <QObject>
#include <QtGlobal>
#include <functional>

// The companion windows that follow the selected machine (the notepad, the
// machine description editor and the machine picture window) join this registry
// when they are created; every window that selects a machine calls
// SyncMachineWindows. The registry keeps the last machine and note day, so a
// companion opened later starts on them (SyncedMachineId, SyncedNoteDate).

enum class MachineWindowRole { Notepad, Description, Picture };

// What the registry calls on a companion window. Unset members are skipped.
struct MachineWindowHooks {
    std::function<bool()> isShown;            // NotepadShown / DescriptionShown
    std::function<void()> save;               // SaveContinutNotepad / SaveContinutDescription
    std::function<void(double)> setNoteDate;  // notepad's NoteDate (date serial)
    std::function<void(qint32)> setMachine;   // NrMach / the picture window's Nr
    std::function<qint32()> machine;          // the picture window's Nr
    std::function<void()> reload;             // RefaceNotepad / RefaceDescription
};

// One window per role; a new join replaces the previous one. The window leaves by
// itself when it is destroyed.
void JoinMachineWindowSync(MachineWindowRole role, QObject *window, MachineWindowHooks hooks);
void LeaveMachineWindowSync(QObject *window);

// Points the companions at `machineId`: the shown notepad saves, gets the note day
// (unless it is NoDateSerial) and the machine, and reloads; the shown description
// editor saves, gets the machine and reloads; the picture window gets the machine
// only when it shows another one. Saving comes before the change, so edits are
// stored under the machine they were written for.
void SyncMachineWindows(qint32 machineId, double noteDate = NoDateSerial);

// The notepad part of SyncMachineWindows alone: the description editor and the
// picture window stay where they are.
void SyncNotepadWindow(qint32 machineId, double noteDate = NoDateSerial);

// The last machine synchronised (0 before any) and the last note day given
// (NoDateSerial before any).
qint32 SyncedMachineId();
double SyncedNoteDate();
