/*
 * Evaluates one band over the stored spectra of a direction and assembles the results into a
 * trend. GetBandTrend reads the spectrum rows and the direction's unit once, then PointOf turns
 * each row into a point through EvaluateStoredBand, which loads the lines and hands them to
 * EvaluateBand. A spectrum that cannot be evaluated still yields a point, so one unreadable
 * measurement does not end the trend.
 */
#include "spectrum/bandtrend.h"

#include "common/units.h"
#include "database/hierarchyrecords.h"
#include "database/narrowband.h"
#include "database/spectrumstore.h"
#include "spectrum/bandreference.h"

#include <algorithm>
#include <cmath>

bool ReadBandUnit(DbConnection &db, qint32 directionId, BandUnit &unit)
{
    DirectionSettingsRecord settings;
    // On failure `unit` is left as the caller passed it.
    if (!ReadDirectionSettings(db, directionId, settings))
        return false;
    quint8 detection = settings.AlarmAverage;
    float value = 0;
    qint32 code = 0;
    // Called with zero measurement values, because only the unit code, the detection and their
    // texts are wanted here; `value` is discarded.
    SelectOverallValue(true, settings.AlarmUnit, detection, 0, 0, 0, 0, 0, 0, value, code, unit.UnitText,
                       unit.DetectionText, 0, QString());
    unit.Unit = code;
    unit.Detection = detection;
    return true;
}

bool EvaluateStoredBand(DbConnection &db, qint32 dataId, const BandUnit &unit, float measSpeed, float savedSpeed,
                        const BandParameters &band, BandCentreRule rule, BandEvaluation &result,
                        float windowMeasSpeed)
{
    // Set before the read, so a failure leaves value 0 at the band's nominal centre. PointOf
    // relies on this and ignores the return value.
    result = BandEvaluation{0, band.Freq};
    StoredSpectrum stored;
    stored.HighestLine = 1 << 30; // the highest line is not needed here
    if (!ReadSpectrumData(db, dataId, stored))
        return false;
    BandSpectrum spectrum;
    spectrum.Lines = &stored.Lines;
    spectrum.LineSpacing = stored.LineSpacing;
    spectrum.Unit = unit.Unit;
    spectrum.Detection = unit.Detection;
    // These speeds belong to the measurement being evaluated, while `windowMeasSpeed` is handed to
    // EvaluateBand separately.
    spectrum.MeasSpeed = measSpeed;
    spectrum.SavedSpeed = savedSpeed;
    result = EvaluateBand(band, spectrum, rule, windowMeasSpeed);
    return true;
}

namespace {

BandTrendPoint PointOf(DbConnection &db, const BandSpectrumRow &row, const BandUnit *unit, const BandTrendRequest &r,
                       BandCentreRule rule)
{
    BandTrendPoint p;
    p.MeasDate = row.MeasDate;
    p.TransDate = row.TransDate;
    p.Baseline = row.Baseline;
    p.DataID = row.DataID;
    // Without a unit no spectrum is read, and the point keeps value 0 at the requested frequency.
    BandEvaluation e{0, r.Band.Freq};
    if (unit != nullptr)
        EvaluateStoredBand(db, row.DataID, *unit, row.MeasSpeed, row.SavedSpeed, r.Band, rule, e, r.BandMeasSpeed);
    p.Value = e.Value;
    p.Centre = e.Centre;
    p.CentreText = BandNumberText(e.Centre, 3);
    // The gap in whole tenths: 2.5 becomes 25.
    p.GapTenths = qint32(std::nearbyint(double(r.Band.Gap) * 10.0));
    return p;
}

} // namespace

bool GetBandTrend(DbConnection &db, const BandTrendRequest &request, BandTrend &trend)
{
    const auto rows = ReadBandSpectrumRows(db, request.DirectionID, request.Limit, false);
    // A failed read and a direction without spectra give the same false result.
    if (!rows || rows->empty())
        return false;
    BandUnit unit;
    // A missing unit does not stop the trend; its points then keep their dates and IDs but have
    // value 0.
    const bool hasUnit = ReadBandUnit(db, request.DirectionID, unit);

    BandTrend out;
    out.Points.reserve(rows->size() + 1);
    bool hasBaseline = false;
    for (const BandSpectrumRow &row : *rows) {
        out.Points.push_back(PointOf(db, row, hasUnit ? &unit : nullptr, request, BandCentreRule::Trend));
        hasBaseline = hasBaseline || row.Baseline;
    }
    out.Count = qint32(rows->size());

    if (!hasBaseline) {
        const auto baselines = ReadBandSpectrumRows(db, request.DirectionID, 1, true);
        if (baselines && !baselines->empty())
            out.Points.back() = PointOf(db, baselines->front(), hasUnit ? &unit : nullptr, request,
                                        BandCentreRule::AppendedBaseline);
    }
    for (qsizetype i = 1; i < qsizetype(out.Points.size()); ++i)
        out.Maximum = std::max(out.Maximum, out.Points[size_t(i)].Value);
    // Assigned only at the end, so the caller's trend is unchanged whenever false is returned.
    trend = std::move(out);
    return true;
}
