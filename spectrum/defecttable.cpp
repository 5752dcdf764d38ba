/*
 * Computes the frequencies at which a machine's shafts, motor, belt, bearings and gears show up in
 * a spectrum, and stores them at fixed table positions. BuildDefectTable first settles the shaft
 * speeds, scaled to the speed the caller passes in. Motor, belt, multiples, bearings and gears are
 * then derived from them in that order, since multiples may refer to motor and belt results. Fill
 * writes one entry and hides it when its frequency is 0, which is how undefined parts drop out.
 */
#include "spectrum/defecttable.h"

#include "common/messages.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps before narrowing: 300 becomes 255, where a bare conversion would wrap to 44.
quint8 Count8(qint32 count)
{
    if (count < 0)
        return 0;
    return quint8(count > 255 ? 255 : count);
}

void Fill(DefectFrequencyEntry &e, float frequency, const QString &label, qint32 harmonics, qint32 sidebands,
          float sidebandFrequency, const QString &sidebandLabel)
{
    e.Frequency = frequency;
    e.Label = label;
    e.HarmonicCount = Count8(harmonics);
    e.SidebandCount = Count8(sidebands);
    e.SidebandFrequency = sidebandFrequency;
    e.SidebandLabel = sidebandLabel;
    e.Shown = frequency != 0.0f;
}

// The speed of a gear or mating shaft and its label: the machine's label when
// the shaft turns exactly at the primary or secondary speed.
void GearShaft(quint8 ref, float coef, const QString &own, const MachineKinematicsRecord &m, float f1, float f2,
               float &speed, QString &label)
{
    if (ref == 0) {
        speed = f1 * coef;
        label = coef == 1.0f ? m.LblRPM : own;
    } else if (ref == 1) {
        speed = f2 * coef;
        label = coef == 1.0f ? m.LblRPMs : own;
    } else {
        // No defined shaft: the mesh has no frequency and stays hidden.
        speed = 0;
        label = own;
    }
}

} // namespace

void BuildDefectTable(const PointKinematics &kin, const MachineKinematicsRecord &m, DefectFrequencyTable &table,
                      float &shaftSpeed, const ProgramSettingsRecord &st, bool bearingSidebandsAtFTF)
{
    table.assign(DefectEntry::LastFixed + 1, DefectFrequencyEntry());

    float s0 = 0;
    // Speed of the point's shaft as defined: reference 0 is the primary shaft, 1 the secondary,
    // whose ValueRPMs is a ratio to the primary. Any other reference leaves 0.
    if (kin.PointSpeedRef == 0)
        s0 = kin.PointSpeedCoef * m.ValueRPM;
    else if (kin.PointSpeedRef == 1)
        s0 = m.ValueRPMs * m.ValueRPM * kin.PointSpeedCoef;

    float r = 1;
    float s = 0;
    // shaftSpeed works in both directions: 0 on entry asks for the defined speed, which is handed
    // back; any other value rescales the whole machine.
    if (shaftSpeed == 0.0f) {
        s = s0;
        shaftSpeed = s0;
    } else if (s0 == 0.0f) {
        s = 0;
    } else {
        // A defined speed of 25 and a given one of 24.5 make r 0.98, which also scales f1 and f2.
        // Computing s as r * s0 repeats the rounding of f1, so a point on the primary shaft with
        // coefficient 1 still passes the exact comparison below.
        r = shaftSpeed / s0;
        s = r * s0;
    }

    const float f1 = r * m.ValueRPM;
    const float f2 = r * m.ValueRPM * m.ValueRPMs;
    QString shaftLabel = kin.lblPointSpeed;
    if (s == f2)
        shaftLabel = m.LblRPMs;
    // Tested last, so the primary label wins when both shafts turn at the same speed.
    if (s == f1)
        shaftLabel = m.LblRPM;

    float lf = 0, pp = 0, rb = 0;
    if (m.NosOfPole > 0 && (m.MachSpeedRef == 0.0f || m.MachSpeedRef == 1.0f)) {
        const float motor = m.MachSpeedRef == 0.0f ? f1 : f2;
        lf = m.ValueLF;
        // Amounts to twice the line frequency minus poles times motor speed: 50 Hz, 4 poles and
        // 24.5 Hz give 4 * (25 - 24.5) = 2. A motor above synchronous speed would come out
        // negative and is set to 0.
        pp = m.NosOfPole * (2.0f * m.ValueLF / m.NosOfPole - motor);
        rb = motor * m.NosOfBars;
        if (pp < 0)
            pp = 0;
    }

    float belt = 0;
    if ((m.BeltInCoef == 0 || m.BeltInCoef == 1) && m.BeltLen != 0.0f) {
        const float pulley = m.BeltInCoef == 0 ? f1 : f2;
        // Belt passes per second are pulley circumference times speed over belt length: 25 Hz,
        // diameter 200 and length 2000 give about 7.85 Hz.
        belt = float(double(pulley) * 3.14159265358 * double(m.DriverDia) / double(m.BeltLen));
        if (!std::isfinite(belt))
            belt = 0;
    }

    const QString zero = QStringLiteral("0");
    Fill(table[1], f1, m.LblRPM, st.ShaftSpeedHarmonics, 0, 0, zero);
    Fill(table[2], f2, m.LblRPMs, st.ShaftSpeedHarmonics, 0, 0, zero);
    // Has to follow Fill, which sets Shown itself. A secondary shaft as fast as the primary would
    // only repeat entry 1.
    table[2].Shown = f2 != f1;
    Fill(table[3], s, shaftLabel, st.ShaftSpeedHarmonics, 0, 0, zero);
    // The tolerance catches a point shaft that matches entry 1 or 2 except for rounding.
    table[3].Shown = !(std::fabs(s - f1) < 0.00001f || std::fabs(s - f2) < 0.00001f);
    Fill(table[4], lf, m.LblLF, st.MotorHarmonics, 0, 0, zero);
    Fill(table[5], pp, m.LblPPFreq, st.MotorHarmonics, st.MotorLineSidebands, 0, zero);
    Fill(table[6], rb, m.LblRBPFreq, st.MotorHarmonics, st.MotorLineSidebands, s, shaftLabel);
    Fill(table[7], belt, m.LblDriverDefFreq, st.BeltHarmonics, st.BeltSidebands, s, shaftLabel);

    // Entries 8 to 12. Each scales one result from above; an unknown reference gives 0 and so a
    // hidden entry.
    for (int k = 0; k < 5; ++k) {
        float ref = 0;
        switch (m.RefSpeedMult[k]) {
        case 1: ref = f1; break;
        case 2: ref = f2; break;
        case 3: ref = lf; break;
        case 4: ref = pp; break;
        case 5: ref = rb; break;
        case 6: ref = belt; break;
        default: ref = 0; break;
        }
        Fill(table[8 + k], m.MultCoef[k] * ref, m.LblMult[k], st.MultiplyHarmonics, st.MultiplySidebands, s,
             shaftLabel);
    }

    const QString bpfo = GetMessageText(QStringLiteral("BPFO"), 176);
    const QString bpfi = GetMessageText(QStringLiteral("BPFI"), 210);
    const QString bsf = GetMessageText(QStringLiteral("BSF"), 178);
    const QString ftf = GetMessageText(QStringLiteral("FTF"), 177);
    for (int b = 0; b < 4; ++b) {
        const KinematicsBearing &br = kin.Bearings[size_t(b)];
        // "kind(maker-model)", each written into one allocation.
        auto named = [&br](const QString &kind) {
            // The 3 extra characters are the two brackets and the hyphen. The text starts
            // uninitialized, so the writes below must fill exactly this length.
            QString text(kind.size() + br.BearProducer.size() + br.BearType.size() + 3, Qt::Uninitialized);
            QChar *at = text.data();
            auto put = [&at](QStringView part) { at = std::copy(part.begin(), part.end(), at); };
            put(kind);
            *at++ = QLatin1Char('(');
            put(br.BearProducer);
            *at++ = QLatin1Char('-');
            put(br.BearType);
            *at = QLatin1Char(')');
            return text;
        };
        float sideFreq = s;
        QString sideLabel = shaftLabel;
        if (bearingSidebandsAtFTF) {
            sideFreq = float(double(s) * br.CoefFTF);
            sideLabel = ftf;
        }
        // Bearing b takes four entries in the order BPFO, BPFI, BSF, FTF: the second bearing (b =
        // 1) starts at 17.
        const int base = 13 + 4 * b;
        Fill(table[size_t(base)], float(double(s) * br.CoefBPFO), named(bpfo), st.BearingHarmonics,
             st.BearingSidebands, sideFreq, sideLabel);
        Fill(table[size_t(base + 1)], float(double(s) * br.CoefBPFI), named(bpfi), st.BearingHarmonics,
             st.BearingSidebands, sideFreq, sideLabel);
        Fill(table[size_t(base + 2)], float(double(s) * br.CoefBSF), named(bsf), st.BearingHarmonics,
             st.BearingSidebands, sideFreq, sideLabel);
        Fill(table[size_t(base + 3)], float(double(s) * br.CoefFTF), named(ftf), st.BearingHarmonics, 0, 0,
             QString());
    }

    // Gear lists run 1..n (element 0 unused).
    const int n = int(kin.GearZ1.size()) - 1;
    // Gears need at least two list elements. The highest index written is 2 * n + 28, within the
    // new size.
    if (n >= 2) {
        table.resize(size_t(2 * n + 30));
        // The gear lists may be shorter than GearZ1. A missing shaft reference reads as 9, which
        // GearShaft treats as no defined shaft.
        auto at = [](const auto &v, int g, auto fallback) { return g < int(v.size()) ? v[size_t(g)] : fallback; };
        for (int g = 1; g <= n; ++g) {
            const qint16 z1 = kin.GearZ1[size_t(g)];
            if (z1 < 2)
                continue;
            float speed = 0, mate = 0;
            QString label, mateLabel;
            GearShaft(at(kin.GearSpeedRef, g, quint8(9)), at(kin.GearSpeedCoef, g, 0.0f),
                      at(kin.GearLblPointSpeed, g, QString()), m, f1, f2, speed, label);
            GearShaft(at(kin.MateSpeedRef, g, quint8(9)), at(kin.MateSpeedCoef, g, 0.0f),
                      at(kin.MateLblPointSpeed, g, QString()), m, f1, f2, mate, mateLabel);
            const float mesh = float(z1) * speed;
            const QString meshLabel = at(kin.GearLblZ1, g, QString());
            // Both entries carry the same mesh frequency, 20 teeth at 25 Hz giving 500, and differ
            // in their sidebands: the gear's own shaft speed here, the mating shaft's in the next.
            Fill(table[size_t(2 * g + 27)], mesh, meshLabel, st.GearHarmonics, st.GearSidebands, speed, label);
            Fill(table[size_t(2 * g + 28)], mesh, meshLabel, st.GearHarmonics, st.GearSidebands, mate, mateLabel);
        }
    }
}
