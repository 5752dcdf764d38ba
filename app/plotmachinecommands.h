#pragma once

// The main window's machine commands on the plot window in front:
//   "ShowSpectrumMachineDescription", "ShowTrendMachineDescription",
//   "ShowMeasurementListMachineDescription", "ShowBandListMachineDescription":
//     one routine. The description editor (the DescriptionEditor service) is
//     shown modeless on the machine the companion windows follow, then the
//     active child window, whatever its kind, hands it its own machine through
//     Refresh_Notepad (PlotMachineSource); an edited description is saved
//     before the editor changes machine. Without a child window the editor
//     keeps its machine.
//   "ShowTrendMachinePicture": the machine picture of the active trend,
//     manual-entry trend, band trend, waterfall or envelope waterfall window.
// Called once at start-up.
void RegisterPlotMachineCommands();
