#pragma once

struct MeasurementList;
class QTreeWidget;

// Puts a built measurement list (database/measurementlists.h) into a
// report-style list: its columns (a width of 0 hides one; widths are twips),
// then one row per item with its key in TreeNodeKeyRole, its icon picture
// (hierarchytreewidget.h) and its tool tip, the texts of right-aligned
// columns (and their headers) on the right; the item `Selected` names becomes
// the current and only selected one. What the list held is replaced.
void ShowMeasurementList(QTreeWidget *list, const MeasurementList &items);
