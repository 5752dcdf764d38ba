#pragma once

#include "database/manualentry.h" // UnmeasuredValue

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <functional>
#include <optional>

class DbConnection;
class IniDocument;

// The manual-measurement route file (".mpr"): the process points of one route
// written out as an INI-style text in Windows-1252 with CR LF line ends, a
// "[Header]" section and one "[RecordNNNN]" section per point, filled in
// outside the program (ActualValue, UserComments, the header's Date and Time)
// and brought back into the database. "-99" as ActualValue means not measured.

// "Record" numbers: the decimal text with leading zeros up to four digits
// (0001, 0012, 0999); longer texts unchanged (10000).
QString Format4(qint32 number);
QString PadRecordNumber(qint16 number);
// The trimmed text with "0" in front when it is one character long (7 gives 07).
QString PadTwoDigits(const QString &text);
// True when `locale` reads "12.4" as another number than 12.4 (a decimal comma).
bool IsDecimalComma(const QLocale &locale = QLocale());

// A number typed with either decimal separator: every "," becomes "." and the
// text is read with "." whatever the locale (12,4 and 12.4 give 12.4).
// nullopt when it is then no number (1,234.5), empty or not finite.
std::optional<float> CsngE(const QString &text);
// The same number as a double (rounding a typed value to its decimals works
// on the number typed, not on its nearest float).
std::optional<double> CdblE(const QString &text);

// The measured value of an ActualValue text: nullopt for a text that is
// empty or reads as -99 (in any notation: "-99", "-99.00", "-99,0"). A text
// that is no number is not unmeasured: `ok` becomes false for it.
std::optional<float> MeasuredValueOf(const QString &text, bool *ok = nullptr);

// The header's Date: year/month/day with one- or two-digit month and day.
std::optional<QDate> ParseRouteDate(const QString &text);
// The header's Time: hour:minute or hour:minute:second, one or two digits each.
std::optional<QTime> ParseRouteTime(const QString &text);

// One included process point of a route, as the file and the printed form list it.
struct ManualRouteEntry
{
    qint32 Number = 0; // 1..n
    qint32 PointID = 0;
    qint32 PlantID = 0, MachineID = 0; // 0 when the point is gone
    QString PlantName, MachineName;    // 56 characters, blank-padded; empty when the point is gone
    QString PointName;                 // 40 characters
    QString Unit;                      // the first 16 characters of the trimmed unit, padded to 32
    float LastValue = -1;              // -1: none
};

// The included process points of route `routeId` in route order, with their
// names, units and newest values. `step` (when set) is called after each entry
// with the entries so far and n.
QList<ManualRouteEntry> CollectManualRouteEntries(DbConnection &db, qint32 routeId,
                                                  const std::function<void(qint32, qint32)> &step = {});

struct ManualRouteFileHeader
{
    qint32 DatabaseID = 0;
    QString DataBaseName;
    qint32 RouteID = 0;
    QString RouteName;
    QDateTime Written; // gives Date and Time
};

// The file's bytes: Windows-1252 (a character it has no byte for is "?"), CR LF.
QByteArray ManualRouteFileBytes(const ManualRouteFileHeader &header, const QList<ManualRouteEntry> &entries,
                                const QLocale &locale = QLocale());

// The file name proposed for a route: its name with path separators, the
// characters a file name cannot hold and control characters replaced by "_",
// then ".mpr".
QString ProposedManualRouteFileName(const QString &routeName);

// Writes the file of route `routeId` to `path`: nothing when the route has no
// included process point (NoPoints, any file at `path` untouched); otherwise
// through a temporary file that replaces `path` only when complete.
enum class ManualRouteWrite { Written, NoPoints, Failed };
ManualRouteWrite WriteManualRouteFile(DbConnection &db, const ManualRouteFileHeader &header, const QString &path,
                                      qint32 *records = nullptr,
                                      const std::function<void(qint32, qint32)> &step = {});

// The section of record `number`: "Record" and the number as Format4 gives it.
QString ManualRouteRecordSection(qint32 number);
// What every reader of the file checks first: the header's FileType reads
// "MPR" (blanks and case aside), and its Records is a whole number from 0 to
// 32767 (nullopt otherwise).
bool IsManualRouteFileType(const IniDocument &file);
std::optional<qint32> ManualRouteRecords(const IniDocument &file);
// A message about the file: "File ", the path, a line break and `why`.
QString ManualRouteFileMessage(const QString &path, const QString &why);

// The identity check of a file before its import.
enum class ManualRouteFileStatus : quint8 { Usable = 0, ReadError = 2, BadDate = 4, BadTime = 5, NotUsable = 99 };
struct ManualRouteFileInfo
{
    ManualRouteFileStatus Status = ManualRouteFileStatus::NotUsable;
    qint32 Records = 0;
    qint32 Measured = 0; // records whose ActualValue reads as a number other than -99
};
// NotUsable: no path, no file, another FileType or another DatabaseID;
// BadDate and BadTime: the header's Date or Time; ReadError: a file that
// cannot be read, a DatabaseID or Records that is no number, Records beyond 32767.
ManualRouteFileInfo GetRouteFileInfoManual(const QString &path, qint32 databaseId);

// What the import of a filled file did, by record number.
struct ManualRouteImport
{
    bool Done = false;   // the values were offered to the database
    QString Message;     // not Done: why, naming the file
    qint32 Measured = 0; // measured records, as the identity check counts them
    qint32 Stored = 0;
    QList<qint32> Existing;   // its point had a value at that date: kept
    QList<qint32> Unreadable; // its PointID or value is no number: skipped
    QList<qint32> NoPoint;    // no manual-entry point has its PointID: skipped
    QList<qint32> Failed;     // the database refused the value: not stored
    QList<qint32> NoteFailed; // stored, but its comment did not reach the machine's note
    QString Error;            // the database's reason for the first refused value
    qint32 Stopped = 0;       // the database itself refused this record: nothing after it was tried
    QString StopReason;       // the database's reason for that refusal
};

// Imports the measured values of the file at `path` into the database whose
// register number is `databaseId`: the file must pass the identity check
// (otherwise nothing is stored and Message names the file). Every record
// whose ActualValue is measured by the identity check's rule (MeasuredValueOf:
// neither empty nor any text that reads as -99) is imported; its value goes
// to its PointID at the header's date and time through
// StoreManualRouteValues of database/manualentry.h. A record that cannot be
// read, or whose value the database refuses, is skipped and named; the first
// refusal of the database itself ends the import (Stopped, StopReason). The file
// is never changed.
ManualRouteImport ImportManualRouteFile(DbConnection &db, const QString &path, qint32 databaseId, double transDate,
                                        const std::function<void(qint32, qint32)> &step = {});
