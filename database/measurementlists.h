#pragma once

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

// Parses a MeasurementListKey: false when it is not one.
bool ParseMeasurementListKey(const QString &key, QString &kind, qint32 &dataId);

// The sort text of a date: the serial as a single with at most seven significant digits.
QString MeasurementSortText(double measDate);
