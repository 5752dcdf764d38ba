#pragma once

class MachineSelectionPanel;

// Chooses the first `count` machines of the demonstration plants in the
// machine selection of a report window, plant after plant, as a user clicks them.
void ChooseFirstReportMachines(MachineSelectionPanel &p, int count);
