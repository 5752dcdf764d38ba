#pragma once

#include <QList>

class QTreeWidget;

// Keeps the columns of a report-style list at fractions of its visible
// width: sized again whenever the list is laid out or resized and whenever
// its rows change, so that a list filled before its window has its size is
// not left with the columns of a default width. The column `wholeColumn`
// (the names, -1 for none) is never narrower than its widest text (with its
// icon and margins), so a file name is shown whole even in a narrow list; no
// column is narrower than its heading, the names' column giving up what the
// headings take beyond their share. A fraction of 0, a hidden
// column and a column that sizes itself to its contents are left alone.
void KeepColumnFractions(QTreeWidget *list, const QList<double> &fractions, int wholeColumn = 0);
