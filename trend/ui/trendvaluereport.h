#pragma once

class frmTrend;

// The trend value report of a trend window (reports/trendreport.h) through
// the print preview (the ReportPrinting service); nothing while nobody
// provides it.

// The report in the print preview, shown modally over the main window.
void ShowTrendValueReport(frmTrend &window);

// The report written as "Report1.rtf" in the program folder (export format
// 5) and handed to the word processor. A file that could not be written or
// opened is named to the user; the file is kept.
void SendTrendValueReportToWord(frmTrend &window);
