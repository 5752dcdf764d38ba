#pragma once

#include "instruments/brisel/briselframe.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// What the meter says about itself: its firmware version (command 20) and
// the route it holds (command 23).
struct BriselMeterState
{
    QString FirmwareVersion;   // trimmed; empty until a meter answered
    qint32 RouteDatabaseId = 0; // the database the route in the meter came from
    qint32 RecordCount = 0;
    qint32 MeasuredCount = 0;
    QString RouteName; // empty when the meter holds no route
};

// Command numbers of the meter.
namespace BriselCommand {
inline constexpr quint8 Version = 20;
inline constexpr quint8 UploadRecord = 21;
inline constexpr quint8 DownloadRecord = 22;
inline constexpr quint8 RouteHeader = 23;
inline constexpr quint8 UploadStart = 24;
inline constexpr quint8 UploadEnd = 25;
inline constexpr quint8 DownloadStart = 26;
inline constexpr quint8 DownloadEnd = 27;
inline constexpr quint8 SetClock = 28;
inline constexpr quint8 BalancingSingle = 34;
inline constexpr quint8 BalancingThreePoint = 35;
inline constexpr quint8 UploadSpectrum = 37;
} // namespace BriselCommand

// Asks for the firmware version (one attempt). True when the meter answered
// with a version that is not blank; then "Brisel"/"Software_version" and
// "Serial_no" (the device's serial number, unless it is empty) are stored in
// the user's settings.
// The version is stored in `state` either way (empty when not answered).
bool Proceed_GV(BriselDevice &device, BriselMeterState &state);

// Asks for the route in the meter (one attempt). True when it answered; a
// reply without payload leaves the counts and the database as they were and
// empties the route name. A header shorter than its 8 fixed bytes is refused
// (false, nothing changed).
bool Proceed_GH(BriselDevice &device, BriselMeterState &state);

// The lines of the meter's display panel: "Serial no.: " and the number of the
// serial after its "JX" (leading zeros gone); with `withVersion`, "Version: "
// and the firmware, then the route and its counts, or the route "(none)".
QStringList BriselPanelLines(const QString &serialNumber, const BriselMeterState &state, bool withVersion);

// The clock payload: whole seconds since 1980-01-01 00:00:00 of the local
// time `now`, the time of day rounded to the second (halves to even).
qint32 BriselClockSeconds(const QDateTime &now);

enum class BriselClockResult
{
    Set,      // the meter confirmed
    Aborted,  // the user asked to stop after a failed attempt
    LinkLost, // a request could not be written
    NoAnswer, // three attempts without a good reply
};
// Sets the meter's clock to `seconds` (command 28), up to three attempts;
// `abortRequested` is asked after each failed attempt.
BriselClockResult SetBriselClock(BriselDevice &device, qint32 seconds, const std::function<bool()> &abortRequested);

// The meter's unit codes 0 .. 29: their text and the number format of their
// values ("0.00"); other codes give empty texts.
QString JX_Array_TVUnit(quint8 code);
QString JX_Array_TVFormat(quint8 code);
