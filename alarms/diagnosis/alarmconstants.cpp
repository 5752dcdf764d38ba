/*
 * Keeps the band alarm coefficients in an ini file and turns a level and a band kind into an alarm
 * level. The Keys table drives both the default file and the reading of it, so one entry there
 * covers writing, lookup and fallback. LoadAlarmConstants fills the shared AlarmConstants, which
 * BandCoefficientOf reads on each call, so loading has to come first for the file's values to
 * count.
 */
#include "alarms/diagnosis/alarmconstants.h"

#include "common/atomicfile.h"
#include "common/ini.h"
#include "common/inisettings.h"
#include "common/programfolder.h"

#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("Coefficients");

struct CoefficientKey
{
    const char *name;
    float BandAlarmCoefficients::*field;
    const char *defaultText;
    const char *comment;
};

// In the order of the file and of the reading.
constexpr CoefficientKey Keys[] = {
    {"COEFF_BANDALARM_1", &BandAlarmCoefficients::COEFF_BANDALARM_1, "0.8", "* Alarm coeff for 1XRPM"},
    {"COEFF_BANDALARM_2", &BandAlarmCoefficients::COEFF_BANDALARM_2, "0.5", "* Alarm coeff for 2XRPM"},
    {"COEFF_BANDALARM_3", &BandAlarmCoefficients::COEFF_BANDALARM_3, "0.3", "* Alarm coeff for 3XRPM"},
    {"COEFF_BANDALARM_LOW", &BandAlarmCoefficients::COEFF_BANDALARM_LOW, "0.1", "* Alarm coeff for LOW FREQ"},
    {"COEFF_BANDALARM_LF", &BandAlarmCoefficients::COEFF_BANDALARM_LF, "0.1", "* Alarm coeff for LINE FREQ"},
    {"COEFF_BANDALARM_RBP", &BandAlarmCoefficients::COEFF_BANDALARM_RBP, "0.1", "* Alarm coeff for Rotor Bar Pass"},
    {"COEFF_BANDALARM_PP", &BandAlarmCoefficients::COEFF_BANDALARM_PP, "0.1", "* Alarm coeff for Pole Pass"},
    {"COEFF_BANDALARM_BELT", &BandAlarmCoefficients::COEFF_BANDALARM_BELT, "0.2",
     "* Alarm coeff for Belt defect freq"},
    {"COEFF_BANDALARM_GM", &BandAlarmCoefficients::COEFF_BANDALARM_GM, "0.1", "* Alarm coeff for Gear Mesh"},
    {"COEFF_BANDALARM_BEARING", &BandAlarmCoefficients::COEFF_BANDALARM_BEARING, "0.05",
     "* Alarm coeff for bearing defect frequncies"},
};

} // namespace

QString AlarmConstantsFile()
{
    return ProgramFile(QStringLiteral("Constants.ini"));
}

// Each key yields two lines ended by CR LF, its comment and then its value: "COEFF_BANDALARM_1
// =0.8" for the first key, "COEFF_BANDALARM_2 = 0.5" for the second.
QByteArray DefaultConstantsBytes()
{
    QByteArray out = QByteArrayLiteral("[Coefficients]\r\n");
    bool first = true;
    for (const CoefficientKey &k : Keys) {
        out += QByteArray(k.comment) + "\r\n";
        // The first key has no blank after "=".
        out += QByteArray(k.name) + (first ? " =" : " = ") + k.defaultText + "\r\n";
        first = false;
    }
    return out;
}

bool WriteDefaultConstants(const QString &path)
{
    return WriteFileWhole(path, DefaultConstantsBytes(), FileUnderConstruction::Existing::Keep);
}

void LoadAlarmConstants()
{
    // Resetting first means that a failed load leaves the struct's initial values, not those of an
    // earlier load.
    AlarmConstants = BandAlarmCoefficients();
    const QString path = AlarmConstantsFile();
    if (!QFileInfo::exists(path))
        WriteDefaultConstants(path);
    // A file just written is read back like an existing one; if writing it failed, the load
    // decides what happens next.
    IniDocument document;
    if (!document.load(path))
        return;
    for (const CoefficientKey &k : Keys) {
        const QString text = ReadIniValue(document, Section, QLatin1String(k.name), QLatin1String(k.defaultText));
        AlarmConstants.*(k.field) = static_cast<float>(LeadingNumberValue(text));
    }
}

float BandCoefficientOf(qint16 kind)
{
    const BandAlarmCoefficients &c = AlarmConstants;
    switch (kind) {
    case 1: return c.COEFF_BANDALARM_1;
    case 2: return c.COEFF_BANDALARM_2;
    case 3: return c.COEFF_BANDALARM_3;
    case 4: return c.COEFF_BANDALARM_LOW;
    case 5:
    case 6: return c.COEFF_BANDALARM_LF;
    case 7: return c.COEFF_BANDALARM_RBP;
    case 8: return c.COEFF_BANDALARM_PP;
    case 9: return c.COEFF_BANDALARM_BELT;
    case 10: return c.COEFF_BANDALARM_GM;
    // Kind 0, negative kinds and those above 10 also land here, so a new kind without its own case
    // silently gets the bearing coefficient.
    default: return c.COEFF_BANDALARM_BEARING;
    }
}

// With 0.3 stored for kind 3, a level of 10 gives a band alarm of 3.
float BandAlarmCoefficient(qint16 kind, float level)
{
    return level * BandCoefficientOf(kind);
}
