#pragma once

#include "database/alarmdata.h"
#include "database/dbresult.h"
#include "database/measurementrecords.h"

#include <vector>

class DbConnection;

// Trend series of one direction and the alarm judgement of trend points.
//
// Levels in use (what a point is judged against): the stored levels shown in
// the units of the values read (common/alarmlevels.h: velocity and
// displacement overall levels divided by 25.4 under imperial units, envelope
// levels in dB when asked), a level that is not set as 9999.

// Colour and status text of a point: no levels when both are 0 or both 9999;
// otherwise ok, warning at or above `warning`, danger at or above `danger`
// (danger decides). Texts are messages 114 "Ok", 181 "Warning", 182 "Danger".
void JudgeTrendPoint(TrendPoint &point, float warning, float danger);

// The status texts JudgeTrendPoint gives, taken once for a series of points.
struct TrendStatusTexts
{
    QString Ok, Warning, Danger;
    static TrendStatusTexts Current();
};
void JudgeTrendPoint(TrendPoint &point, float warning, float danger, const TrendStatusTexts &texts);

// What ReadTrendSeries gives. Each series has bounds 0..count, element 0 empty,
// element 1 the oldest point read, element count the newest. A series that
// reads nothing has count 0, only element 0 and maximum 0.
struct TrendSeries
{
    std::vector<TrendPoint> Overall{TrendPoint()};
    std::vector<TrendPoint> Bearing{TrendPoint()};
    std::vector<TrendPoint> Envelope{TrendPoint()};
    qint32 OverallCount = 0;
    qint32 BearingCount = 0;
    qint32 EnvelopeCount = 0;
    float OverallMax = 0;
    float BearingMax = 0;
    float EnvelopeMax = 0;
    QString DetectionText; // written only when a Data row is read
    QString UnitText;      // written only when a Data row is read
    quint8 AlarmUnit = 0;
    quint8 AlarmAverage = 0; // as stored (50..52 not normalised)
    AlarmLevels Levels;      // as stored (all 0 for a direction without a row)
    bool Metric = true;      // the unit system and envelope scale the values were read in
    bool EnvelopeInDb = false;

    AlarmLevelUnits Units() const { return {AlarmUnit, Metric, EnvelopeInDb}; }
    // The envelope levels in use: NARROWAL1 and NARROWAL2 in the values' scale, 9999 when not set.
    float EnvelopeWarning() const;
    float EnvelopeDanger() const;
    // True when any series holds a point.
    bool AnyPoints() const { return OverallCount != 0 || BearingCount != 0 || EnvelopeCount != 0; }
};

// Reads the newest `overallCount` ordinary spectra (kind 0, unit 0..8) and the
// newest `envelopeCount` envelope spectra of the direction (0 or less: all),
// judged against the direction's levels. When none of the points read is a
// baseline and the direction has one, the baseline takes the oldest slot.
// `metric` selects metric display units; `envelopeInDb` shows envelope values
// and levels in dB. A direction without a row reads with all levels 0. The
// series, or the error of a statement the database refused: a failed read
// never comes back as an empty trend.
DbResult<TrendSeries> ReadTrendSeries(DbConnection &db, qint32 directionId, qint32 overallCount,
                                      qint32 envelopeCount, bool metric, bool envelopeInDb);

// The plot layout stored for the direction's trend window (column TrendPlot,
// a TipDesen 0..6): 255 when there is no row, the column is empty or holds
// no byte.
DbResult<quint8> ReadTrendPlot(DbConnection &db, qint32 directionId);
// Stores the layout. True when the row was written, false when there is none.
DbResult<bool> SaveTrendPlot(DbConnection &db, qint32 directionId, qint32 tipDesen);

