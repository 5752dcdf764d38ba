#pragma once

#include "alarmfixture.h"

#include "alarms/diagnosis/alarmconstants.h"
#include "alarms/diagnosis/diagnosisrecord.h"
#include "alarms/diagnosis/diagnosisrun.h"
#include "database/measurementcommon.h"

#include <QStringList>

#include <utility>
#include <vector>

// Spectra of 1600 lines of 0.25 Hz (0..400 Hz) on a floor of 0.01 mm/s, each
// peak a line of its amplitude between two lines of half of it (so its
// interpolated frequency is the line's own).
inline std::vector<float> PeakSpectrum(const std::vector<std::pair<float, float>> &peaks, int lines = 1600,
                                       float df = 0.25f)
{
    std::vector<float> v(size_t(lines), 0.01f);
    for (const auto &[frequency, amplitude] : peaks) {
        const int k = int(std::lround(frequency / df));
        v[size_t(k)] = amplitude;
        v[size_t(k - 1)] = amplitude / 2;
        v[size_t(k + 1)] = amplitude / 2;
    }
    return v;
}

// The lines of the fixture machine at 24.75 Hz: 1X to 3X, the half and the
// 4th multiple of 1X, BPFI and BPFO of bearing 1.
inline const std::vector<std::pair<float, float>> FixturePeaks = {
    {24.75f, 4.0f}, {49.5f, 2.0f}, {74.25f, 1.0f}, {99.0f, 0.5f}, {12.25f, 0.3f}, {133.75f, 0.8f}, {89.0f, 0.6f}};

struct StoredSpectrumRow
{
    double date = 46000;
    std::vector<std::pair<float, float>> peaks = FixturePeaks;
    float rmsV = 3.0f;
    float bc = 0;
    bool baseline = false;
    int flagByte = 0;
    int unitCode = 2;
    int speedSource = 1;
    float measSpeed = 0;
    float savedSpeed = 0;
    QByteArray blob;     // taken as stored when not empty
    int noLines = 1600;
};

// A machine of 25 Hz with a 4-pole motor of 7 rotor bars at 50 Hz and no belt;
// its points carry bearing 1 "6205" (BPFI 5.4, BPFO 3.6, BSF 2.4, FTF 0.4) and
// bearing 2 "62".
class DiagnosisDb : public AlarmDb
{
protected:
    qint32 AddDiagMachine(qint32 plant, const QString &name = QStringLiteral("Fan"), float rpm = 25, float lf = 50)
    {
        return Add(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant},
                                              {QStringLiteral("Name"), name},
                                              {QStringLiteral("ValueRPM"), rpm},
                                              {QStringLiteral("ValueRPMs"), 1},
                                              {QStringLiteral("MachSpeedRef"), 0},
                                              {QStringLiteral("ValueLF"), lf},
                                              {QStringLiteral("NosOfPole"), 4},
                                              {QStringLiteral("NosOfBars"), 7},
                                              {QStringLiteral("BeltInCoef"), 2}});
    }
    qint32 AddDiagPoint(qint32 machine, const QString &name, int treeOrder = 0)
    {
        return Add(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                            {QStringLiteral("Name"), name},
                                            {QStringLiteral("FlagKey"), QStringLiteral("0")},
                                            {QStringLiteral("TreeOrder"), treeOrder},
                                            {QStringLiteral("PointSpeedRef"), 0},
                                            {QStringLiteral("PointSpeedCoef"), 1},
                                            {QStringLiteral("BearType1"), QStringLiteral("6205")},
                                            {QStringLiteral("CoefBPFI1"), 5.4},
                                            {QStringLiteral("CoefBPFO1"), 3.6},
                                            {QStringLiteral("CoefBSF1"), 2.4},
                                            {QStringLiteral("CoefFTF1"), 0.4},
                                            {QStringLiteral("BearType2"), QStringLiteral("62")},
                                            {QStringLiteral("CoefBPFI2"), 5.0}});
    }
    qint32 AddDiagDirection(qint32 point, const QString &name, float ow = 4, float od = 8, int treeOrder = 0)
    {
        const qint32 id = AddDirection(point, ow, od);
        EXPECT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET Name = ?, TreeOrder = ? WHERE DirectionID = ?"),
                               {name, treeOrder, id}));
        return id;
    }
    qint32 AddSpectrumRow(qint32 direction, const StoredSpectrumRow &s = {})
    {
        QByteArray blob = s.blob;
        if (blob.isEmpty()) {
            // The stored values start at the first line (0.25 Hz).
            const auto lines = PeakSpectrum(s.peaks, s.noLines + 1);
            blob = EncodeStoredValues(lines.data() + 1, s.noLines);
        }
        return Add(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), direction},
                                           {QStringLiteral("MeasDate"), s.date},
                                           {QStringLiteral("FlagByte"), s.flagByte},
                                           {QStringLiteral("UnitCode"), s.unitCode},
                                           {QStringLiteral("AverageCode"), 0},
                                           {QStringLiteral("BandWidth"), 0.25},
                                           {QStringLiteral("NoLines"), s.noLines},
                                           {QStringLiteral("BaseLine"), s.baseline ? 255 : 0},
                                           {QStringLiteral("FlagLong"), s.speedSource},
                                           {QStringLiteral("MeasSpeed"), s.measSpeed},
                                           {QStringLiteral("SavedSpeed"), s.savedSpeed},
                                           {QStringLiteral("BC"), s.bc},
                                           {QStringLiteral("TotalRMSD"), 0.01},
                                           {QStringLiteral("TotalRMSV"), s.rmsV},
                                           {QStringLiteral("TotalRMSA"), 0.1},
                                           {QStringLiteral("TotalPeakD"), 0.02},
                                           {QStringLiteral("TotalPeakV"), s.rmsV * 1.4},
                                           {QStringLiteral("TotalPeakA"), 0.2},
                                           {QStringLiteral("Specdata"), blob}});
    }
};

// A machine "Works/Fan" of three measured directions, P1/H, P1/V (levels 4
// and 8) and P2/H (no levels), each with a spectrum on day 46000 (a baseline
// except for P1/V) and a newer one on day 46010; P1/H has an envelope value.
class DiagnosisRunDb : public DiagnosisDb
{
protected:
    void SetUp() override
    {
        DiagnosisDb::SetUp();
        LoadAlarmConstants();
        plant = AddPlant(QStringLiteral("Works"));
        machine = AddDiagMachine(plant);
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET RefSpeedMult1 = 1, MultCoef1 = 3, LblMult1 = 'Fan' "
                                              "WHERE MachineID = ?"),
                               {machine}));
        const qint32 p1 = AddDiagPoint(machine, QStringLiteral("P1"), 1), p2 = AddDiagPoint(machine, QStringLiteral("P2"), 2);
        d1 = AddDiagDirection(p1, QStringLiteral("H"), 4, 8, 1);
        d2 = AddDiagDirection(p1, QStringLiteral("V"), 4, 8, 2);
        d3 = AddDiagDirection(p2, QStringLiteral("H"), 9999, 9999);
        for (qint32 d : {d1, d2, d3}) {
            StoredSpectrumRow older;
            older.baseline = d != d2;
            AddSpectrumRow(d, older);
            StoredSpectrumRow newer;
            newer.date = 46010;
            newer.rmsV = 5.0f;
            newer.bc = 2.5f;
            AddSpectrumRow(d, newer);
        }
        AddEnvelope(d1, 46010, 0.7f);
    }
    qint32 plant = 0, machine = 0, d1 = 0, d2 = 0, d3 = 0;
};

// Collects the progress lines of a run.
struct LineSink : DiagnosisProgress
{
    QStringList lines;
    void AppendLine(const QString &line) override { lines << line; }
};
