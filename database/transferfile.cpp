#include "database/transferfile.h"

#include "common/formats.h"

#include "common/messages.h"
#include "database/measurementcommon.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <limits>
#include <tuple>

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

// A table Data whose columns are these is one we can read and write.
bool HasTransferLayout(const QStringList &columns)
{
    return columns.contains(QStringLiteral("RecordID"), Qt::CaseInsensitive)
        && columns.contains(QStringLiteral("FlagByte"), Qt::CaseInsensitive);
}

QString NotTransferLayout()
{
    return GetMessageText(QStringLiteral("The file is not laid out as a transfer file."), 14429);
}

// Why records imported from an SQLite file could not be removed from it (it
// holds triggers, which would run their own statements, or its Data is a
// view); empty when they can.
QString WhyNotRemovable(DbConnection &db)
{
    const auto triggers =
        db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"));
    if (!triggers)
        return db.LastError().description;
    if (triggers->toLongLong() != 0)
        return GetMessageText(QStringLiteral("The file runs changes of its own when its records change: they could not be removed once imported."), 14430);
    const auto kind = db.SelectValue(
        QStringLiteral("SELECT type FROM sqlite_master WHERE name = 'Data' COLLATE NOCASE AND type <> 'index'"));
    if (kind && kind->toString() == QStringLiteral("view"))
        return GetMessageText(QStringLiteral("Its measurements are not kept as records of their own: they could not be removed once imported."), 14431);
    return QString();
}

// Rows of an Access file's table Data the options select, from the table
// read whole: those the ".deleted" list names are left out.
DbRows AccessRowsSelected(const DbRows &all, const QSet<qint64> &deleted, const TransferFileOptions &options)
{
    const bool dated = options.MeasDateFrom && options.MeasDateTo;
    DbRows rows;
    rows.columns = all.columns;
    const int id = all.ColumnIndex(QStringLiteral("RecordID"));
    const int date = all.ColumnIndex(QStringLiteral("MeasDate"));
    const auto wanted = [&](const QVector<QVariant> &r) {
        if (id >= 0 && deleted.contains(r.value(id).toLongLong()))
            return false;
        if (options.RecordID && (id < 0 || r.value(id).isNull() || r.value(id).toLongLong() != *options.RecordID))
            return false;
        if (dated) {
            bool ok = false;
            const double d = date >= 0 && !r.value(date).isNull() ? r.value(date).toDouble(&ok) : 0.0;
            return ok && d >= *options.MeasDateFrom && d <= *options.MeasDateTo;
        }
        return true;
    };
    for (const QVector<QVariant> &r : all.rows) {
        if (wanted(r))
            rows.rows << r;
    }
    if (id >= 0) {
        std::stable_sort(rows.rows.begin(), rows.rows.end(), [id](const QVector<QVariant> &a, const QVector<QVariant> &b) {
            return a.value(id).toLongLong() < b.value(id).toLongLong();
        });
    }
    return rows;
}

// The rows of table Data of an open SQLite file that the options select, in
// RecordID order; the statement's bound condition selects.
std::optional<DbRows> SqliteRowsSelected(DbConnection &db, const TransferFileOptions &options, QString &why)
{
    if (options.RefuseUnwritable) {
        why = WhyNotRemovable(db);
        if (!why.isEmpty())
            return std::nullopt;
    }
    QStringList where;
    QVariantList values;
    if (options.RecordID) {
        where << QStringLiteral("RecordID = ?");
        values << *options.RecordID;
    }
    if (options.MeasDateFrom && options.MeasDateTo) {
        where << QStringLiteral("MeasDate BETWEEN ? AND ?");
        values << *options.MeasDateFrom << *options.MeasDateTo;
    }
    QString columnList = QStringLiteral("*");
    if (!options.Columns.isEmpty()) {
        // Only columns the table has, named as the table names them.
        const QStringList present = db.TableColumns(QStringLiteral("Data"));
        QStringList wanted;
        for (const QString &column : present) {
            if (column.compare(QStringLiteral("RecordID"), Qt::CaseInsensitive) == 0
                || column.compare(QStringLiteral("FlagByte"), Qt::CaseInsensitive) == 0
                || options.Columns.contains(column, Qt::CaseInsensitive))
                wanted << QLatin1Char('"') + QString(column).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        }
        if (!wanted.isEmpty())
            columnList = wanted.join(QStringLiteral(", "));
    }
    QString sql = QStringLiteral("SELECT %1 FROM Data").arg(columnList);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY RecordID");
    // Columns read by position straight from the engine (a file of many
    // thousand records is listed whole).
    auto selected = MeasurementSelect(db, sql, values);
    if (!selected) {
        why = db.LastError().description;
        return std::nullopt;
    }
    return selected;
}

// Warns of a stored-values blob shorter than its NoLines says; the record is kept.
void CheckStoredValues(const MeasurementRow &row, qint32 recordId, qint32 kind, DecodeReport &report)
{
    qint64 valueBytes = 0;
    if (kind == TransferKind::Spectrum || kind == TransferKind::TimeSignal || kind == TransferKind::Envelope)
        valueBytes = 4;
    else if (kind == TransferKind::CoastDown)
        valueBytes = 12;
    const auto noLines = row.Long(QStringLiteral("NoLines"));
    if (valueBytes == 0 || !noLines)
        return;
    if (*noLines < 0 || *noLines > MaxStoredValues) {
        report.Warn(-1, recordId, QStringLiteral("Record %1 claims %2 values.").arg(recordId).arg(*noLines));
        return;
    }
    const qint64 held = row.Bytes(QStringLiteral("Specdata")).value_or(QByteArray()).size() / valueBytes;
    if (held < *noLines)
        report.Warn(-1, recordId,
                    QStringLiteral("Record %1 holds %2 of its %3 values; the others are read as 0.")
                        .arg(recordId)
                        .arg(held)
                        .arg(*noLines));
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

} // namespace

// The list's date text: the short date of the locale and, when there is one,
// the time to the second.
QString GeneralDateText(double serial)
{
    const SerialDaySplit split = SplitDaySerial(serial);
    static QDate lastDay;
    static QString lastText;
    if (split.Day != lastDay) {
        lastText = QLocale::system().toString(split.Day, QLocale::ShortFormat);
        lastDay = split.Day;
    }
    if (split.Milliseconds == 0)
        return lastText;
    return lastText + QLatin1Char(' ') + LongTimeText(QTime::fromMSecsSinceStartOfDay(split.Milliseconds / 1000 * 1000));
}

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

namespace {

// Decodes the rows selected from a transfer file (nullopt: refused, `why`).
DecodeResult<TransferFileRecord> DecodeRows(const std::optional<DbRows> &rows, const QString &why,
                                            const TransferFileOptions &options)
{
    DecodeResult<TransferFileRecord> result;
    if (!rows) {
        result.Refuse(why.isEmpty() ? GetMessageText(QStringLiteral("The file cannot be read."), 14781) : why);
        return result;
    }
    if (!HasTransferLayout(rows->columns)) {
        result.Refuse(NotTransferLayout());
        return result;
    }
    const MeasurementColumns columns(*rows);
    const qint64 total = rows->Count();
    if (!result.Step(options, 0, total))
        return result;
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        const MeasurementRow row(*rows, r, &columns);
        ++result.RecordsRead;
        const auto id = row.Long(QStringLiteral("RecordID"));
        const auto kind = row.Long(QStringLiteral("FlagByte"));
        if (!id) {
            result.Skip(-1, -1, QStringLiteral("A row without a record number is left out."));
        } else if (!kind) {
            result.Skip(-1, *id, QStringLiteral("Record %1 has no kind and is left out.").arg(*id));
        } else if (!options.Kinds.isEmpty() && !options.Kinds.contains(*kind)) {
            result.Skip(-1, *id);
        } else {
            TransferFileRecord record;
            record.RecordID = *id;
            record.Kind = *kind;
            record.Measurement = options.Defaults;
            CopyColumns(row, record.Measurement);
            TakeIf(record.Band1Val, row.Double(QStringLiteral("Band1Val")));
            TakeIf(record.Band2Val, row.Double(QStringLiteral("Band2Val")));
            TakeIf(record.Band3Val, row.Double(QStringLiteral("Band3Val")));
            CheckStoredValues(row, *id, *kind, result);
            result.Records << std::move(record);
        }
        if (!result.Step(options, r + 1, total))
            return result;
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------- the held file

struct TransferFileHandle::Held
{
    QString path;
    TransferFileFormat format = TransferFileFormat::Missing;
    // The file as it was last read: the size and time of change of the file
    // and of its write-ahead log (where another connection writes while this
    // one holds the file in that journal).
    struct Mark
    {
        qint64 size = -1, logSize = -1;
        QDateTime modified, logModified;
        bool operator==(const Mark &) const = default;
    } mark;
    AccessReadWait waiting;
    // SQLite: one connection, kept open.
    std::unique_ptr<DbConnection> db;
    bool writable = false;
    // The move to the write-ahead log was tried (it is tried once).
    bool logTried = false;
    // Whether records can be removed, as found at this schema version.
    std::optional<qint64> checkedSchema;
    QString notRemovable;
    // The time signals' keys, dates and destinations from the listing on, by
    // the whole second of their date (the search needs no query).
    struct Entry
    {
        qint32 id = 0;
        double date = 0;
        QString destination;
    };
    QHash<qint64, QVector<Entry>> signalsBySecond;
    QHash<qint32, qint64> secondOfSignal;
    bool indexed = false;
    // Access: the table read whole, and the rows its ".deleted" list names.
    std::optional<DbRows> all;
    QSet<qint64> deleted;

    ~Held() { Release(); }

    static qint64 WholeSecond(double serial) { return static_cast<qint64>(std::nearbyint(serial * 86400.0)); }

    Mark Current() const
    {
        const QFileInfo info(path), log(path + QStringLiteral("-wal"));
        Mark m;
        if (info.isFile()) {
            m.size = info.size();
            m.modified = info.lastModified();
        }
        if (log.isFile()) {
            m.logSize = log.size();
            m.logModified = log.lastModified();
        }
        return m;
    }
    bool Changed() const { return mark.size < 0 || !(Current() == mark); }
    void Stamp() { mark = Current(); }
    // Gives up the connection. A file in the write-ahead log (moved there by
    // this handle, or left there by a program that ended before it could
    // move it back) is checkpointed and returned to the rollback journal,
    // with full synchronisation, so that it is the same single file it was;
    // while another connection holds it open it stays in the log (the try
    // does not wait for it), which SQLite reads and settles at the next
    // opening.
    void Release()
    {
        if (db && writable) {
            const auto mode = db->SelectValue(QStringLiteral("PRAGMA journal_mode"));
            if (mode && mode->toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0) {
                db->SetBusyTimeout(0);
                db->Execute(QStringLiteral("PRAGMA synchronous = FULL"));
                db->SelectValue(QStringLiteral("PRAGMA journal_mode = DELETE"));
            }
        }
        db.reset();
        writable = false;
        logTried = false;
        checkedSchema.reset();
        notRemovable.clear();
    }
    // Forgets what was read when the file changed on disk (or `always`).
    void Refresh(bool always)
    {
        if (!always && mark.size >= 0 && !Changed())
            return;
        Release();
        signalsBySecond.clear();
        secondOfSignal.clear();
        indexed = false;
        all.reset();
        deleted.clear();
        format = DetectTransferFileFormat(path);
        Stamp();
    }
    DbConnection *Sqlite(QString &why)
    {
        if (db)
            return db.get();
        auto connection = std::make_unique<DbConnection>();
        writable = connection->OpenSqlite(path, DbOpenMode::ReadWrite);
        if (!writable && !connection->OpenSqlite(path, DbOpenMode::ReadOnly)) {
            why = connection->LastError().description;
            return nullptr;
        }
        // A file from elsewhere runs none of its own code while it is read
        // or written; a small page cache serves a file of large rows read once.
        connection->Execute(QStringLiteral("PRAGMA trusted_schema = OFF"));
        connection->Execute(QStringLiteral("PRAGMA cache_size = -2000"));
        // A removed record's overflow pages are freed without being written
        // over first: the record is in the measurement database by then, and
        // zeroing its pages would double the one write a transfer makes.
        connection->Execute(QStringLiteral("PRAGMA secure_delete = FAST"));
        db = std::move(connection);
        return db.get();
    }
    // Before the first removal: the file is held in the write-ahead log with
    // normal synchronisation, so that a removal is one append to the log and
    // no wait for the disk (the log is synchronised at each checkpoint).
    // A removal that has returned survives the end of this program at any
    // moment (the log is in the system's hands); a power cut can take back
    // the removals since the last checkpoint, never leave the file damaged.
    // A file whose folder cannot take the log stays in its rollback journal.
    void HoldInLog()
    {
        if (logTried)
            return;
        logTried = true;
        // Tried without waiting: a file another program is using stays as it is.
        const int timeout = db->BusyTimeout();
        db->SetBusyTimeout(0);
        const auto mode = db->SelectValue(QStringLiteral("PRAGMA journal_mode = WAL"));
        db->SetBusyTimeout(timeout);
        db->ClearError();
        if (mode && mode->toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0)
            db->Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    // Why records cannot be removed from the open SQLite file (empty: they
    // can), looked at again only when its schema changed.
    QString WhyNotRemovableNow()
    {
        const auto version = MeasurementSelect(*db, QStringLiteral("PRAGMA schema_version"));
        if (!version || version->IsEmpty())
            return db->LastError().description;
        const qint64 v = version->rows.constFirst().value(0).toLongLong();
        if (checkedSchema != v) {
            notRemovable = WhyNotRemovable(*db);
            if (notRemovable.isEmpty() && !HasTransferLayout(db->TableColumns(QStringLiteral("Data"))))
                notRemovable = NotTransferLayout();
            checkedSchema = v;
        }
        return notRemovable;
    }
    bool ReadAccess(QString &why, const AccessReadWait &wait)
    {
        if (all)
            return true;
        DbRows rows;
        if (!ReadAccessTable(path, QStringLiteral("Data"), rows, why, wait ? wait : waiting))
            return false;
        all = std::move(rows);
        deleted = DeletedRecords(path);
        return true;
    }
    std::optional<DbRows> Selected(const TransferFileOptions &options, QString &why)
    {
        Refresh(false);
        switch (format) {
        case TransferFileFormat::Sqlite:
            if (DbConnection *connection = Sqlite(why))
                return SqliteRowsSelected(*connection, options, why);
            return std::nullopt;
        case TransferFileFormat::Access:
            if (!ReadAccess(why, options.Waiting))
                return std::nullopt;
            return AccessRowsSelected(*all, deleted, options);
        case TransferFileFormat::Missing: why = GetMessageText(QStringLiteral("The file does not exist."), 14359); return std::nullopt;
        case TransferFileFormat::Unknown: break;
        }
        why = GetMessageText(QStringLiteral("The file is not a transfer file."), 14361);
        return std::nullopt;
    }
    DecodeResult<TransferFileRecord> Decode(const TransferFileOptions &options)
    {
        QString why;
        const auto rows = Selected(options, why);
        return DecodeRows(rows, why, options);
    }
    // The time signals among the rows listed.
    void Index(const DecodeResult<TransferFileRecord> &decoded)
    {
        signalsBySecond.clear();
        secondOfSignal.clear();
        for (const TransferFileRecord &r : decoded.Records) {
            if (r.Kind != TransferKind::TimeSignal || !std::isfinite(r.Measurement.MeasDate))
                continue;
            const qint64 second = WholeSecond(r.Measurement.MeasDate);
            signalsBySecond[second] << Entry{r.RecordID, r.Measurement.MeasDate, r.Measurement.Destination};
            secondOfSignal.insert(r.RecordID, second);
        }
        indexed = !decoded.IsRefused();
    }
    // A removed record is no longer a time signal to find.
    void Forget(qint32 recordId)
    {
        const auto second = secondOfSignal.constFind(recordId);
        if (second == secondOfSignal.constEnd())
            return;
        QVector<Entry> &list = signalsBySecond[*second];
        list.erase(std::remove_if(list.begin(), list.end(), [recordId](const Entry &e) { return e.id == recordId; }),
                   list.end());
        secondOfSignal.erase(second);
    }
};

namespace {

TransferFileOptions ListingOptions()
{
    TransferFileOptions options;
    options.Defaults.Destination = QStringLiteral(" "); // shown for a null Destination
    // The blobs are not needed to list the records.
    options.Columns = {QStringLiteral("MeasDate"), QStringLiteral("Destination")};
    return options;
}

bool ListedKind(qint32 kind)
{
    return kind == TransferKind::Spectrum || kind == TransferKind::CoastDown || kind == TransferKind::NoteB
        || kind == TransferKind::NoteA;
}

} // namespace

TransferFileHandle::TransferFileHandle(const QString &path) : d(std::make_unique<Held>())
{
    d->path = path;
}

TransferFileHandle::~TransferFileHandle() = default;

const QString &TransferFileHandle::Path() const
{
    return d->path;
}

bool TransferFileHandle::Fill(MeasurementList &list, DecodeReport *report, const AccessReadWait &waiting)
{
    d->waiting = waiting;
    d->Refresh(true);
    TransferFileOptions options = ListingOptions();
    options.RefuseUnwritable = true;
    DecodeResult<TransferFileRecord> decoded = d->Decode(options);
    d->waiting = nullptr;
    d->Index(decoded);
    if (report) {
        *report = decoded;
        for (const TransferFileRecord &record : decoded.Records)
            report->RecordsSkipped += ListedKind(record.Kind) ? 0 : 1;
    }
    if (decoded.IsRefused()) {
        d->Refresh(true);
        return false;
    }
    list = MeasurementList();
    list.Columns = {{GetMessageText(QStringLiteral("Date"), 279), 0, false},
                    {GetMessageText(QStringLiteral("Destination"), 597), 0, false}};
    list.Items.reserve(decoded.Records.size());
    for (const TransferFileRecord &record : decoded.Records) {
        QString letter;
        switch (record.Kind) {
        case TransferKind::Spectrum: letter = QStringLiteral("K"); break;
        case TransferKind::CoastDown: letter = QStringLiteral("R"); break;
        case TransferKind::NoteB: letter = QStringLiteral("B"); break;
        case TransferKind::NoteA: letter = QStringLiteral("A"); break;
        default: continue;
        }
        const qint32 icon = TransferRecordPicture(record.Kind);
        MeasurementListItem item;
        item.Key = letter + QString::number(record.RecordID);
        item.Text = GeneralDateText(record.Measurement.MeasDate);
        item.SubItems = QStringList{record.Measurement.Destination};
        item.Icon = icon;
        list.Items << std::move(item);
    }
    if (decoded.RecordsRead == 0)
        return false;
    if (!list.Items.isEmpty())
        list.Selected = 0;
    return true;
}

DecodeResult<TransferFileRecord> TransferFileHandle::Decode(const TransferFileOptions &options)
{
    return d->Decode(options);
}

bool TransferFileHandle::Read(qint32 recordId, MeasurementRecord &record)
{
    TransferFileOptions options;
    options.RecordID = recordId;
    options.Defaults = record;
    const auto decoded = d->Decode(options);
    if (decoded.Records.isEmpty())
        return false;
    const TransferFileRecord &found = decoded.Records.constFirst();
    record = found.Measurement;
    if (found.Kind == TransferKind::Spectrum || found.Kind == TransferKind::CoastDown
        || found.Kind == TransferKind::TimeSignal)
        record.FlagByte = found.Kind;
    return true;
}

bool TransferFileHandle::FindTimeSignal(double measDate, MeasurementRecord &record, qint32 spectrumRecordId)
{
    if (!std::isfinite(measDate))
        return false;
    const double second = 1.0 / 86400.0;
    const qint64 wanted = Held::WholeSecond(measDate);
    // The time signals of that second: from the rows held since the listing
    // (an SQLite file), or selected from the table read whole (Access).
    d->Refresh(false);
    QVector<Held::Entry> candidates;
    if (d->format == TransferFileFormat::Sqlite) {
        if (!d->indexed)
            d->Index(d->Decode(ListingOptions()));
        candidates = d->signalsBySecond.value(wanted);
    } else {
        TransferFileOptions options = ListingOptions();
        options.Kinds = {TransferKind::TimeSignal};
        options.MeasDateFrom = measDate - second;
        options.MeasDateTo = measDate + second;
        options.Defaults.Destination.clear();
        for (const TransferFileRecord &r : d->Decode(options).Records) {
            if (Held::WholeSecond(r.Measurement.MeasDate) == wanted)
                candidates << Held::Entry{r.RecordID, r.Measurement.MeasDate, r.Measurement.Destination};
        }
    }
    // Rank: same Destination first, then following records by distance, then
    // preceding ones by distance.
    const auto rank = [&](const Held::Entry &e) {
        const bool sameDestination = e.destination == record.Destination;
        const qint64 distance = qint64(e.id) - spectrumRecordId;
        return std::make_tuple(sameDestination ? 0 : 1, distance > 0 ? 0 : 1, distance > 0 ? distance : -distance);
    };
    const Held::Entry *best = nullptr;
    for (const Held::Entry &e : candidates) {
        if (best == nullptr || rank(e) < rank(*best))
            best = &e;
    }
    if (best == nullptr)
        return false;
    MeasurementRecord found = record;
    if (!Read(best->id, found))
        return false;
    record = found;
    record.FlagByte = TransferKind::TimeSignal;
    return true;
}

bool TransferFileHandle::Delete(qint32 recordId, QString *reason)
{
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    d->Refresh(false);
    if (d->format == TransferFileFormat::Sqlite) {
        QString why;
        DbConnection *db = d->Sqlite(why);
        if (db == nullptr)
            return refuse(why);
        if (!d->writable)
            return refuse(GetMessageText(QStringLiteral("The file cannot be written."), 14684));
        if (const QString notRemovable = d->WhyNotRemovableNow(); !notRemovable.isEmpty())
            return refuse(notRemovable);
        d->HoldInLog();
        qint64 changed = 0;
        const bool removed =
            MeasurementExecute(*db, QStringLiteral("DELETE FROM Data WHERE RecordID = ?"), {recordId}, &changed);
        // What this handle wrote is no change from elsewhere.
        d->Stamp();
        if (!removed)
            return refuse(db->LastError().description);
        if (changed != 1)
            return refuse(GetMessageText(QStringLiteral("Record %1 is not in the file."), 14685).arg(recordId));
        d->Forget(recordId);
        return true;
    }
    if (d->format == TransferFileFormat::Access) {
        MeasurementRecord probe;
        if (!Read(recordId, probe))
            return refuse(GetMessageText(QStringLiteral("Record %1 is not in the file."), 14685).arg(recordId));
        if (!RememberDeleted(d->path, recordId))
            return refuse(GetMessageText(QStringLiteral("The list of removed records beside the file cannot be written."), 14686));
        d->deleted.insert(recordId);
        return true;
    }
    return refuse(d->format == TransferFileFormat::Missing ? GetMessageText(QStringLiteral("The file does not exist."), 14359)
                                                           : GetMessageText(QStringLiteral("The file is not a transfer file."), 14361));
}

DecodeResult<TransferFileRecord> DecodeTransferFile(const QString &path, const TransferFileOptions &options)
{
    TransferFileHandle file(path);
    return file.Decode(options);
}

DecodeResult<TransferFileRecord> DecodeTransferFile(const QByteArray &bytes, const TransferFileOptions &options)
{
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        DecodeResult<TransferFileRecord> result;
        result.Refuse(GetMessageText(QStringLiteral("A temporary copy of the file cannot be written."), 14782));
        return result;
    }
    return DecodeTransferFile(copy.fileName(), options);
}

DecodeResult<TransferFileRecord> DecodeTransferFile(QIODevice &device, const TransferFileOptions &options)
{
    // SQLite and libmdb read files by name: a file device is read in place.
    if (const auto *file = qobject_cast<const QFileDevice *>(&device)) {
        if (!file->fileName().isEmpty() && QFileInfo(file->fileName()).isFile())
            return DecodeTransferFile(file->fileName(), options);
    }
    if (!device.isReadable()) {
        DecodeResult<TransferFileRecord> result;
        result.Refuse(GetMessageText(QStringLiteral("The file cannot be read."), 14781));
        return result;
    }
    return DecodeTransferFile(device.readAll(), options);
}

qint32 TransferRecordPicture(qint32 kind)
{
    switch (kind) {
    case TransferKind::Spectrum:
        return 20;
    case TransferKind::CoastDown:
        return 14;
    case TransferKind::NoteB:
        return 24;
    default:
        return 32;
    }
}

qint32 TransferRoutePicture(bool ofThisDatabase)
{
    return ofThisDatabase ? 2 : 39;
}

bool FillTransferFileList(const QString &path, MeasurementList &list, DecodeReport *report,
                          const AccessReadWait &waiting)
{
    TransferFileHandle file(path);
    return file.Fill(list, report, waiting);
}

bool FillRouteFileSummary(const QString &path, qint32 registerId, MeasurementList &list, DecodeReport *report)
{
    if (path.trimmed().isEmpty())
        return false;
    TransferFileOptions options;
    options.Kinds = {TransferKind::RouteSpectrum};
    const auto decoded = DecodeTransferFile(path, options);
    if (report)
        *report = decoded;
    if (decoded.Records.isEmpty())
        return false;
    list = MeasurementList();
    list.Columns = {{GetMessageText(QStringLiteral("Route name"), 482), 0, false},
                    {GetMessageText(QStringLiteral("Total"), 483), 0, false},
                    {GetMessageText(QStringLiteral("Measured"), 319), 0, false},
                    {QStringLiteral("DatabaseID"), 0, false}};
    struct Route
    {
        QString name;
        qint64 database = 0;
        qint64 total = 0;
        qint32 count = 0;
    };
    const auto whole = [](double v) { return static_cast<qint64>(std::nearbyint(v)); };
    QList<Route> routes;
    for (const TransferFileRecord &record : decoded.Records) {
        const QString &name = record.Measurement.Unit;
        const qint64 database = whole(record.Band1Val);
        const qint64 total = whole(record.Band2Val);
        auto it = std::find_if(routes.begin(), routes.end(), [&](const Route &x) {
            return x.name.compare(name, Qt::CaseInsensitive) == 0 && x.database == database && x.total == total;
        });
        if (it == routes.end())
            routes << Route{name, database, total, 0};
    }
    // Rows are counted by route name (in any case) and database, whatever their total.
    for (Route &route : routes) {
        for (const TransferFileRecord &record : decoded.Records) {
            if (record.Measurement.Unit.compare(route.name, Qt::CaseInsensitive) == 0
                && whole(record.Band1Val) == route.database)
                ++route.count;
        }
        MeasurementListItem item;
        item.Text = route.name;
        item.SubItems = QStringList{QString::number(route.total), QString::number(route.count),
                                    QString::number(route.database)};
        const bool ours = route.database == registerId;
        item.Icon = TransferRoutePicture(ours);
        item.Tag = ours ? QString() : QStringLiteral("X");
        list.Items << item;
    }
    list.Selected = 0;
    return true;
}

WriteOutcome ExportMeasurementToFile(const QString &path, const MeasurementRecord &r)
{
    switch (DetectTransferFileFormat(path)) {
    case TransferFileFormat::Sqlite: break;
    case TransferFileFormat::Missing: return WriteOutcome::Refused(GetMessageText(QStringLiteral("The file does not exist."), 14359));
    case TransferFileFormat::Access:
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("A transfer file made by another installation is never written."), 14360));
    case TransferFileFormat::Unknown: return WriteOutcome::Refused(GetMessageText(QStringLiteral("The file is not a transfer file."), 14361));
    }
    DbConnection db;
    if (!db.OpenSqlite(path, DbOpenMode::ReadWrite))
        return WriteOutcome::Failed(db.LastError().description);
    if (!HasTransferLayout(db.TableColumns(QStringLiteral("Data"))))
        return WriteOutcome::Refused(NotTransferLayout());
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
    if (!db.Insert(QStringLiteral("Data"), values))
        return WriteOutcomeOfDbError(db.LastError());
    return WriteOutcome::Written();
}

bool ReadTransferFileRecord(qint32 recordId, const QString &path, MeasurementRecord &record)
{
    TransferFileHandle file(path);
    return file.Read(recordId, record);
}

bool FindTransferFileTimeSignal(double measDate, const QString &path, MeasurementRecord &record,
                                qint32 spectrumRecordId)
{
    TransferFileHandle file(path);
    return file.FindTimeSignal(measDate, record, spectrumRecordId);
}

bool DeleteTransferFileRecord(qint32 recordId, const QString &path, QString *reason)
{
    TransferFileHandle file(path);
    return file.Delete(recordId, reason);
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
