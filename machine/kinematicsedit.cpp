#include "machine/kinematicsedit.h"

#include "common/machinefrequency.h"
#include "common/settingsstore.h"
#include "machine/bearingsketch.h"

#include <QLocale>

#include <cmath>

namespace {
const QString kSettings = QStringLiteral("Settings");

// The settings hold numbers written with a decimal point.
std::optional<double> settingNumber(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(v))
        return v;
    return TypedNumber(text);
}
} // namespace

bool KinematicsUnitIsRpm()
{
    const auto v = settingNumber(GetSetting(kSettings, QStringLiteral("CPM"), QStringLiteral("1")));
    return v && *v == 1.0;
}

void SaveKinematicsUnit(bool rpm)
{
    SaveSetting(kSettings, QStringLiteral("CPM"), rpm ? QStringLiteral("1") : QStringLiteral("0"));
}

bool LengthUnitIsMetric()
{
    const auto v = settingNumber(GetSetting(kSettings, QStringLiteral("Unit"), QStringLiteral("0")));
    return !v || *v == 0.0;
}

QString SpeedLabelAsStored(const QString &typed)
{
    const QString first = typed.left(12);
    return first.trimmed().isEmpty() ? QStringLiteral(" ") : first;
}

QString MultiplierLabelAsStored(const QString &typed)
{
    const QString t = typed.trimmed();
    return t.isEmpty() ? QStringLiteral(" ") : t.left(12);
}

QString GeneralNumberText(double value, int significantDigits)
{
    if (!std::isfinite(value))
        return QString();
    return QString::number(value, 'g', significantDigits);
}

std::optional<double> TypedNumber(const QString &text)
{
    return ReadNumberText(text);
}

bool TextIsExactlyOne(const QString &text)
{
    const auto v = TypedNumber(text);
    return v && *v == 1.0;
}

float MultiplierReferenceFrequency(int kind, const MachineSpeedRecord &machine)
{
    if (kind < 0 || kind > 255)
        return 0.0f;
    MachineSpeedRecord m = machine;
    m.RefSpeedMult[0] = static_cast<quint8>(kind);
    bool ok = true;
    const float f = ComponentFaultFrequency(1, m, &ok);
    return ok && std::isfinite(f) ? f : 0.0f;
}

void ClearPointBearing(PointBearingRecord &b)
{
    b.BearProducer = QStringLiteral("-");
    b.BearType = QStringLiteral("-");
    b.CoefBPFO = b.CoefBPFI = b.CoefFTF = b.CoefBSF = b.StoredFTF = b.StoredBSF = 0;
    b.BearInner = true;
    b.BallPitchRatio = b.BallPitchCos = b.NosOfBalls = 0;
}

int ApplyLibraryBearing(PointBearings &bearings, int selected, const QString &manufacturer, const QString &model,
                        const BearingFactors &f, bool innerRaceRotates)
{
    int target = (selected >= 0 && selected < 4) ? selected : 0;
    for (int j = 0; j < 4; ++j) {
        const PointBearingRecord &b = bearings[size_t(j)];
        if (b.BearProducer == manufacturer && b.BearType == model)
            target = j;
    }
    PointBearingRecord &b = bearings[size_t(target)];
    b.BearProducer = manufacturer;
    b.BearType = model;
    b.CoefBPFO = f.BPFO;
    b.CoefBPFI = f.BPFI;
    b.CoefFTF = b.StoredFTF = f.FTF;
    b.CoefBSF = b.StoredBSF = f.BSF;
    b.BearInner = innerRaceRotates;
    if (f.BPFO == 0 || f.BPFI == 0 || f.FTF == 0 || f.BSF == 0) {
        b.BallPitchCos = b.BallPitchRatio = b.CosAngle = b.NosOfBalls = 0;
    } else if (const auto g = DeriveBearingGeometry(f)) {
        b.BallPitchCos = float(g->RatioCos);
        b.BallPitchRatio = float(g->BallPitchRatio);
        b.CosAngle = float(g->CosContactAngle);
        b.NosOfBalls = g->RollingElements;
    }
    return target;
}
