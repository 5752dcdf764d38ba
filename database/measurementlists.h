#pragma once

#include "common/alarmlevels.h"
#include "database/measurementrecords.h"

#include <QList>

class DbConnection;

// The measurement list of a direction and the list of transfer dates, built as
// items a window puts into its report-style list view (icons are indexes into
// the main window's tree image list).
//
// MeasurementListKey: "SP" spectrum (kind 0, unit 0..8), "SV" spectrum in the
// raw sensor unit (unit 9), "RP" coast-down record, "TS" time signal, "EN"
// envelope spectrum, followed by the row's DataID in decimal.

struct MeasurementList
{
    QList<MeasurementListColumn> Columns;
    QList<MeasurementListItem> Items; // in display order
    qint32 Selected = -1;             // index of the selected item, -1 none
};

// Columns: "Date Time", "Value", "Unit", "BC", hidden "DateSng" (sort text),
// hidden "Baseline" ("BASELINE" for a baseline). Icon mode 0..3 decides which
// levels pick the icons of "SP" items. Values and levels are shown in metric
// units when `metric` is true, else imperial (common/alarmlevels.h).
// `directionId` 0 gives false and no list (the window keeps what it shows).
// Rows of a statement that fails are left out.
bool FillMeasurementList(DbConnection &db, qint32 directionId, qint32 iconMode, bool ascending, bool metric,
                         MeasurementList &list);

// One item per distinct positive TransDate of the ordinary spectra, newest
// first: key "T" + the serial, text the long date, column 1 "HH:mm", icon 34,
// tag the TransDate (a double). Columns "Date" and "Time" take 0.7 and 0.25 of
// `listWidth`.
void FillTransferDateList(DbConnection &db, qint32 listWidth, MeasurementList &list);

// The pictures of the rows (indexes into the main window's tree image list)
// beside those chosen by the alarm state below.
namespace MeasurementListPicture {
constexpr qint32 SpectrumBaseline = 8;
constexpr qint32 CoastDown = 14;
constexpr qint32 SensorVoltage = 26; // a spectrum in the raw sensor unit
constexpr qint32 TransferDate = 34;
constexpr qint32 TimeSignal = 61;
constexpr qint32 EnvelopeBaseline = 62;
} // namespace MeasurementListPicture

// The picture of an "SP" row from its overall value and BC against the
// levels (`stored` as stored, `inUse` as the list compares them; a level
// that is not set is 9999 and never reached). Icon mode 0: always 23 (no
// levels); 1: by the overall levels, 20 below warning, 21 warning, 22
// danger, 23 none set; 2: by either value, 28, 29, 30, 31 none set; 3: 23
// with no level set, else 20, then 29 or 30 by the BC levels and 21 or 22 by
// the overall levels over them. Other modes: -1.
qint32 SpectrumListPicture(qint32 iconMode, float value, float bc, const AlarmLevels &stored,
                           const AlarmLevels &inUse);
// The picture of an "EN" row: 57 without envelope levels, else 60 below
// NarrowAL1, 59 from it, 58 from NarrowAL2.
qint32 EnvelopeListPicture(float value, const AlarmLevels &stored);

// Parses a MeasurementListKey: false when it is not one.
bool ParseMeasurementListKey(const QString &key, QString &kind, qint32 &dataId);

// The sort text of a date: the serial as a single with at most seven significant digits.
QString MeasurementSortText(double measDate);
