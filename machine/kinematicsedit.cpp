/*
 * Supplies the kinematics dialogs with unit choices, stored label forms, number texts and bearing
 * picks. The unit functions go through the shared user settings, where SaveKinematicsUnit writes
 * the value that KinematicsUnitIsRpm reads. The bearing functions change the record they are
 * handed and leave saving to the caller.
 */
#include "machine/kinematicsedit.h"

#include "common/inputfilters.h"
#include "common/machinefrequency.h"
#include "common/usersettings.h"

#include <QLocale>

#include <cmath>

bool KinematicsUnitIsRpm()
{
    // Unlike the plot windows, these dialogs open in RPM while nothing is stored.
    const UserSettings &settings = UserSettings::Instance();
    // IsStored comes first, so a missing setting means RPM whatever Stored would return.
    return !settings.IsStored(UserKey::FrequencyDisplay) ||
           settings.Stored(UserKey::FrequencyDisplay) == FrequencyUnit::Cpm;
}

void SaveKinematicsUnit(bool rpm)
{
    UserSettings::Instance().Set(UserKey::FrequencyDisplay, rpm ? FrequencyUnit::Cpm : FrequencyUnit::Hz);
}

bool LengthUnitIsMetric()
{
    return UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
}

QString SpeedLabelAsStored(const QString &typed)
{
    // The cut comes before the blank test and leading blanks count: twelve blanks followed by
    // "Fan" are stored as " ". MultiplierLabelAsStored trims first and keeps "Fan".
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
    // Infinity and NaN give an empty text instead of "inf" or "nan".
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
    // The comparison has no tolerance: "1.0001" is false, and so is a text that is no number.
    return v && *v == 1.0;
}

float MultiplierReferenceFrequency(int kind, const MachineSpeedRecord &machine)
{
    // The kind is narrowed to one byte below. Without this check 256 would wrap to 0 and pass for
    // another kind.
    if (kind < 0 || kind > 255)
        return 0.0f;
    // The kind is planted in a copy, so the caller's machine record keeps its own RefSpeedMult.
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
    // A selection outside 0..3 falls back to place 0, which keeps the index within the array.
    int target = (selected >= 0 && selected < 4) ? selected : 0;
    // There is no break, so with matches at places 1 and 3 the result is 3. A match also overrides
    // `selected`.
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
    // A single zero factor is enough to zero all four geometry values, and no derivation is tried.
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
