/*
 * Turns a CSV table of bearing data into checked records, and such records into a new library
 * file. The reader takes the first non-blank line as the header, finds its fields by column name,
 * and passes a row on once its numbers read and CheckBearingGeometry accepts it. The builder
 * computes the stored factors from the geometry; the factors read from the table do not enter the
 * library. It stops at the first failed write and removes the file.
 */
#include "machine/bearingfacts.h"

#include "machine/bearinggeometry.h"
#include "database/bearinglibrary.h"

#include <QFile>
#include <QIODevice>
#include <QMap>

namespace {
// Splits one CSV line; a quoted field may hold commas and doubled quotes.
QStringList splitCsvLine(const QString &line)
{
    // A doubled quote inside quotes gives one quote character, and a comma there is plain text:
    // "6205, open",ball splits into two fields. A quote left open takes in the rest of the line.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    // The last field has no comma after it, so it is added here; a trailing comma therefore yields
    // an empty last field.
    fields << field;
    return fields;
}

// Names are lower case because the header is lowered before the lookup. Column order in the table
// is free, and extra columns are ignored.
const QStringList kColumns = {
    QStringLiteral("designation"),      QStringLiteral("type"),
    QStringLiteral("elements"),         QStringLiteral("element_diameter_mm"),
    QStringLiteral("pitch_diameter_mm"), QStringLiteral("contact_angle_deg"),
    QStringLiteral("bpfo"),             QStringLiteral("bpfi"),
    QStringLiteral("bsf"),              QStringLiteral("ftf"),
    QStringLiteral("factors_origin"),   QStringLiteral("source"),
};
} // namespace

QString BearingFact::Manufacturer() const
{
    const QString t = Designation.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

QString BearingFact::Model() const
{
    const QString t = Designation.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    // "ABC 6205 C3" gives "ABC" as maker and "6205 C3" as model. A designation without a blank
    // serves as both.
    return blank < 0 ? t : t.mid(blank + 1).trimmed();
}

BearingFactsResult ReadBearingFacts(QIODevice &device)
{
    BearingFactsResult result;
    const QString text = QString::fromUtf8(device.readAll());
    // Lines are cut before quotes are looked at, so a quoted field cannot hold a line break.
    const QStringList lines = text.split(QLatin1Char('\n'));
    QMap<QString, qsizetype> column;
    int lineNumber = 0;
    for (QString line : lines) {
        // Counted before blank lines are skipped, so warnings give the position in the file.
        ++lineNumber;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = splitCsvLine(line);
        if (column.isEmpty()) {
            for (qsizetype i = 0; i < fields.size(); ++i)
                column.insert(fields.at(i).trimmed().toLower(), i);
            for (const QString &c : kColumns) {
                if (!column.contains(c)) {
                    // Without a complete header no row can be read, so the result is this one
                    // warning and no facts.
                    result.Warnings << QStringLiteral("line %1: column %2 missing").arg(lineNumber).arg(c);
                    return result;
                }
            }
            continue;
        }
        // Stays false once anything fails; number() goes on reading but cannot set it back to
        // true. An empty field does not read as a number.
        bool ok = fields.size() >= kColumns.size();
        auto number = [&](const char *name) {
            bool good = false;
            const double v = fields.value(column.value(QString::fromLatin1(name))).trimmed().toDouble(&good);
            ok = ok && good;
            return v;
        };
        BearingFact f;
        f.Designation = fields.value(column.value(QStringLiteral("designation"))).trimmed();
        f.Type = fields.value(column.value(QStringLiteral("type"))).trimmed();
        f.Elements = number("elements");
        f.ElementDiameterMm = number("element_diameter_mm");
        f.PitchDiameterMm = number("pitch_diameter_mm");
        f.ContactAngleDeg = number("contact_angle_deg");
        f.BPFO = number("bpfo");
        f.BPFI = number("bpfi");
        f.BSF = number("bsf");
        f.FTF = number("ftf");
        f.FactorsOrigin = fields.value(column.value(QStringLiteral("factors_origin")));
        f.Source = fields.value(column.value(QStringLiteral("source")));
        if (!ok || f.Designation.isEmpty()) {
            result.Warnings << QStringLiteral("line %1: a value does not read").arg(lineNumber);
            continue;
        }
        // A pitch diameter of 0 or less becomes ratio 0, which the check refuses, so nothing is
        // divided by zero.
        const double ratio = f.PitchDiameterMm > 0.0 ? f.ElementDiameterMm / f.PitchDiameterMm : 0.0;
        const QString why = CheckBearingGeometry(ratio, f.Elements, f.ContactAngleDeg);
        if (!why.isEmpty()) {
            result.Warnings << QStringLiteral("line %1: %2").arg(lineNumber).arg(why);
            continue;
        }
        result.Facts << f;
    }
    return result;
}

bool BuildBearingLibrary(const QList<BearingFact> &facts, const QString &path, QString *error)
{
    // Returns before the removal below, so a file that already stood at this path is not deleted.
    if (!BearingLibrary::Create(path, error))
        return false;
    bool ok = true;
    {
        // The library lives in this inner block so that its connection is closed before the file
        // is removed; Windows does not delete a file that is still open.
        BearingLibrary library;
        ok = library.Open(path) == BearingLibraryOpen::Opened;
        QMap<QString, ManufacturerRecord> makers;
        for (const BearingFact &f : facts) {
            if (!ok)
                break;
            const QString maker = f.Manufacturer();
            // Each maker gets one row, at its first fact; later facts take the key from this map.
            if (!makers.contains(maker)) {
                ManufacturerRecord m;
                m.MANUFACTUR = maker;
                m.ReadOnly = true;
                ok = library.AddManufacturer(maker, &m.ManufactID, true) == BearingLibraryWrite::Done;
                makers.insert(maker, m);
            }
            const BearingFactors k = BearingFactorsFromGeometry(
                f.ElementDiameterMm / f.PitchDiameterMm, float(f.Elements), DegreesToRadians(f.ContactAngleDeg));
            ok = ok && library.AddBearingModel(makers.value(maker), f.Model(), k.BPFO, k.BPFI, k.FTF, k.BSF, true)
                           == BearingLibraryWrite::Done;
        }
        if (!ok && error)
            *error = library.LastError();
    }
    if (!ok)
        QFile::remove(path);
    return ok;
}
