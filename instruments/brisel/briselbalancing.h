#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

struct BriselDevice;

// The balancing records the Brisel meter keeps in slots 0 .. 9 of each of its
// two procedures, and the RTF reports made of them.
//
// Single-plane record (command 34), little-endian, packed:
//   0 RecordTime Seconds1980 (0: empty slot)   4 RecordMark int16 (1947)
//  21 VibUnitCode  23 SpeedUnitCode (meter unit codes)
//  30 Amplitude[3]  42 VibPhase[3] (degrees)  54 Speed[3] (Hz)
//  66 Mass[3] (grams)  78 MassAngle[3] (degrees)  90 RunDone byte[3]
// Runs: 0 initial, 1 trial weight, 2 final result.
// Three-point record (command 35):
//   0 RecordTime  4 RecordMark  8 VibUnitCode  10 SpeedUnitCode
//  37 Amplitude[5]  57 Speed[5] (Hz)  77 Mass[5] (grams)  97 RunDone byte[5]
// 102 CorrectionAngle (degrees)  106 CorrectionMass (grams)
// Runs: 0 initial, 1 .. 3 trial weights, 4 final vibration.
// The other bytes belong to the meter and are read past.

enum class BriselBalancingKind : quint8
{
    SinglePlane = 1,
    ThreePoint = 3,
};

struct SinglePlaneBalancingRecord
{
    qint32 RecordTime = 0;
    qint16 RecordMark = 0;
    quint8 VibUnitCode = 0;
    quint8 SpeedUnitCode = 0;
    std::array<float, 3> Amplitude{}, VibPhase{}, Speed{}, Mass{}, MassAngle{};
    std::array<quint8, 3> RunDone{};
};

struct ThreePointBalancingRecord
{
    qint32 RecordTime = 0;
    qint16 RecordMark = 0;
    quint8 VibUnitCode = 0;
    quint8 SpeedUnitCode = 0;
    std::array<float, 5> Amplitude{}, Speed{}, Mass{};
    std::array<quint8, 5> RunDone{};
    float CorrectionAngle = 0;
    float CorrectionMass = 0;
};

// The record in a reply payload; bytes the payload lacks read as 0.
SinglePlaneBalancingRecord DecodeSinglePlaneBalancing(const QByteArray &payload);
ThreePointBalancingRecord DecodeThreePointBalancing(const QByteArray &payload);

// A record is reported when its slot is not empty (RecordTime not 0), its
// RecordMark is 1947 and the runs before the result were made: RunDone of
// runs 0 and 1 (single-plane) or 0 to 3 (three-point) adding up to at least
// 2 or 4. A sum above 255 (the meter's byte arithmetic) is a failed read.
bool IsReportedBalancing(const SinglePlaneBalancingRecord &record);
bool IsReportedBalancing(const ThreePointBalancingRecord &record);

// `value` in the digit pattern `format` ("0", "0.00", "0.000", "0.0000":
// rounded at the last digit shown, halves away from zero) with the user's
// decimal sign; an empty pattern writes it in the general way with
// `significant` digits at most.
QString BriselBalancingNumber(double value, const QString &format, int significant = 7);

// The record time as the list shows it: the user's short date and long time,
// the date alone at exactly midnight.
QString BriselBalancingTimeText(double date);

// The template with its placeholders ("<Amplitude[0]>", ...) filled, every
// occurrence, as Windows-1252 characters without RTF escaping (the values
// are numbers, unit names, "---", "%" and "°"). `timeText` fills
// "<DataStamp>".
QByteArray FillSinglePlaneReport(QByteArray rtf, const SinglePlaneBalancingRecord &record, const QString &timeText);
QByteArray FillThreePointReport(QByteArray rtf, const ThreePointBalancingRecord &record, const QString &timeText);

// The template file of a kind in the program folder: "Bal1_REPORT.rtf" or
// "Bal3_REPORT.rtf".
QString BalancingTemplateFile(BriselBalancingKind kind);

// Writes each template that the program folder lacks from its default of
// the defaults folder, byte for byte; an existing file is never touched.
// Failures are ignored (a kind without template then lists nothing).
void CreateReportsRTF();

// One report of the balancing list.
struct BriselBalancingReport
{
    BriselBalancingKind Kind = BriselBalancingKind::SinglePlane;
    quint8 Slot = 0;
    double RecordDate = 0; // the record time as a date serial
    QString TimeText;      // BriselBalancingTimeText of it
    QByteArray Rtf;        // the filled template
};

// Reads slot `slot` of `kind` (one request, command 34 or 35) and fills the
// kind's template. Nothing when the request cannot be written, the reply is
// refused, the record is not reported or the template cannot be read.
std::optional<BriselBalancingReport> ReadBriselBalancing(BriselDevice &device, BriselBalancingKind kind, quint8 slot);
