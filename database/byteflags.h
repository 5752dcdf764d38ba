#pragma once

#include <QString>
#include <QVariant>

#include <vector>

class DbConnection;

// Yes/no marks kept in columns of type Byte (BaseLine of the measurement
// tables, BearInner1..4 of Point, RCollectBC and RcollectTime of Direction,
// FlagMustUpdate of AlarmStatus, the line and end-mark switches of the graphic
// overview). True in a Byte column is 255, as the Access engine stores it, and
// readers outside this program compare with 255; every reader here takes any
// value other than 0 as true.
constexpr int kByteTrue = 255;

// The value to store for a flag: 255 or 0.
inline QVariant ByteFlag(bool set)
{
    return QVariant(set ? kByteTrue : 0);
}

struct ByteFlagColumn
{
    QString Table;
    QString Column;
};

// The Byte columns of the measurement schema that hold a yes/no mark.
const std::vector<ByteFlagColumn> &ByteFlagColumns();

// Rewrites every true mark of those columns that is not stored as 255 (files
// written before marks were stored as 255 hold 1) as 255. Tables or
// columns the database lacks are skipped. Runs in one transaction when none is
// open; false when a statement failed (nothing changes). An SQLite file is
// converted once: the conversion sets its user version (PRAGMA user_version)
// to 1 in the same transaction, and a file at 1 is not scanned again; a file
// that cannot be written is left as it is (true). Other connections are
// scanned each time.
bool ConvertByteFlags(DbConnection &connection);
