#pragma once

#include "database/dbresult.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <functional>

class DbConnection;

// Inspection codes typed at the machine into a collector's point text: code
// numbers 0..64 written in decimal without leading zeros, standing between two
// equal separators (space, "-" or "."). Each recognised number becomes the
// code's name closing its own line (" " + name + CR LF), before the text is
// appended to the machine's note.
//
// The text is worked on with one space added at each end. Numbers are taken
// in increasing order, and for each number each separator once, in the order
// space, "-", "."; the search for the next separator of the same number starts
// one character behind where the last one was found (from the start again when
// one was not found). A replacement consumes the separator after the number,
// so a number sharing it is not recognised. Numbers above 64 stay as they
// are; a number without a name (0, or missing from the code table) leaves the
// blank and the line break alone. The result has its leading and trailing
// spaces removed (line breaks stay).
QString ExpandInspectionCodes(const QString &text, const std::function<QString(qint32)> &codeName);

// The same with the names of the connection registry's `Code` table
// (GetInspectionCodeName; a failing look-up gives the empty name).
QString ExpandInspectionCodes(DbConnection &registry, const QString &text);

// ---------------------------------------------------------------- the code list

// Codes in the connection registry's `Code` table.
constexpr int InspectionCodeCount = 64;
constexpr int InspectionCodeNameLength = 39;

// One row of `Code`, in table order (the order the rows were created in).
struct InspectionCodeRow
{
    qint64 RowKey = 0; // the row's own key, for writing back
    qint32 CodeNo = 0;
    QString CodeName;
    bool NameIsNull = false;
};

// Every row of `Code` in table order.
DbResult<QVector<InspectionCodeRow>> ReadInspectionCodes(DbConnection &registry);

// An empty text is stored as no text (null): the table refuses empty texts.

// Writes the text of one row. False when the row is gone (nothing written,
// no error) or the database refused the text (too long, table read-only).
bool SaveInspectionCodeName(DbConnection &registry, qint64 rowKey, const QString &name);

// Gives the first 64 rows, in table order, the code numbers 1..64 and the
// texts of `names` (missing ones empty), in one transaction: when one row
// cannot be written none changes. Rows after the 64th are left alone.
bool ReplaceInspectionCodes(DbConnection &registry, const QStringList &names);
