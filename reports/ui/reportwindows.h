#pragma once

// The openers of the report windows of the Report menu and the services
// they provide: "ShowTransferReport", "ShowJobReport", "ShowHistoryReport",
// "ShowMachineReport", "ShowUnmeasuredReport" and "ShowTotalReport"; the
// automatic transfer report (TransferReports) and the machine choice of the
// spreadsheet report (QuickReportChoice). Called by RegisterReportCommands.
void RegisterReportWindowCommands();
