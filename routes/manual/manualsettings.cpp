/*
 * Names the units of temperature and speed points by position and converts numbers between stored
 * and shown form. ManualShownValue and ManualStoredValue are inverses and rely on the unit order
 * in ManualUnitAt, so the three must change together.
 */
#include "routes/manual/manualsettings.h"

namespace {

const QString kTemperature = QStringLiteral("2");
const QString kSpeed = QStringLiteral("3");

} // namespace

std::optional<int> ManualUnitPosition(const QString &kind, const QString &unit)
{
    for (int position = 0; position < 2; ++position) {
        if (kind != kTemperature && kind != kSpeed)
            break;
        if (ManualUnitAt(kind, position) == unit)
            return position;
    }
    return std::nullopt;
}

QString ManualUnitAt(const QString &kind, int position)
{
    if (kind == kTemperature)
        return position == 0 ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F");
    if (kind == kSpeed)
        return position == 0 ? QStringLiteral("RPM") : QStringLiteral("Hz");
    return QString();
}

float ManualShownValue(float stored, const QString &kind, int position)
{
    // A stored 100 is shown as 212 in °F.
    if (kind == kTemperature && position == 1)
        return stored * 1.8f + 32.0f;
    // A stored 25 Hz is shown as 1500 RPM.
    if (kind == kSpeed && position == 0)
        return stored * 60.0f;
    return stored;
}

float ManualStoredValue(float shown, const QString &kind, int position)
{
    if (kind == kTemperature && position == 1)
        return (shown - 32.0f) / 1.8f;
    if (kind == kSpeed && position == 0)
        return shown / 60.0f;
    return shown;
}

CopiedManualSettings &TheCopiedManualSettings()
{
    // Created on the first call and shared by every caller through the reference.
    static CopiedManualSettings copied;
    return copied;
}
