#pragma once

// Registers the commands of the kinematics dialogs, the bearing library and
// the spectrum tool windows with the command dispatch (common/windowopener.h):
//   "frmRefSpeed.ShowModal", "frmMultiply.ShowModal",
//   "frmElectricMotor.ShowModal", "frmBelt.ShowModal" (number: MachineID);
//   "frmShaftSpeed.ShowModal", "frmTuratie.ShowModal" (number: PointID);
//   "frmGear.ShowModal" (number: PointID, text: its MachineID);
//   "ShowBearingLibrary": on an active spectrum window the library opens
//   beside it, linked to its point; otherwise modally, to browse and edit;
//   "ToggleDefectListWindow", "ToggleFrequencyListWindow": show or close the
//   toolbox and the frequency list, filled by the spectrum window of the tools.
// The main window calls it once at start-up.
void RegisterKinematicsCommands();

// The names the kinematics dialogs are registered under; the hierarchy editor
// runs them with the key of its selection.
namespace KinematicsDialogCommand {
inline constexpr const char *RefSpeed = "frmRefSpeed.ShowModal";
inline constexpr const char *Multiply = "frmMultiply.ShowModal";
inline constexpr const char *ElectricMotor = "frmElectricMotor.ShowModal";
inline constexpr const char *Belt = "frmBelt.ShowModal";
inline constexpr const char *ShaftSpeed = "frmShaftSpeed.ShowModal";
inline constexpr const char *Turatie = "frmTuratie.ShowModal";
inline constexpr const char *Gear = "frmGear.ShowModal";
} // namespace KinematicsDialogCommand
