#include "database/transferfile.h"

#include "common/messages.h"
#include "database/measurementcommon.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>

#include <functional>

namespace {

QString DeletedListPath(const QString &path)
{
    return path + QStringLiteral(".deleted");
}

QSet<qint64> DeletedRecords(const QString &path)
{
    QSet<qint64> ids;
    QFile f(DeletedListPath(path));
    if (!f.open(QIODevice::ReadOnly))
        return ids;
    while (!f.atEnd()) {
        bool ok = false;
        const qint64 id = QString::fromLatin1(f.readLine()).trimmed().toLongLong(&ok);
        if (ok)
            ids.insert(id);
    }
    return ids;
}

bool RememberDeleted(const QString &path, qint64 recordId)
{
    QSet<qint64> ids = DeletedRecords(path);
    ids.insert(recordId);
    QList<qint64> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    QSaveFile f(DeletedListPath(path));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (qint64 id : sorted)
        f.write(QByteArray::number(id) + '\n');
    return f.commit();
}

using RowFilter = std::function<bool(const MeasurementRow &)>;

// Rows of table Data that pass `filter`. On SQLite the statement's condition
// (with its bound values) narrows the rows first; Access rows are read whole.
std::optional<DbRows> TransferRows(const QString &path, const QString &sqliteWhere, const QVariantList &values,
                                   const RowFilter &filter, QString *error = nullptr)
{
    const TransferFileFormat format = DetectTransferFileFormat(path);
    DbRows rows;
    if (format == TransferFileFormat::Sqlite) {
        DbConnection db;
        if (!db.OpenSqlite(path, DbOpenMode::ReadOnly)) {
            if (error)
                *error = db.LastError().description;
            return std::nullopt;
        }
        QString sql = QStringLiteral("SELECT * FROM Data");
        if (!sqliteWhere.isEmpty())
            sql += QStringLiteral(" WHERE ") + sqliteWhere;
        sql += QStringLiteral(" ORDER BY RecordID");
        auto selected = db.Select(sql, values);
        if (!selected) {
            if (error)
                *error = db.LastError().description;
            return std::nullopt;
        }
        rows = std::move(*selected);
    } else if (format == TransferFileFormat::Access) {
        QString why;
        if (!ReadAccessTable(path, QStringLiteral("Data"), rows, why)) {
            if (error)
                *error = why;
            return std::nullopt;
        }
        const QSet<qint64> deleted = DeletedRecords(path);
        const int id = rows.ColumnIndex(QStringLiteral("RecordID"));
        if (!deleted.isEmpty() && id >= 0) {
            rows.rows.erase(std::remove_if(rows.rows.begin(), rows.rows.end(),
                                           [&](const QVector<QVariant> &r) {
                                               return deleted.contains(r.value(id).toLongLong());
                                           }),
                            rows.rows.end());
        }
    } else {
        if (error)
            *error = format == TransferFileFormat::Missing ? QStringLiteral("The file does not exist.")
                                                           : QStringLiteral("The file is not a transfer file.");
        return std::nullopt;
    }
    if (rows.ColumnIndex(QStringLiteral("RecordID")) < 0 || rows.ColumnIndex(QStringLiteral("FlagByte")) < 0) {
        if (error)
            *error = QStringLiteral("The file has no transfer table of the expected layout.");
        return std::nullopt;
    }
    if (filter) {
        DbRows kept;
        kept.columns = rows.columns;
        for (qsizetype r = 0; r < rows.Count(); ++r) {
            if (filter(MeasurementRow(rows, r)))
                kept.rows << rows.rows.at(r);
        }
        return kept;
    }
    return rows;
}

void CopyColumns(const MeasurementRow &row, MeasurementRecord &r)
{
    TakeIf(r.MeasDate, row.Double(QStringLiteral("MeasDate")));
    TakeIf(r.TransDate, row.Double(QStringLiteral("TransDate")));
    TakeIf(r.UnitCode, row.Long(QStringLiteral("UnitCode")));
    TakeIf(r.AverageCode, row.Long(QStringLiteral("AverageCode")));
    TakeIf(r.BC, row.Single(QStringLiteral("BC")));
    TakeIf(r.MeasSpeed, row.Single(QStringLiteral("MeasSpeed")));
    const auto blob = row.Bytes(QStringLiteral("Specdata"));
    if (blob)
        r.SpecData = *blob;
    else if (row.Raw(QStringLiteral("Specdata")).isValid())
        r.SpecData = QByteArray();
    TakeIf(r.NoLines, row.Long(QStringLiteral("NoLines")));
    TakeIf(r.BandWidth, row.Single(QStringLiteral("BandWidth")));
    TakeIf(r.ValuePeakMaxV, row.Single(QStringLiteral("ValuePeakMaxV")));
    TakeIf(r.FreqPeakMaxV, row.Single(QStringLiteral("FreqPeakMaxV")));
    TakeIf(r.TotalRMSD, row.Single(QStringLiteral("TotalRMSD")));
    TakeIf(r.TotalRMSV, row.Single(QStringLiteral("TotalRMSV")));
    TakeIf(r.TotalRMSA, row.Single(QStringLiteral("TotalRMSA")));
    TakeIf(r.TotalPeakD, row.Single(QStringLiteral("TotalPeakD")));
    TakeIf(r.TotalPeakV, row.Single(QStringLiteral("TotalPeakV")));
    TakeIf(r.TotalPeakA, row.Single(QStringLiteral("TotalPeakA")));
    TakeIf(r.Destination, row.Text(QStringLiteral("Destination")));
    TakeIf(r.Sensitivity, row.Single(QStringLiteral("Sensitivity")));
    TakeIf(r.Unit, row.Text(QStringLiteral("Unit")));
}

QString GeneralDateText(double serial)
{
    const QDateTime dt = SerialToDateTime(serial);
    const QLocale locale = QLocale::system();
    QString text = locale.toString(dt.date(), QLocale::ShortFormat);
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

} // namespace

TransferFileFormat DetectTransferFileFormat(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile())
        return TransferFileFormat::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return TransferFileFormat::Unknown;
    const QByteArray head = f.read(32);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3")))
        return TransferFileFormat::Sqlite;
    if (head.size() >= 19
        && (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") || head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB")))
        return TransferFileFormat::Access;
    return TransferFileFormat::Unknown;
}

bool FillTransferFileList(const QString &path, MeasurementList &list, QString *error, qint32 *skipped)
{
    const auto rows = TransferRows(path, QString(), {}, {}, error);
    if (!rows)
        return false;
    list = MeasurementList();
    list.Columns = {{GetMessageText(QStringLiteral("Date"), 279), 0, false},
                    {GetMessageText(QStringLiteral("Destination"), 597), 0, false}};
    qint32 passed = 0;
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        const MeasurementRow row(*rows, r);
        const auto kind = row.Long(QStringLiteral("FlagByte"));
        QString letter;
        qint32 icon = 0;
        switch (kind.value_or(-1)) {
        case TransferKind::Spectrum: letter = QStringLiteral("K"); icon = 20; break;
        case TransferKind::CoastDown: letter = QStringLiteral("R"); icon = 14; break;
        case TransferKind::NoteB: letter = QStringLiteral("B"); icon = 24; break;
        case TransferKind::NoteA: letter = QStringLiteral("A"); icon = 32; break;
        default: ++passed; continue;
        }
        MeasurementListItem item;
        item.Key = letter + QString::number(row.Long(QStringLiteral("RecordID")).value_or(0));
        item.Text = GeneralDateText(row.Double(QStringLiteral("MeasDate")).value_or(0.0));
        item.SubItems = QStringList{row.Text(QStringLiteral("Destination")).value_or(QStringLiteral(" "))};
        item.Icon = icon;
        list.Items << item;
    }
    if (skipped)
        *skipped = passed;
    if (rows->IsEmpty())
        return false;
    if (!list.Items.isEmpty())
        list.Selected = 0;
    return true;
}

bool FillRouteFileSummary(const QString &path, qint32 registerId, MeasurementList &list)
{
    if (path.trimmed().isEmpty())
        return false;
    list = MeasurementList();
    list.Columns = {{GetMessageText(QStringLiteral("Route name"), 482), 0, false},
                    {GetMessageText(QStringLiteral("Total"), 483), 0, false},
                    {GetMessageText(QStringLiteral("Measured"), 319), 0, false},
                    {QStringLiteral("DatabaseID"), 0, false}};
    const auto rows = TransferRows(path, QStringLiteral("FlagByte = 4"), {}, [](const MeasurementRow &row) {
        return row.Long(QStringLiteral("FlagByte")).value_or(-1) == TransferKind::RouteSpectrum;
    });
    if (!rows || rows->IsEmpty())
        return false;
    struct Route
    {
        QString name;
        qint64 database = 0;
        qint64 total = 0;
        qint32 count = 0;
    };
    QList<Route> routes;
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        const MeasurementRow row(*rows, r);
        const QString name = row.Text(QStringLiteral("Unit")).value_or(QString());
        const qint64 database = static_cast<qint64>(std::nearbyint(row.Double(QStringLiteral("Band1Val")).value_or(0)));
        const qint64 total = static_cast<qint64>(std::nearbyint(row.Double(QStringLiteral("Band2Val")).value_or(0)));
        auto it = std::find_if(routes.begin(), routes.end(), [&](const Route &x) {
            return x.name == name && x.database == database && x.total == total;
        });
        if (it == routes.end())
            routes << Route{name, database, total, 0};
    }
    // Rows are counted by route name and database, whatever their total.
    for (Route &route : routes) {
        for (qsizetype r = 0; r < rows->Count(); ++r) {
            const MeasurementRow row(*rows, r);
            if (row.Text(QStringLiteral("Unit")).value_or(QString()) == route.name
                && static_cast<qint64>(std::nearbyint(row.Double(QStringLiteral("Band1Val")).value_or(0))) == route.database)
                ++route.count;
        }
        MeasurementListItem item;
        item.Text = route.name;
        item.SubItems = QStringList{QString::number(route.total), QString::number(route.count),
                                    QString::number(route.database)};
        const bool ours = route.database == registerId;
        item.Icon = ours ? 2 : 39;
        item.Tag = ours ? QString() : QStringLiteral("X");
        list.Items << item;
    }
    list.Selected = 0;
    return true;
}

bool ExportMeasurementToFile(const QString &path, const MeasurementRecord &r)
{
    if (DetectTransferFileFormat(path) != TransferFileFormat::Sqlite)
        return false;
    DbConnection db;
    if (!db.OpenSqlite(path, DbOpenMode::ReadWrite) || !db.TableExists(QStringLiteral("Data")))
        return false;
    auto single = [](float v) { return std::isfinite(v) ? QVariant(double(v)) : QVariant(0.0); };
    DbValues values;
    if (r.FlagByte == TransferKind::Spectrum || r.FlagByte == TransferKind::CoastDown)
        values << qMakePair(QStringLiteral("FlagByte"), QVariant(r.FlagByte));
    values << qMakePair(QStringLiteral("MeasDate"), QVariant(r.MeasDate))
           << qMakePair(QStringLiteral("TransDate"), QVariant(r.TransDate))
           << qMakePair(QStringLiteral("UnitCode"), QVariant(r.UnitCode))
           << qMakePair(QStringLiteral("AverageCode"), QVariant(r.AverageCode))
           << qMakePair(QStringLiteral("BC"), single(r.BC))
           << qMakePair(QStringLiteral("MeasSpeed"), single(r.MeasSpeed))
           << qMakePair(QStringLiteral("Specdata"), r.SpecData.isEmpty() ? QVariant() : QVariant(r.SpecData))
           << qMakePair(QStringLiteral("NoLines"), QVariant(r.NoLines))
           << qMakePair(QStringLiteral("BandWidth"), single(r.BandWidth))
           << qMakePair(QStringLiteral("ValuePeakMaxV"), single(r.ValuePeakMaxV))
           << qMakePair(QStringLiteral("FreqPeakMaxV"), single(r.FreqPeakMaxV))
           << qMakePair(QStringLiteral("TotalRMSD"), single(r.TotalRMSD))
           << qMakePair(QStringLiteral("TotalRMSV"), single(r.TotalRMSV))
           << qMakePair(QStringLiteral("TotalRMSA"), single(r.TotalRMSA))
           << qMakePair(QStringLiteral("TotalPeakD"), single(r.TotalPeakD))
           << qMakePair(QStringLiteral("TotalPeakV"), single(r.TotalPeakV))
           << qMakePair(QStringLiteral("TotalPeakA"), single(r.TotalPeakA))
           << qMakePair(QStringLiteral("Destination"), QVariant(r.Destination))
           << qMakePair(QStringLiteral("Sensitivity"), single(r.Sensitivity))
           << qMakePair(QStringLiteral("Unit"), QVariant(r.Unit));
    return db.Insert(QStringLiteral("Data"), values);
}

bool ReadTransferFileRecord(qint32 recordId, const QString &path, MeasurementRecord &record)
{
    const auto rows = TransferRows(path, QStringLiteral("RecordID = ?"), {recordId}, [recordId](const MeasurementRow &row) {
        return row.Long(QStringLiteral("RecordID")).value_or(-1) == recordId;
    });
    if (!rows || rows->IsEmpty())
        return false;
    const MeasurementRow row(*rows, 0);
    const qint32 kind = row.Long(QStringLiteral("FlagByte")).value_or(-1);
    if (kind == TransferKind::Spectrum || kind == TransferKind::CoastDown || kind == TransferKind::TimeSignal)
        record.FlagByte = kind;
    CopyColumns(row, record);
    return true;
}

bool FindTransferFileTimeSignal(double measDate, const QString &path, MeasurementRecord &record)
{
    if (!std::isfinite(measDate))
        return false;
    const double second = 1.0 / 86400.0;
    const auto wholeSecond = [](double serial) { return std::nearbyint(serial * 86400.0); };
    const double target = wholeSecond(measDate);
    const auto rows = TransferRows(
        path, QStringLiteral("FlagByte = 81 AND MeasDate BETWEEN ? AND ?"), {measDate - second, measDate + second},
        [&](const MeasurementRow &row) {
            const auto d = row.Double(QStringLiteral("MeasDate"));
            return row.Long(QStringLiteral("FlagByte")).value_or(-1) == TransferKind::TimeSignal && d
                && wholeSecond(*d) == target;
        });
    if (!rows || rows->IsEmpty())
        return false;
    record.FlagByte = TransferKind::TimeSignal;
    CopyColumns(MeasurementRow(*rows, 0), record);
    return true;
}

bool DeleteTransferFileRecord(qint32 recordId, const QString &path)
{
    const TransferFileFormat format = DetectTransferFileFormat(path);
    if (format == TransferFileFormat::Sqlite) {
        DbConnection db;
        if (!db.OpenSqlite(path, DbOpenMode::ReadWrite))
            return false;
        qint64 changed = 0;
        return db.Execute(QStringLiteral("DELETE FROM Data WHERE RecordID = ?"), {recordId}, &changed) && changed == 1;
    }
    if (format == TransferFileFormat::Access) {
        MeasurementRecord probe;
        if (!ReadTransferFileRecord(recordId, path, probe))
            return false;
        return RememberDeleted(path, recordId);
    }
    return false;
}

QString TransferNoteText(const MeasurementRecord &record)
{
    const QByteArray &b = record.SpecData;
    QString text;
    text.reserve(b.size() / 2);
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        text += QChar(static_cast<char16_t>(uchar(b[i]) | (uchar(b[i + 1]) << 8)));
    return text;
}
