#pragma once

#include <QtGlobal>

#include <functional>

// Registers the commands of the bearing library and the spectrum tool windows
// with the command dispatch (common/windowopener.h):
//   "ShowBearingLibrary": on an active spectrum window the library opens
//   beside it, linked to its point; otherwise modally, to browse and edit;
//   "ToggleDefectListWindow", "ToggleFrequencyListWindow": show or close the
//   toolbox and the frequency list, filled by the spectrum window of the tools.
// The main window calls it once at start-up.
void RegisterKinematicsCommands();

// The kinematics dialogs the hierarchy editor opens on its selection.
enum class KinematicsDialogKind {
    RefSpeed,      // machine: reference speed
    Multiply,      // machine: speed ratios
    ElectricMotor, // machine: motor data
    Belt,          // machine: belt drive
    ShaftSpeed,    // point: shaft speed and bearings
    Turatie,       // point: speed of the point
    Gear,          // point: gear mesh (with the point's machine)
};

// Shows one modally: `key` is the MachineID of a machine dialog, the PointID of
// a point dialog; `machineId` is the point's machine (the gear dialog's).
void ShowKinematicsDialog(KinematicsDialogKind which, qint32 key, qint32 machineId = 0);

// Tests record the dialogs asked for in place of showing them; an empty
// function shows them again.
using KinematicsDialogHook = std::function<void(KinematicsDialogKind which, qint32 key, qint32 machineId)>;
void SetKinematicsDialogHook(KinematicsDialogHook hook);
