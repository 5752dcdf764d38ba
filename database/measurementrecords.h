#pragma once

#include "common/alarmlevels.h"
#include "common/types.h"
#include "database/hierarchyrecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

// Records the measurement data access hands to the windows, the transfers and
// the reports. Dates are day serials (days since 30 December 1899, the time of
// day as the fraction); amplitudes are in the unit of their row.

// MeasurementKind, the FlagByte of Data and EnvelopeData rows (transfer files
// use further kinds, see transferfile.h).
namespace MeasurementKind {
constexpr qint32 Ordinary = 0;
constexpr qint32 CoastDown = 1;
} // namespace MeasurementKind

// ShaftSpeedSource, the FlagLong of Data and EnvelopeData rows.
namespace ShaftSpeedSource {
constexpr qint32 Calculated = 1;
constexpr qint32 Measured = 2;
constexpr qint32 Defined = 3;
constexpr qint32 Saved = 4;
} // namespace ShaftSpeedSource

// Alarm colours of a judged value (Windows colour values, red in the low byte).
namespace AlarmColour {
constexpr qint32 NoLevels = 0;
constexpr qint32 Ok = 32768;     // green
constexpr qint32 Warning = -32513; // 0xFFFF80FF
constexpr qint32 Danger = 255;   // red
} // namespace AlarmColour

// One measurement as the transfers produce it and the transfer file holds it.
struct MeasurementRecord
{
    qint32 FlagByte = 0;   // MeasurementKind (transfer files: further kinds)
    double MeasDate = 0;   // day serial of the measurement
    double TransDate = 0;  // day serial of the transfer into the database
    qint32 UnitCode = 0;   // UnitCode of amplitudes and totals (0..9)
    quint8 AverageCode = 0; // DetectionCode of the amplitudes
    float MeasSpeed = 0;   // shaft speed measured with it, Hz
    float BC = 0;          // bearing condition, g; -1 none measured (stored as 0 unless KeepNotMeasured)
    qint32 NoLines = 0;    // number of values in SpecData
    float BandWidth = 0;   // line spacing Hz (time signal: record length s)
    float ValuePeakMaxV = 0;
    float FreqPeakMaxV = 0; // Hz
    float TotalRMSD = 0;   // mm
    float TotalRMSV = 0;   // mm/s
    float TotalRMSA = 0;   // g
    float TotalPeakD = 0;
    float TotalPeakV = 0;
    float TotalPeakA = 0;
    QByteArray SpecData;   // the stored values exactly as stored (see spectrumstore.h, coastdown.h)
    QString Destination;   // note text appended to the machine's note of the day
    float Sensitivity = 0;
    QString Unit;          // unit name stored with a spectrum; blank: from UnitCode
    // Unit name stored with an envelope spectrum, where an instrument's
    // stored form names one; blank: StoredEnvelopeUnit ("gE").
    QString EnvelopeUnit;
    // ShaftSpeedSource stored with a spectrum or an envelope spectrum: measured,
    // unless the instrument measured no speed (0: the plots choose the speed).
    qint32 FlagLong = ShaftSpeedSource::Measured;
    // False where the instrument gives no unit code (a filter band it does
    // not name): the row's UnitCode is left as it is, a new row's the
    // column's default.
    bool WriteUnitCode = true;
    // The direction's point, written into the row's PointID where a
    // transfer names it (the route-file stores, the measurement files); unset,
    // a new row keeps the column's default and a replaced row its value.
    std::optional<qint32> PointID;
    // Set by a transfer whose instrument marks what it did not measure: a BC
    // of -1 is then stored as -1 and a null SpecData as Null (otherwise 0 and
    // an empty blob).
    bool KeepNotMeasured = false;
    // Set by a transfer whose instrument reports each overall it measured,
    // 0 included: a spectrum with an overall of 0 is then stored like any
    // other (otherwise such a record is refused).
    bool KeepZeroOverall = false;
};

// One point of a trend series or a latest value.
struct TrendPoint
{
    double MeasDate = 0;
    float Value = 0;       // -1 where a reader found no measurement
    bool Baseline = false;
    qint32 DataID = 0;
    qint32 Colour = 0;     // AlarmColour
    QString StatusText;    // translated "Ok", "Warning", "Danger" or empty
    double TransDate = 0;
};

// One bearing of a point as the Point row stores it (bearings 1 to 4).
struct KinematicsBearing
{
    QString BearProducer;
    QString BearType;
    quint8 BearInner = 0;
    float CoefFTF = 0;
    float CoefBSF = 0;
    float CoefBPFO = 0;
    float CoefBPFI = 0;
    bool operator==(const KinematicsBearing &) const = default;
};

// The kinematics of one measuring point. The ten gear arrays have bounds 0..n
// (n gear points of the machine); element 0 is always empty.
struct PointKinematics
{
    MachineSpeedRecord MachineSpeeds;
    quint8 PointSpeedRef = 0;
    float PointSpeedCoef = 0;
    QString lblPointSpeed;
    std::array<KinematicsBearing, 4> Bearings;
    std::vector<quint8> GearSpeedRef{0};
    std::vector<float> GearSpeedCoef{0};
    std::vector<QString> GearLblPointSpeed{QString()};
    std::vector<qint16> GearZ1{0};
    std::vector<QString> GearLblZ1{QString()};
    std::vector<quint8> MateSpeedRef{0};
    std::vector<float> MateSpeedCoef{0};
    std::vector<QString> MateLblPointSpeed{QString()};
    std::vector<qint16> MateZ1{0};
    std::vector<QString> MateLblZ1{QString()};
    bool operator==(const PointKinematics &) const = default;
};

// Everything a window shows beside the lines of a spectrum or envelope spectrum.
struct SpectrumHeader
{
    double MeasDate = 0;
    PointKinematics Kinematics;
    float OverallValue = 0;
    QString PlantName;
    QString MachineName;
    QString PointName;
    QString DirectionName;
    float BC = 0;
    float PointShaftSpeed = 0; // Hz
    float MeasSpeed = 0;       // Hz
    bool BaseLine = false;
    qint32 OverallUnitCode = 0;
    qint32 AlarmUnit = 0;
    quint8 AlarmAverage = 0;
    QString OverallUnitText;
    QString OverallDetectionText;
    qint32 PlantID = 0;
    qint32 MachineID = 0;
    qint32 PointID = 0;
    qint32 DirectionID = 0;
    float TotalRMSD = 0;
    float TotalRMSV = 0;
    float TotalRMSA = 0;
    float TotalPeakD = 0;
    float TotalPeakV = 0;
    float TotalPeakA = 0;
    float Sensitivity = 0;
    QString Unit;
    AlarmLevels Levels; // the direction's levels as stored (envelope header: see ReadEnvelopeHeader)
    qint32 ShaftSpeedSource = 0;
    // The machine's whole kinematics and the point's four bearings, read with
    // the rest of a single record's header (ReadSpectrumHeader,
    // ReadEnvelopeHeader) as ReadMachineKinematics and ReadPointBearings
    // (database/hierarchyrecords.h) read them; nothing where those would
    // fail on a null, and nothing in the headers of several records.
    std::optional<MachineKinematicsRecord> MachineRecord;
    std::optional<PointBearings> PointBearingRows;
};

// One item of a report-style list built by the list routines: the window puts
// it into its list view as is (key, text, sub-items from column 1, icon index
// into the main window's tree image list, tag, tooltip).
struct MeasurementListItem
{
    QString Key;
    QString Text;
    QStringList SubItems; // columns 1..n
    qint32 Icon = -1;     // -1: no icon
    QVariant Tag;
    QString ToolTip;
};

// A column header of such a list: text, width in twips (1/1440 inch), right-aligned.
struct MeasurementListColumn
{
    QString Text;
    qint32 Width = 0;
    bool RightAligned = false;
};
