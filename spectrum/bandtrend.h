#pragma once

#include "spectrum/bandvalues.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class DbConnection;

// The trend of one narrow band of a direction over its newest spectra.

// One measurement of a band trend.
struct BandTrendPoint
{
    double MeasDate = 0;
    double TransDate = 0;
    float Value = 0;       // band value, metric band unit
    bool Baseline = false; // BaseLine of the row not 0
    qint32 DataID = 0;
    qint32 GapTenths = 0;  // the band's half width in tenths of a hertz
    float Centre = 0;      // the band centre used on this measurement, Hz
    QString CentreText;    // Centre with three decimals
};

// The unit band values of a direction come in: the metric unit of its alarm
// quantity (velocity mm/s, displacement um, acceleration g, the raw unit mV)
// and its detection (0 RMS, 1 Peak, 2 P-P), with their names.
struct BandUnit
{
    qint32 Unit = 0;
    quint8 Detection = 0;
    QString UnitText;
    QString DetectionText;
};
// False when the direction cannot be read.
bool ReadBandUnit(DbConnection &db, qint32 directionId, BandUnit &unit);

struct BandTrendRequest
{
    qint32 DirectionID = 0;
    qint32 Limit = 24;       // the most measurements read; 0 or less reads all
    BandParameters Band;
    float BandMeasSpeed = 0; // the measured speed of the direction's newest spectrum (appended baseline)
};

// Positions 0 .. Count: [0] empty, 1 .. Count newest first.
struct BandTrend
{
    std::vector<BandTrendPoint> Points{BandTrendPoint()};
    qint32 Count = 0;
    float Maximum = 0; // the largest value among the points (0 when all are 0)
};

// Reads the newest ordinary spectra of the direction (at most the limit) and
// evaluates the band on each (BandCentreRule::Trend). When none of them is a
// baseline and the direction has one, the newest baseline takes the oldest
// position (BandCentreRule::AppendedBaseline) and the maximum is taken again
// over the points. A measurement whose lines cannot be read keeps its point
// with value 0 and centre Freq. False (and `trend` untouched) when the
// direction has no qualifying measurement or the read fails.
bool GetBandTrend(DbConnection &db, const BandTrendRequest &request, BandTrend &trend);

// The band on one stored spectrum, read with its unit: false when the
// measurement cannot be read (value 0 and centre Freq then).
bool EvaluateStoredBand(DbConnection &db, qint32 dataId, const BandUnit &unit, float measSpeed, float savedSpeed,
                        const BandParameters &band, BandCentreRule rule, BandEvaluation &result,
                        float windowMeasSpeed = 0);
