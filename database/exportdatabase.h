#pragma once

#include <QString>
#include <QStringList>

// The transfer file (".tr3" exports, ".tr4" route transfers): an SQLite file with
// the one table Data, its 33 columns in the order below, text compared without
// regard to case, True stored as -1, date-times as day serials, no rows.
//
// RecordID (auto-increment, never reused), MeasDate, TransDate, Sensitivity, BC,
// Unit (20 chars, "Spectrum"), UnitType, AlarmStatus, Band1Val..Band6Val,
// MeasSpeed, UnitCode (2), AverageCode, BandWidth, NoLines, ValuePeakMaxV,
// FreqPeakMaxV, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV,
// TotalPeakA, Specdata (blob), BaseLine, FlagLogic, FlagByte, TreeOrder,
// Destination (255 chars, may be empty). Defaults 0 unless named; TransDate,
// Specdata and Destination have none (null).

// The column names of Data in order.
QStringList ExportDatabaseColumns();

// Creates a new, empty transfer file at `fileName`. The file must not exist: an
// existing file is never touched. The file appears whole or not at all. Returns
// false with a readable reason in *errorText when it cannot be made (file exists,
// folder missing or not writable, disk full).
bool CreateExportDatabase(const QString &fileName, QString *errorText = nullptr);
