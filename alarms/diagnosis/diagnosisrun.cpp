/*
 * Diagnoses one machine by reading a chosen measurement for its directions and turning each into a
 * result record with defect rows, labelled highest lines and alarm states. DiagnoseMachine first
 * walks the directions under a shared read lock, copying header and spectrum into the record and
 * then deriving defect frequencies and band limits from it. A second pass, after the lock is let
 * go, labels the highest lines from memory. The alarm states come last, over the complete set of
 * records. The Take functions must run before the defect step, which relies on the point and level
 * fields they fill.
 */
#include "alarms/diagnosis/diagnosisrun.h"

#include "alarms/diagnosis/alarmconstants.h"
#include "alarms/diagnosis/defectfrequency.h"
#include "common/alarmlevels.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "database/diagnosisdata.h"
#include "database/hierarchyrecords.h"
#include "database/measurementlatest.h"
#include "database/narrowband.h"
#include "database/readsnapshot.h"
#include "database/spectrumstore.h"
#include "spectrum/peaklist.h"

#include <QElapsedTimer>

#include <cmath>
#include <optional>

namespace {

// The longest the user interface waits for its events while directions are read.
constexpr qint64 EventSliceMs = 25;

QString DirectionText(const DirectionListEntry &e)
{
    return e.PointName + QLatin1Char('/') + e.DirectionName;
}

// The text ends in a blank because the caller appends the direction text straight after it.
QString ReadErrorText(quint8 choice)
{
    switch (choice) {
    case DataChoice::Baseline: return QStringLiteral("Error reading BaseLine spectrum for ");
    case DataChoice::Previous: return QStringLiteral("Error reading previous spectrum for ");
    default: return QStringLiteral("Error reading spectrum for ");
    }
}

// A failed lookup yields 0 here, so the caller needs no test of its own and lets the read that
// follows decide. A choice other than baseline or previous takes the latest measurement.
qint32 ChosenDataID(DbConnection &db, qint32 directionId, quint8 choice, DiagnosisProgress &progress)
{
    switch (choice) {
    case DataChoice::Baseline:
        progress.AppendLine(GetMessageText(QStringLiteral("Retrieving BaseLine information"), 9129)
                            + QStringLiteral("..."));
        return GetBaselineDataID(db, directionId).ValueOr(0);
    case DataChoice::Previous: {
        const qint32 id = GetPreviousDataID(db, directionId).ValueOr(0);
        progress.AppendLine(GetMessageText(QStringLiteral("Retrieving previous measurement"), 9130)
                            + QStringLiteral("..."));
        return id;
    }
    default:
        return GetLatestDataID(db, directionId).ValueOr(0);
    }
}

void TakeDetails(const DiagnosisDetails &d, DiagnosisResultRecord &r)
{
    const SpectrumHeader &h = d.Header;
    r.PlantID = h.PlantID;
    r.PointID = h.PointID;
    r.PlantName = h.PlantName;
    r.MachineName = h.MachineName;
    r.PointName = h.PointName;
    r.DirectionName = h.DirectionName;
    r.MeasDate = h.MeasDate;
    r.UnitCode = h.OverallUnitCode;
    // Codes from 50 up are reduced by 50 and lower ones kept: 52 becomes 2, while 3 stays 3.
    r.DetectionCode = h.AlarmAverage >= 50 ? quint8(h.AlarmAverage - 50) : h.AlarmAverage;
    r.UnitName = h.OverallUnitText;
    r.DetectionName = h.OverallDetectionText;
    r.OverallValue = h.OverallValue;
    r.OverallW = h.Levels.OverallW;
    r.OverallD = h.Levels.OverallD;
    r.OverallWg = h.Levels.OverallWg;
    r.OverallDg = h.Levels.OverallDg;
    r.BCValue = h.BC;
    r.NominalSpeed = h.PointShaftSpeed;
    r.MeasSpeed = h.MeasSpeed;
    r.SavedSpeed = d.SavedSpeed;
    r.SpeedSource = h.ShaftSpeedSource;
}

void TakeSpectrum(StoredSpectrum &&s, DiagnosisResultRecord &r)
{
    r.BandWidth = s.LineSpacing;
    r.NoLines = s.LineCount;
    // The lines are moved, not copied, so the caller must not read them from its spectrum
    // afterwards.
    r.Spectrum = std::move(s.Lines);
    r.HighestLine = s.HighestLine;
    r.PeakListStored = s.PeakPair;
}

// The 20 highest lines of a record, labelled by its defect rows and by the
// machine's multipliers (scaled by the 1X frequency found in this spectrum).
void LabelHighestLines(DiagnosisResultRecord &r, const std::array<MultiplierSpeed, 5> &multipliers)
{
    // A record whose measurement could not be read has no spectrum and is skipped. One that failed
    // only for want of a shaft speed still has its spectrum and is labelled, although it is not
    // valid.
    if (r.Spectrum.empty())
        return;
    PeakList peaks;
    BuildHighestPeaks(HighestLineCount, r.Spectrum, r.BandWidth, r.UnitCode, r.DetectionCode, peaks);
    std::array<float, 5> speeds{};
    for (size_t m = 0; m < speeds.size(); ++m) {
        speeds[m] = multipliers[m].Speed;
        // Shifts the nominal multiplier speed by the ratio of found to nominal shaft speed: with
        // Speed 50, a 1X found at 24.5 and a nominal 25 it becomes 49. A nominal speed of 0 leaves
        // the value unscaled, which avoids a division by zero.
        if (r.NominalSpeed != 0)
            speeds[m] = speeds[m] * r.Defect(DefectKind::ShaftSpeed).Frequency / r.NominalSpeed;
    }
    // The peak arrays are read from entry 1, the record's lines from 0, hence the c - 1. With
    // fewer peaks than lines, the remaining lines keep the frequency and amplitude they already
    // had.
    for (int c = 1; c <= HighestLineCount; ++c) {
        DiagnosisPeakLine &line = r.HighestLines[size_t(c - 1)];
        if (size_t(c) < peaks.PeakFrequency.size() && size_t(c) < peaks.PeakAmplitude.size()) {
            line.Frequency = peaks.PeakFrequency[size_t(c)];
            line.Amplitude = peaks.PeakAmplitude[size_t(c)];
        }
        line.Label = MatchDefectLine(r, line.Frequency, line.Kind);
        line.Order = 1;
        // Defect rows take precedence; a harmonic is looked for only when no defect row gave a
        // label.
        if (line.Label.trimmed().isEmpty())
            line.Label = MatchHarmonicLine(r, line.Frequency, line.Kind, line.Order);
        // Both sides are rounded to whole numbers before comparing, so 24.6 and 25.4 match as 25,
        // while 25.4 and 25.6 do not, though they lie closer together.
        const double at = std::nearbyint(double(line.Frequency));
        for (size_t m = 0; m < speeds.size(); ++m) {
            // A multiplier without speed (no label) stands for nothing.
            if (speeds[m] == 0 || !std::isfinite(speeds[m]))
                continue;
            if (std::nearbyint(double(speeds[m])) == at) {
                // The multiplier is added to whatever label the line has, and the first match ends
                // the search, so a line names at most one.
                line.Label += QStringLiteral(" (") + multipliers[m].Label + QLatin1Char(')');
                break;
            }
        }
    }
}

} // namespace

bool DiagnoseMachine(DbConnection &db, qint32 machineId, DiagnosisResults &results, DiagnosisProgress &progress,
                     quint8 choice)
{
    if (machineId == 0) {
        progress.AppendLine(GetMessageText(QStringLiteral("No machine selected"), 9106) + QStringLiteral(". ")
                            + GetMessageText(QStringLiteral("Aborting"), 9125) + QLatin1Char('.'));
        return false;
    }
    progress.AppendLine(GetMessageText(QStringLiteral("Retrieving information from database"), 9126)
                        + QStringLiteral("..."));
    // The reads share one lock of the file (taking and checking it costs
    // more than reading a direction's rows), let go before events are
    // processed between directions once EventSliceMs have passed. Nothing
    // in here may run the event loop while it is held.
    std::optional<ReadSnapshot> snapshot;
    // Being an optional, the snapshot is also released by the early returns below.
    snapshot.emplace(db);
    QElapsedTimer slice;
    slice.start();
    const auto list = ListMachineDirections(db, machineId, CurrentFilter.RRID);
    if (!list || list->isEmpty()) {
        progress.AppendLine(GetMessageText(QStringLiteral("Machine not have measurement"), 9127)
                            + QLatin1Char('!'));
        return false;
    }
    // The two returns above leave the caller's results untouched, so a caller reusing a container
    // has to clear it itself. From here on the size is fixed and the index matches the direction
    // list.
    results.assign(size_t(list->size()), DiagnosisResultRecord());

    for (qsizetype i = 0; i < list->size(); ++i) {
        // Tested only between directions, so one direction is read entirely under one lock. The
        // direction list is not read again after events have run.
        if (slice.hasExpired(EventSliceMs)) {
            snapshot.reset();
            progress.ProcessEvents();
            snapshot.emplace(db);
            slice.start();
        }
        const DirectionListEntry &entry = list->at(i);
        DiagnosisResultRecord &r = results[size_t(i)];
        r.DirectionID = entry.DirectionID;
        progress.AppendLine(GetMessageText(QStringLiteral("Analysing direction"), 9128) + QLatin1Char(' ')
                            + DirectionText(entry));

        LatestValues latest;
        // A failed read is treated like missing trend values: both envelope levels become the
        // not-set marker.
        if (ReadTrendValues(db, r.DirectionID, true, latest).ValueOr(false)) {
            r.EnvelopeW = latest.EnvelopeWarning();
            r.EnvelopeD = latest.EnvelopeDanger();
            // The envelope value belongs to the newest measurement only.
            if (choice == DataChoice::Last && latest.Envelope.Value > 0)
                r.EnvelopeValue = latest.Envelope.Value;
        } else {
            r.EnvelopeW = AlarmLevelNotSet;
            r.EnvelopeD = AlarmLevelNotSet;
        }
        r.MachineID = machineId;

        const qint32 dataId = ChosenDataID(db, r.DirectionID, choice, progress);
        DiagnosisDetails details;
        StoredSpectrum spectrum;
        // The spectrum is read only if the details were.
        const bool read = ReadDiagnosisDetails(db, dataId, true, details) && ReadSpectrumData(db, dataId, spectrum);
        if (!read) {
            progress.AppendLine(ReadErrorText(choice) + DirectionText(entry));
            r.Valid = false;
            // An unreadable latest measurement costs just its own direction, but an unreadable
            // baseline or previous one ends the run, since the caller takes that result as a whole
            // or not at all.
            if (choice != DataChoice::Last)
                return false;
            continue;
        }
        TakeDetails(details, r);
        TakeSpectrum(std::move(spectrum), r);
        r.Valid = true;

        PointSpeedRecord pointSpeed;
        ReadPointSpeed(db, r.PointID, pointSpeed);
        const auto context = MakeDefectContext(r, details.Header.Kinematics, pointSpeed.Z1);
        // Without a shaft speed the record keeps its measurement but gets no defect rows. This
        // does not end the run, whichever choice is being read.
        if (!context) {
            progress.AppendLine(GetMessageText(QStringLiteral("Can't determine the shaft speed for"), 9131)
                                + QLatin1Char(' ') + DirectionText(entry));
            r.Valid = false;
            continue;
        }
        // Defect kinds count from 1 up to and including Count.
        for (qint16 k = 1; k <= DefectKind::Count; ++k) {
            DiagnosisDefectRow &row = r.Defect(k);
            GetDefectFrequency(k, *context, r, row);
            row.Kind = k;
            // The not-set marker is passed on as it is; putting it through the coefficient would
            // turn it into an ordinary-looking limit.
            row.Warning = r.OverallW == AlarmLevelNotSet ? AlarmLevelNotSet : BandAlarmCoefficient(k, r.OverallW);
            row.Danger = r.OverallD == AlarmLevelNotSet ? AlarmLevelNotSet : BandAlarmCoefficient(k, r.OverallD);
        }
    }

    // The last read of the run, made before the lock goes because the labelling loop processes
    // events for each record.
    const auto multipliers = GetMultiplierSpeeds(db, machineId);
    snapshot.reset();
    progress.AppendLine(QStringLiteral("Retrieving spectrum highest lines.."));
    for (DiagnosisResultRecord &r : results) {
        progress.ProcessEvents();
        LabelHighestLines(r, multipliers);
    }
    progress.AppendLine(QStringLiteral("Calculating alarms.."));
    CalculateAlarmStates(results);
    return true;
}
