/*
 * Turns a spectrum window's view and its loaded record into derived data: the defect-frequency
 * table, peak lists with a limit of 30, and the answer whether the record has a row for the shown
 * plot. Before a table is built, the view's four bearings replace those of the record. A keeper
 * holds the last table beside the inputs it came from and compares these at the next request. For
 * the spectrum's peaks the inputs are first gathered in a source struct, from which the list can
 * be worked out later.
 */
#include "spectrum/spectrumanalysis.h"

#include "common/messages.h"
#include "common/units.h"

KinematicsBearing KinematicsBearingOf(const PointBearingRecord &b)
{
    KinematicsBearing k;
    k.BearProducer = b.BearProducer;
    k.BearType = b.BearType;
    k.BearInner = b.BearInner ? 1 : 0;
    k.CoefBPFO = float(b.CoefBPFO);
    k.CoefBPFI = float(b.CoefBPFI);
    k.CoefFTF = float(b.CoefFTF);
    k.CoefBSF = float(b.CoefBSF);
    return k;
}

PointKinematics KinematicsInUse(const SpectrumView &view, const SpectrumRecord &record)
{
    // Works on a copy, so the record keeps its own bearings while the view's unsaved picks go into
    // the table.
    PointKinematics k = record.Kinematics;
    for (size_t i = 0; i < 4; ++i)
        k.Bearings[i] = KinematicsBearingOf(view.Bearings[i]);
    return k;
}

DefectFrequencyTable DefectTableFor(const SpectrumView &view, const SpectrumRecord &record,
                                    const ProgramSettingsRecord &counts, bool bearingSidebandsAtFTF,
                                    float *shaftSpeed)
{
    DefectFrequencyTable table;
    // A speed of 0 asks for the point's defined speed, which comes back here.
    float speed = view.CursorShaftSpeed;
    if (record.MachID > 0)
        BuildDefectTable(KinematicsInUse(view, record), record.MachineKinematics, table, speed, counts,
                         bearingSidebandsAtFTF);
    if (shaftSpeed != nullptr)
        *shaftSpeed = speed;
    return table;
}

const DefectFrequencyTable &DefectTableKeeper::For(const SpectrumView &view, const SpectrumRecord &record,
                                                   const ProgramSettingsRecord &c, bool bearingSidebandsAtFTF,
                                                   float *shaftSpeed)
{
    const bool hasMachine = record.MachID > 0;
    // Just the counts the table takes are compared, so a change of some other program setting does
    // not cause a rebuild.
    const std::array<qint32, 11> counts{c.ShaftSpeedHarmonics, c.MotorHarmonics,    c.MotorLineSidebands,
                                        c.BeltHarmonics,       c.BeltSidebands,     c.MultiplyHarmonics,
                                        c.MultiplySidebands,   c.BearingHarmonics,  c.BearingSidebands,
                                        c.GearHarmonics,       c.GearSidebands};
    // Looked up at each call: when a message text has changed, the names differ from the kept ones
    // and the table is built again.
    const std::array<QString, 4> names{GetMessageText(QStringLiteral("BPFO"), 176),
                                       GetMessageText(QStringLiteral("BPFI"), 210),
                                       GetMessageText(QStringLiteral("BSF"), 178),
                                       GetMessageText(QStringLiteral("FTF"), 177)};
    // A NaN among the numbers never compares equal: the table is built again.
    if (m_built && m_hasMachine == hasMachine
        && (!hasMachine
            || (m_speed == view.CursorShaftSpeed && m_counts == counts && m_sidebandsAtFTF == bearingSidebandsAtFTF
                && m_bearingNames == names && m_bearings == view.Bearings && m_machine == record.MachineKinematics
                && m_kinematics == record.Kinematics))) {
        // The view's speed may be 0, the request for the point's own speed, so a hit hands back
        // the speed that the build came to. Without a machine the speed takes no part in the
        // comparison and m_builtSpeed may be from an earlier view.
        if (shaftSpeed != nullptr)
            *shaftSpeed = hasMachine ? m_builtSpeed : view.CursorShaftSpeed;
        return m_table;
    }
    // The speed is kept even when this caller did not ask for it, because a later hit may have to
    // report it.
    m_table = DefectTableFor(view, record, c, bearingSidebandsAtFTF, &m_builtSpeed);
    if (shaftSpeed != nullptr)
        *shaftSpeed = m_builtSpeed;
    m_built = true;
    m_hasMachine = hasMachine;
    // Without a machine the old inputs stay as they are. They cannot match by mistake: the next
    // request with a machine already fails on m_hasMachine.
    if (hasMachine) {
        m_kinematics = record.Kinematics;
        m_bearings = view.Bearings;
        m_machine = record.MachineKinematics;
        m_speed = view.CursorShaftSpeed;
        m_counts = counts;
        m_sidebandsAtFTF = bearingSidebandsAtFTF;
        m_bearingNames = names;
    }
    ++m_builds;
    return m_table;
}

SpectrumPeakSource PeakSourceOf(const SpectrumView &view, const SpectrumRecord &record)
{
    SpectrumPeakSource source;
    source.Lines = record.SpectrumLines;
    source.LineSpacing = record.SpecLBanda;
    source.TipUnit = view.TipUnit;
    source.TipAverage = view.TipAverage;
    source.AlarmUnit = view.AlarmUnit;
    source.Sensitivity = record.RecordSensitivity;
    return source;
}

PeakList SpectrumPeakList(const SpectrumPeakSource &source)
{
    PeakList list;
    // Slot 0 is a placeholder, so that the first peak stands at index 1.
    list.PeakFrequency.assign(1, 0.0f);
    list.PeakAmplitude.assign(1, 0.0f);
    BuildPeakList(30, source.Lines, source.LineSpacing, source.TipUnit, source.TipAverage, list);
    // A sensitivity of 0 or less leaves the voltages undivided. With 100, an amplitude of 250
    // becomes 2.5.
    if (source.AlarmUnit == AlarmUnitKind::RawVoltage && source.Sensitivity > 0) {
        for (size_t i = 1; i < list.PeakAmplitude.size(); ++i)
            list.PeakAmplitude[i] /= source.Sensitivity;
    }
    return list;
}

PeakList EnvelopePeakList(const SpectrumRecord &record)
{
    PeakList list;
    list.PeakFrequency.assign(1, 0.0f);
    list.PeakAmplitude.assign(1, 0.0f);
    BuildEnvelopePeakList(30, record.EnvelopeLines, record.EnvelopeLineSpacing, list);
    return list;
}

bool HasRecordOfKind(const SpectrumView &view, const SpectrumRecord &record)
{
    switch (view.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
    case SpectrumPlotKind::TimeSignal:
        return record.SpectruID != 0;
    case SpectrumPlotKind::Envelope:
        return record.EnvelopeID != 0;
    default:
        return false;
    }
}
