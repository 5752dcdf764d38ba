#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The band alarm coefficients of the diagnosis: the level of a defect row is
// its kind's coefficient times the direction's overall level. They live in
// "Constants.ini" in the program folder, section "Coefficients", which the
// program writes with the defaults when it is missing and never rewrites.
struct BandAlarmCoefficients
{
    float COEFF_BANDALARM_1 = 0.8f;
    float COEFF_BANDALARM_2 = 0.5f;
    float COEFF_BANDALARM_3 = 0.3f;
    float COEFF_BANDALARM_LOW = 0.1f;
    float COEFF_BANDALARM_LF = 0.1f;
    float COEFF_BANDALARM_RBP = 0.1f;
    float COEFF_BANDALARM_PP = 0.1f;
    float COEFF_BANDALARM_BELT = 0.2f;
    float COEFF_BANDALARM_GM = 0.1f;
    float COEFF_BANDALARM_BEARING = 0.05f;
};

// The coefficients in force, as LoadAlarmConstants last read them (the
// defaults until then).
inline BandAlarmCoefficients AlarmConstants;

// Full path of "Constants.ini" in the program folder.
QString AlarmConstantsFile();

// The 21 lines of the default file, each ended by CR LF.
QByteArray DefaultConstantsBytes();

// Writes the default file at `path` when no file is there (built under a
// temporary name and renamed, so a file found is complete). False when it
// could not be written or a file appeared meanwhile.
bool WriteDefaultConstants(const QString &path);

// Sets the defaults, writes the file when it is missing, then reads each key
// of section "Coefficients" (the default text when the key is missing) and
// keeps the number the value begins with ("." the decimal point; "0,5" gives
// 0, an empty value 0, "0.4 (remark)" 0.4). A file that cannot be written or
// read leaves the defaults.
void LoadAlarmConstants();

// `level` x the coefficient of `kind`: 1, 2, 3 the shaft-speed keys, 4 LOW,
// 5 and 6 LF, 7 RBP, 8 PP, 9 BELT, 10 GM, every other kind BEARING.
float BandAlarmCoefficient(qint16 kind, float level);
// The coefficient alone.
float BandCoefficientOf(qint16 kind);
