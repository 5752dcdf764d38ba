#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>
#include <QtGlobal>

class DbConnection;

// One record of a route loaded into the Brisel meter (command 22): record 0
// describes the route, records 1 to n its measurement items in route order.
// 242 bytes, little-endian:
//     0 ItemNumber int16        2 PlantID int32      6 PlantName text 16
//    22 MachineID int32        26 MachineName 16    42 PointID int32
//    46 PointName 16           62 ItemID int32      66 ItemName 16
//    82 ItemUnitCode byte      83 KindFlags byte    84 ItemUnitText text 5
//    89 fourteen singles, DangerLevel .. LastEnvelope
//   145 spare int32           149 RangeCode byte   150 spare int32
//   154 80 reserved bytes     234 TotalHPF, SpectraHPF, TotalLPF bytes
//   237 EndMark text 5
// A text 16 (text 5) field is the text cut or padded with blanks to 15 (4)
// characters and a NUL, written one byte a character with bytes below 32 as
// "?": the last byte is "?", and a field never set is all "?".
struct BriselRouteRecord
{
    static constexpr int kSize = 242;

    qint16 ItemNumber = 0;
    qint32 PlantID = 0;
    QString PlantName;
    qint32 MachineID = 0;
    QString MachineName;
    qint32 PointID = 0;
    QString PointName;
    qint32 ItemID = 0;
    QString ItemName;
    quint8 ItemUnitCode = 0;
    quint8 KindFlags = 0; // 1 vibration, 2 bearing condition, 4 envelope, 8 temperature, 16 speed
    QString ItemUnitText;
    float DangerLevel = 0;
    float DangerLevel2 = 0;
    float WarningLevel = 0;
    float WarningLevel2 = 0;
    float EnvelopeLevel1 = 0;
    float EnvelopeLevel2 = 0;
    float LastAcc = 0;
    float LastVel = 0;
    float LastDisp = 0;
    float LastValue = 0;
    float Emissivity = 0;
    float LastBC = 0;
    float Spare = 0;
    float LastEnvelope = 0;
    quint8 RangeCode = 0; // bits 0-2 FmaxCode, bits 3-5 BcFilterCode
    quint8 TotalHPF = 0;
    quint8 SpectraHPF = 0;
    quint8 TotalLPFIndex = 0; // as stored; sent through GetTotalLPF
    QString EndMark;
};

// The record's 242 bytes.
QByteArray EncodeBriselRouteRecord(const BriselRouteRecord &record);

// The overall low-pass filter the meter may use for a stored choice `index`
// (0 "Spectrum HI", 1 1000 Hz … 7 5000 Hz) at the range `fmaxCode`.
quint8 GetTotalLPF(quint8 index, quint8 fmaxCode);
// FmaxCode of a frequency range in Hz: 1 800, 2 1600, 3 3200, 4 6400, 5 1000.
quint8 BriselFmaxCode(float fmaxHz);
// BcFilterCode of the bearing-condition filter in Hz: 1 500, 2 1000, 3 2000, 4 3000.
quint8 BriselBcFilterCode(float filterHz);

// Item builders. False when the database cannot give the item (a missing
// direction, a refused read): the route cannot be sent as it stands.
bool BuildBriselVibrationItem(DbConnection &db, qint32 directionId, bool metricUnits, BriselRouteRecord &record);
// A temperature (speed false) or speed point. A point without its row goes
// out with blank names and the default settings (unit "°C"); false only when
// a read was refused.
bool BuildBriselManualItem(DbConnection &db, qint32 pointId, bool speed, BriselRouteRecord &record);
// Record 0: the database's registration and the route, with the item count.
BriselRouteRecord BriselRouteHeaderRecord(qint32 registerId, const QString &databaseName, qint32 routeId,
                                          const QString &routeName, qint32 itemCount);

// ---------------------------------------------------------------- the route's records

// The records of route `routeId` in route order: record 0 and one record for
// each direction ("D"), temperature ("T") and speed ("Z") node not excluded;
// process points are never sent. At most `limit` items are built (the
// meter's 999); `itemCount` gets the number the route holds, before the limit.
// `building` is told, before each item, how many were built so far;
// `abortRequested` is asked after each item, and a yes stops the building.
struct BriselRouteBuild
{
    bool Ok = false;
    bool Aborted = false;            // stopped on the user's request
    QString Problem;                 // when neither Ok nor Aborted: what could not be read
    qint32 ItemCount = 0;            // items of the route (before the limit)
    QVector<BriselRouteRecord> Records; // record 0, then the items sent
};
inline constexpr qint32 kBriselRouteItemLimit = 999;
BriselRouteBuild BuildBriselRoute(DbConnection &db, qint32 routeId, const QString &routeName, bool metricUnits,
                                  qint32 registerId, const QString &databaseName,
                                  qint32 limit = kBriselRouteItemLimit,
                                  const std::function<void(qint32 built)> &building = {},
                                  const std::function<bool()> &abortRequested = {});
// The number of items of the route (0 when it cannot be read).
qint32 CountBriselRouteItems(DbConnection &db, qint32 routeId);

// ---------------------------------------------------------------- the download

struct BriselDevice;
enum class BriselDownloadEnd
{
    Loaded,           // every record acknowledged, the end command answered
    Aborted,          // the user asked to stop; the end command was answered
    RouteUnreadable,  // the route could not be read; the end command was answered
    LinkLost,         // a request could not be written: the USB link is gone
    BeginUnanswered,  // three begin attempts without a good reply
    RecordUnanswered, // a record got no good reply in three attempts
    EndUnanswered,    // the end command got no good reply in three attempts
};
struct BriselDownloadResult
{
    BriselDownloadEnd End = BriselDownloadEnd::LinkLost;
    qint32 Acknowledged = 0; // records acknowledged, record 0 included
};
// Loads a route of `itemCount` items into the meter: the begin command (26,
// the item count); once the meter has answered it, `readRoute` reads the
// route's records (record 0 first) from the database; then one command 22 a
// record (Address its number), then the end command (27, Status 0 when every
// record was acknowledged, else 1). A route that could not be read, or whose
// reading was stopped, is followed by the end command at once. Each command
// is tried up to three times. `abortRequested` is asked after a failed begin
// attempt and after each acknowledged record; `progress` gets the fraction
// sent (0.5 .. 1) and whether the last attempt failed.
BriselDownloadResult DownloadBriselRoute(BriselDevice &device, qint32 itemCount,
                                         const std::function<BriselRouteBuild()> &readRoute,
                                         const std::function<bool()> &abortRequested,
                                         const std::function<void(double fraction, bool failed)> &progress);
