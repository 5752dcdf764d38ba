#pragma once

#include "common/programsettings.h"
#include "spectrum/peaklist.h"
#include "spectrum/spectrumstate.h"

#include <array>

// What a spectrum window derives from its view and its record besides the plot:
// the kinematics in use, the defect-frequency table and the peak lists. The
// drawing (spectrumplot.h) and the window call the same routines.

// The record's kinematics with the four bearings taken from the view's copy
// (the picks and contact-angle changes not yet saved).
PointKinematics KinematicsInUse(const SpectrumView &view, const SpectrumRecord &record);
// One bearing of the view's copy as the kinematics hold it.
KinematicsBearing KinematicsBearingOf(const PointBearingRecord &bearing);

// The defect-frequency table at the view's shaft speed (CursorShaftSpeed, Hz),
// with the harmonic and sideband counts of `counts`; empty while no record with
// a machine is loaded. `shaftSpeed`, when given, receives the speed the table
// was built for: the view's, or the point's own speed when the view's is 0
// (the view's speed when no record with a machine is loaded).
DefectFrequencyTable DefectTableFor(const SpectrumView &view, const SpectrumRecord &record,
                                    const ProgramSettingsRecord &counts, bool bearingSidebandsAtFTF,
                                    float *shaftSpeed = nullptr);

// DefectTableFor of the inputs it was asked for last, built again only when
// one of them changed: whether a record with a machine is loaded, the
// kinematics in use, the machine's kinematics, the view's shaft speed, the
// counts the table takes, the sideband base and the bearing entries' names of
// the message table. A window keeps one for its own table (a date change asks
// for the same table several times, and the dates of one direction share it).
class DefectTableKeeper
{
public:
    // `shaftSpeed` as DefectTableFor gives it.
    const DefectFrequencyTable &For(const SpectrumView &view, const SpectrumRecord &record,
                                    const ProgramSettingsRecord &counts, bool bearingSidebandsAtFTF,
                                    float *shaftSpeed = nullptr);
    // How many times the table was built (for tests that count work).
    int Builds() const { return m_builds; }

private:
    // The inputs of the last build; compared where they stand, so that asking
    // again for the same table copies nothing.
    bool m_built = false;
    bool m_hasMachine = false;
    PointKinematics m_kinematics;        // the record's
    PointBearings m_bearings;            // the view's copy
    MachineKinematicsRecord m_machine;
    float m_speed = 0;
    float m_builtSpeed = 0;              // the speed the table was built for
    std::array<qint32, 11> m_counts{};
    bool m_sidebandsAtFTF = false;
    std::array<QString, 4> m_bearingNames;
    DefectFrequencyTable m_table;
    int m_builds = 0;
};

// The 30 largest peaks of the envelope spectrum as held; 1-based.
PeakList EnvelopePeakList(const SpectrumRecord &record);

// What the spectrum's peak list is made from, taken at one moment, so that the
// list can be made later (when it is first read) exactly as it would have been
// then.
struct SpectrumPeakSource
{
    SpectrumLineArray Lines;
    float LineSpacing = 0;
    qint32 TipUnit = 0;
    quint8 TipAverage = 0;
    qint32 AlarmUnit = 0;
    float Sensitivity = 0;
};
SpectrumPeakSource PeakSourceOf(const SpectrumView &view, const SpectrumRecord &record);
// The 30 largest peaks of the spectrum in the view's unit and detector (raw
// voltages divided by the record's sensitivity); 1-based.
PeakList SpectrumPeakList(const SpectrumPeakSource &source);

// A record of the view's kind is loaded: the Data row for kinds 1 and 2, the
// EnvelopeData row for kind 3; never for another kind.
bool HasRecordOfKind(const SpectrumView &view, const SpectrumRecord &record);
