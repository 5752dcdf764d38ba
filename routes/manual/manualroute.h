#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QtGlobal>

// The manual-measurement route file (".mpr", see manualroutefile.h) that the
// route view fills in by hand: one file open for the whole program, held in
// memory from its reading until the next file is read (closing the route view
// keeps it). The file is Windows-1252; each entry reaches it at once, one key
// rewritten in place, every other line kept byte for byte, the new file
// written beside the old one and renamed over it.
//
// PadRecordNumber, PadTwoDigits, IsDecimalComma and CsngE, which the reader
// and the route view use, are in manualroutefile.h.

// What a record key reads as when the key is missing from its section.
inline QString MissingKeyMarker()
{
    return QStringLiteral("@");
}

struct ManualRouteHeader
{
    QString DatabaseID;   // blanks trimmed
    QString DataBaseName; // exactly 64 characters (cut, or padded with blanks)
    QString RouteID;
    QString RouteName; // exactly 64 characters
    qint32 Records = 0;
    QDate Date;
    QTime Time;
};

struct ManualRouteRecord
{
    QString Plant, Machine; // "(unknown)" when the key is missing
    qint32 PointID = 0;     // 0 when missing or 0 in the file
    QString Point;          // "(unknown)" when missing
    float LastValue = -1;   // -1: no previous value
    float ActualValue = -99; // -99: not measured
    QString Unit;            // "?" when missing
    // The record's comment; MissingKeyMarker() when its section has no
    // "UserComments" key: the record then takes no comment (only the first
    // record of each machine has one).
    QString UserComments;
    quint8 Measured = 0; // 1 once the record holds a value
    bool Wrong = false;     // Plant, Machine, Point, LastValue, ActualValue or Unit missing
    bool Corrupted = false; // PointID missing or 0
};

// The module state.
struct ManualRouteState
{
    QString ManualRoutePath; // the open file; empty when none is open
    bool DecimalComma = false; // the locale writes numbers with a decimal comma
    ManualRouteHeader RouteHeader;
    QList<ManualRouteRecord> RouteRecords; // record n at index n - 1
    qint16 RouteRecordCount = 0;           // what the file check read as Records
    qint32 CurrentRouteRecord = 0;         // the record shown, from 1

    // Record n (from 1); null outside 1..Records.
    ManualRouteRecord *Record(qint32 n);
};
// The program's one state.
ManualRouteState &ModManualRoute();

// The route view's check of a file before it is read: 0 a route file
// (`records` set to its Records), 99 another file (FileType not "MPR"), 2 no
// path, a file that cannot be read or a Records value that is no whole
// number from 0 to 32767.
quint8 CheckManualRouteFile(const QString &path, qint16 &records);

struct ManualRouteLoad
{
    bool Loaded = false;
    // Not loaded: why, naming the file (and the record); empty when there was
    // no file to read.
    QString Message;
};

// Reads the file at ManualRoutePath into RouteHeader and RouteRecords, for
// RouteRecordCount records (a count of 0 or less reads none; a record whose
// section is missing gets one; the count is 16-bit, so at most 32767). Keys missing from a record are filled in: Plant, Machine, Point
// "(unknown)", Unit "?", the record marked Wrong; a missing PointID (or one
// of 0) gives 0 and marks it Corrupted; a missing PointID, LastValue or
// ActualValue is written back as "0", "-1" and "-99" (a missing section is
// thereby added). A PointID that is no whole number, a LastValue or
// ActualValue that is no number are read and written back the same way (the
// record is Corrupted, or not measured); a header Date or Time that is
// missing or does not read is today's date or the current time, written back
// as 2024/3/5 and 9:5:7. An empty ActualValue, or one that reads as -99 in
// any notation, is not measured. Values are read with either decimal
// separator. Everything written back goes into the file in one write.
// Not loaded, with a message and with the state and the file unchanged: a
// file that cannot be read; an empty path or no file (no message).
ManualRouteLoad LoadManualRouteFile();

// What writing an entry did.
enum class RouteEntry : quint8 {
    Stored,
    Unchanged,  // the record already holds it: nothing written
    NotANumber, // nothing written
    Unmeasured, // the value reads as -99, which marks a record as not measured: refused
    NoComment,  // the record takes no comment
    NotWritten, // the file could not be written: nothing changed
};

// The measured value `typed` (either decimal separator) of record n, rounded
// to two decimals, into the record and as the key "ActualValue" in the
// locale's notation (12.35 or 12,35).
RouteEntry SaveRouteValue(qint32 n, const QString &typed);
// The comment of record n: the record keeps the whole text; the key
// "UserComments" gets it on one line (each line break a blank), cut to 255
// characters.
RouteEntry SaveRouteComment(qint32 n, const QString &text);
// The header's "Date" as YYYY/MM/DD.
RouteEntry SaveRouteDate(const QDate &date);
// The header's "Time" as typed, when it reads as a time of day (8:5, 08:05:30);
// otherwise NotANumber and nothing written.
RouteEntry SaveRouteTime(const QString &typed);

// A value as the route view shows it: two decimals, the locale's decimal separator.
QString ShownRouteValue(float value);

struct ManualRouteCounts
{
    qint16 Measured = 0, Wrong = 0, Corrupted = 0;
};
ManualRouteCounts CountManualRoute();
