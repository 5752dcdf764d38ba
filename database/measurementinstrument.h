#pragma once

#include <QString>
#include <QtGlobal>

class DbConnection;

// The instrument that took a stored spectrum and the analogue filters it used,
// as texts: the filter text is the tool tip of the spectrum window's overall
// value.

// "5 Hz", "10 Hz", "20 Hz" for the high-pass codes 1 to 3; any other code the
// translated "(none)".
QString HighPassFilterText(int code);
// "200 Hz" ... "6400 Hz" for the low-pass codes 1 to 14; any other code the
// translated "(none)".
QString LowPassFilterText(int code);
// "Brisel" (1), "TREMO K8" (5), "TREMO K9" (6); any other code the translated
// "(unknown)".
QString InstrumentNameText(int code);
// "Filter: HP = <high-pass> LP = <low-pass>" when either code is not 0, else
// "Filter:(Not available)" (translated words).
QString FilterText(int highPassCode, int lowPassCode);

// Reads InstrumentType, HPFilter, LPFilter (empty columns count as 0) and the
// serial number, when the table has that column, of Data row `dataId`. True
// when the row was read: the three texts are then set (the serial number
// trimmed, empty for an empty column; left as it was when the table has no
// such column).
// False, with the texts unchanged, when there is no row or the query failed.
bool InstrumentInfoText(DbConnection &db, qint32 dataId, QString &filterText, QString &serialNumber,
                        QString &instrumentName);
// The filter text alone of Data row `dataId` (as InstrumentInfoText sets it);
// false, with the text unchanged, when there is no row or the query failed.
bool InstrumentFilterText(DbConnection &db, qint32 dataId, QString &filterText);
