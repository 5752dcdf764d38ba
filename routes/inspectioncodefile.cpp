/*
 * Builds, writes and reads the list of inspection codes as an INI text. Writer and reader agree on
 * section names through Format2 and on the number of codes through InspectionCodeCount. Writing
 * puts out a section for each code, even one without text, and reading returns as many texts,
 * whatever the input held.
 */
#include "routes/inspectioncodefile.h"

#include "common/atomicfile.h"
#include "common/ini.h"
#include "common/rtf.h"
#include "database/inspectioncodes.h"

namespace {

// The reader keeps this many characters of each value.
constexpr int kValueLength = 38;

QByteArray Windows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        // Plain ASCII goes through unchanged and the rest is looked up. A result of 0 is written
        // as "?", so no zero byte gets into the file.
        const quint8 b = c.unicode() < 128 ? quint8(c.unicode()) : CharToWindows1252(c);
        bytes.append(b == 0 ? '?' : char(b));
    }
    return bytes;
}

} // namespace

QString Format2(int number)
{
    const QString text = QString::number(number);
    // Only a text of one character is padded: 7 gives "07", 64 stays "64".
    return text.size() == 1 ? QStringLiteral("0") + text : text;
}

QByteArray InspectionCodeFileBytes(const QStringList &texts)
{
    QStringList lines{QStringLiteral("[Header]"), QStringLiteral("FileType = ICS"),
                      QStringLiteral("* Orvanta - Inspection code list"), QStringLiteral("Records = 64")};
    for (int n = 1; n <= InspectionCodeCount; ++n) {
        lines << QStringLiteral("[IC") + Format2(n) + QLatin1Char(']');
        // Code n is at index n - 1. Texts beyond the last code are not written.
        lines << QStringLiteral("String = ") + (n <= texts.size() ? texts.at(n - 1).trimmed() : QString());
    }
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Windows1252(line) + QByteArrayLiteral("\r\n");
    return bytes;
}

bool WriteInspectionCodeFile(const QString &path, const QStringList &texts, QString *reason)
{
    return WriteFileWhole(path, InspectionCodeFileBytes(texts), FileUnderConstruction::Existing::Replace, reason,
                          FileUnderConstruction::Access::User);
}

InspectionCodeFile ReadInspectionCodeFile(const QByteArray &bytes)
{
    const IniDocument document = IniDocument::fromBytes(bytes);
    auto value = [&document](const QString &section, const QString &key, const QString &fallback) {
        // Cut first and trimmed afterwards, so leading blanks that are still there count towards
        // the 38 characters.
        return ReadIniValue(document, section, key, fallback).left(kValueLength).trimmed();
    };
    InspectionCodeFile file;
    const QString type = value(QStringLiteral("Header"), QStringLiteral("FileType"), QStringLiteral("0"));
    bool isNumber = false;
    const int records = value(QStringLiteral("Header"), QStringLiteral("Records"), QStringLiteral("0")).toInt(&isNumber);
    // The fallback "0" makes a missing type or count fail this test.
    file.Valid = type.compare(QLatin1String("ICS"), Qt::CaseInsensitive) == 0 && isNumber && records == InspectionCodeCount;
    // Runs for an invalid file too, so callers must look at Valid before using the texts. These
    // are cut but, unlike the header values, not trimmed after the cut.
    for (int n = 1; n <= InspectionCodeCount; ++n)
        file.Texts << ReadIniValue(document, QStringLiteral("IC") + Format2(n), QStringLiteral("String"), QString())
                          .left(kValueLength);
    return file;
}
