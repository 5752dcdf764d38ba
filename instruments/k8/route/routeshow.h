#pragma once

#include "instruments/k9/k9routefile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// What the route file information window shows of a K8 or K9 route file:
// the header's summary and one record at a time. The file is read once;
// nothing outside it is read, whatever its header says.

struct RouteShowFile
{
    bool Readable = false;    // read whole, with a route file's header
    QByteArray Bytes;
    QString DatabaseName;
    QString RouteName;
    qint32 RecordCount = 0;   // as the header says
    qint32 RecordTotal = 0;   // the records the buttons reach: the header's count, cut to the file
    qint32 Measured = 0;      // records with the measured flag
    bool Transferred = false; // the header's transferred flag
};

// Reads the file at `path`. Not Readable when it cannot be read or is
// shorter than a header.
RouteShowFile ReadRouteShowFile(const QString &path);

// The kind pictures of the window: 1 vibration, 2 vibration with bearing
// condition or envelope, 3 temperature, 4 speed, 5 manual entry, 6 process,
// 7 not measured, 8 measured, 9 wrong record.
struct RouteShowRecord
{
    bool Wrong = false;       // its check value differs, or it lies outside the file
    QString Path;             // plant\machine\point[/direction]
    bool Measured = false;    // a measurement time is set
    QDateTime Time;
    QString Value, Envelope, BC, Speed; // "0.00"; empty when not shown
    QString Unit;
    int KindPicture = 0;
    int MeasuredPicture = 0;  // 7 or 8, 0 for a wrong record
    bool Triaxial = false, ShowEnvelope = false, ShowBC = false, ShowSpeed = false;
};

// Record `n` (1..RecordTotal).
RouteShowRecord DescribeRouteShowRecord(const RouteShowFile &file, qint32 n);

// plant\machine\point, and "/direction" for vibration records; longer than
// 56 characters: "..." and the path from its first "\" on.
QString RouteShowPath(const RouteItem &item);
// The unit caption of a vibration record: unit and detection ("mm/s RMS").
QString RouteShowVibrationUnit(quint8 unitCode, quint8 detection, const QString &unitText);
