/*
 * Translates between a tree node's text key, its letter and number, the database table behind it
 * and the picture that shows it. All functions are pure lookups without shared state, and a value
 * they do not know gives a fallback or false. The letter cases must agree across them: the four
 * point letters share one table but have pictures of their own.
 */
#include "database/hierarchykeys.h"

QString MakeTreeNodeKey(QChar letter, qint32 key)
{
    // A negative key becomes 0, so the text holds digits only and can be parsed again: -5 with "M"
    // gives "M0".
    return QString(letter) + QString::number(key < 0 ? 0 : key);
}

bool ParseTreeNodeKey(const QString &nodeKey, QChar *letter, qint32 *key)
{
    if (nodeKey.isEmpty())
        return false;
    if (letter)
        *letter = nodeKey.at(0);
    const QString digits = nodeKey.mid(1);
    if (digits.isEmpty()) {
        if (key)
            *key = 0;
        return true;
    }
    // Checked by hand because toLongLong would also accept a sign or outer blanks, as in "M-5" or
    // "M 5".
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    // Read as 64 bits so that a number just too large, such as 2147483648, is seen and refused;
    // one beyond 64 bits clears `ok`.
    const qlonglong value = digits.toLongLong(&ok);
    if (!ok || value > 2147483647LL)
        return false;
    if (key)
        *key = static_cast<qint32>(value);
    return true;
}

int PointKindFromFlagKey(const QVariant &flagKey)
{
    if (flagKey.isNull() || !flagKey.isValid())
        return PointKind::Vibration;
    const QString text = flagKey.toString().trimmed();
    if (text == QLatin1String("1"))
        return PointKind::ManualEntry;
    if (text == QLatin1String("2"))
        return PointKind::Temperature;
    if (text == QLatin1String("3"))
        return PointKind::Speed;
    return PointKind::Vibration;
}

QChar PointKeyLetter(int pointKind)
{
    switch (pointKind) {
    case PointKind::ManualEntry:
        return QLatin1Char('H');
    case PointKind::Temperature:
        return QLatin1Char('T');
    case PointKind::Speed:
        return QLatin1Char('Z');
    default:
        return QLatin1Char('S');
    }
}

int PointPicture(int pointKind)
{
    switch (pointKind) {
    case PointKind::ManualEntry:
        return TreePicture::ManualEntryPoint;
    case PointKind::Temperature:
        return TreePicture::TemperaturePoint;
    case PointKind::Speed:
        return TreePicture::SpeedPoint;
    default:
        return TreePicture::VibrationPoint;
    }
}

int DirectionPicture(bool triaxial, int triaxialNo)
{
    // `triaxialNo` is used as passed, so the caller must keep it within 0 to 2.
    return triaxial ? TreePicture::TriaxialX + triaxialNo : TreePicture::Direction;
}

bool TreeLetterTable(QChar letter, QString *table, QString *keyColumn)
{
    QString t;
    QString k;
    switch (letter.unicode()) {
    case 'I':
        t = QStringLiteral("Plant");
        k = QStringLiteral("PlantID");
        break;
    case 'M':
        t = QStringLiteral("Machine");
        k = QStringLiteral("MachineID");
        break;
    case 'S':
    case 'H':
    case 'T':
    case 'Z':
        t = QStringLiteral("Point");
        k = QStringLiteral("PointID");
        break;
    case 'D':
        t = QStringLiteral("Direction");
        k = QStringLiteral("DirectionID");
        break;
    default:
        return false;
    }
    // Either output may be null. For an unknown letter both were left untouched by the return
    // above.
    if (table)
        *table = t;
    if (keyColumn)
        *keyColumn = k;
    return true;
}

int AlarmStatePicture(QChar letter, int state, int triaxialNo)
{
    if (state < 0 || state > 3)
        return 0;
    if (letter == QLatin1Char('D') && triaxialNo >= 0) {
        // Pictures of member 0, indexed by state. State 0 advances by one picture per member, the
        // others by three: member 2 shows 82 in state 0, but 85 + 3 * 2 = 91 in state 1.
        static const int offsets[4] = {80, 85, 84, 83};
        return state == 0 ? 80 + triaxialNo : offsets[state] + 3 * triaxialNo;
    }
    // Pictures by letter, indexed by state. The "D" row serves single directions, which arrive
    // with a negative `triaxialNo`; the "T" and "Z" rows show states 0 and 1 alike.
    static const struct
    {
        char letter;
        int pictures[4];
    } table[] = {{'I', {3, 43, 42, 41}},  {'M', {4, 46, 45, 44}},  {'S', {5, 49, 48, 47}}, {'H', {53, 56, 55, 54}},
                 {'T', {65, 65, 63, 64}}, {'Z', {70, 70, 68, 69}}, {'D', {6, 52, 51, 50}}};
    for (const auto &row : table) {
        if (letter == QLatin1Char(row.letter))
            return row.pictures[state];
    }
    return 0;
}
