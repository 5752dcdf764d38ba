#include "database/messagetablefile.h"

#include "common/atomicfile.h"

#include "common/programfolder.h"
#include "database/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <cstdio>

namespace {

// Another program (the translation editor, an installer) may hold the file a
// moment; a lookup at start waits that long at most.
constexpr int kBusyTimeoutMs = 2000;

bool openTable(DbConnection &db, const QString &path, DbOpenMode mode)
{
    db.SetBusyTimeout(kBusyTimeoutMs);
    return db.OpenSqlite(path, mode);
}

std::optional<QString> textOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toString();
}

int countRows(DbConnection &db)
{
    const auto n = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Translate"));
    return n ? n->toInt() : -1;
}

QString languageColumn(int language)
{
    return QStringLiteral("Lang%1").arg(language);
}

class SqliteMessageTableFile final : public MessageTableFile
{
public:
    std::optional<LoadedMessageTable> Load(const QString &filePath, int language) override
    {
        if (language < 1 || language > 6)
            return std::nullopt;
        DbConnection db;
        if (!openTable(db, filePath, DbOpenMode::ReadOnly))
            return std::nullopt;
        const auto rows = db.Select(QStringLiteral("SELECT rowid, Nrcrt, Lang1, %1 FROM Translate ORDER BY rowid")
                                        .arg(languageColumn(language)));
        if (!rows)
            return std::nullopt;
        LoadedMessageTable table;
        table.RowCount = static_cast<int>(rows->Count());
        table.Messages.reserve(rows->Count());
        for (const auto &row : rows->rows) {
            bool numbered = false;
            const qint32 number = row.value(1).toInt(&numbered);
            // A lookup takes the first row of a number.
            if (!numbered || row.value(1).isNull() || table.Messages.contains(number))
                continue;
            LoadedMessage message;
            message.RowKey = row.value(0).toLongLong();
            message.English = textOf(row.value(2));
            message.Text = textOf(row.value(3));
            table.Messages.insert(number, message);
        }
        return table;
    }

    int CountMessages(const QString &filePath) override
    {
        DbConnection db;
        if (!openTable(db, filePath, DbOpenMode::ReadOnly))
            return -1;
        return countRows(db);
    }

    bool StoreTranslation(const QString &filePath, qint64 rowKey, int language, const QString &text) override
    {
        if (language < 1 || language > 6)
            return false;
        DbConnection db;
        if (!openTable(db, filePath, DbOpenMode::ReadWrite))
            return false;
        qint64 changed = 0;
        return db.Execute(QStringLiteral("UPDATE Translate SET %1 = ? WHERE rowid = ?").arg(languageColumn(language)),
                          {text, rowKey}, &changed)
            && changed == 1;
    }

    LanguageRows ReadLanguageRows(const QString &filePath) override
    {
        LanguageRows rows;
        DbConnection db;
        if (!openTable(db, filePath, DbOpenMode::ReadOnly))
            return rows;
        // Row `number`, when the query runs and has the six language columns.
        auto readRow = [&db](int number, bool &read) -> std::optional<std::array<QVariant, 6>> {
            const auto found =
                db.Select(QStringLiteral("SELECT * FROM Translate WHERE Nrcrt = ? ORDER BY rowid LIMIT 1"), {number});
            if (!found)
                return std::nullopt;
            std::array<int, 6> columns{};
            for (int i = 0; i < 6; ++i) {
                columns[size_t(i)] = found->ColumnIndex(languageColumn(i + 1));
                if (columns[size_t(i)] < 0)
                    return std::nullopt;
            }
            read = true;
            if (found->IsEmpty())
                return std::nullopt;
            std::array<QVariant, 6> values;
            for (size_t i = 0; i < 6; ++i)
                values[i] = found->rows.at(0).value(columns[i]);
            return values;
        };
        if (const auto names = readRow(1, rows.NamesRead)) {
            for (size_t i = 0; i < 6; ++i)
                rows.Names[i] = textOf((*names)[i]);
        }
        if (rows.NamesRead) {
            if (const auto held = readRow(2, rows.HeldRead)) {
                rows.HasHeldRow = true;
                for (size_t i = 0; i < 6; ++i)
                    rows.Held[i] = !(*held)[i].isNull();
            }
        }
        return rows;
    }
};

} // namespace

MessageTableFile &DatabaseMessageTableFile()
{
    static SqliteMessageTableFile file;
    return file;
}

int MergeShippedMessages()
{
    const QString shipped = ShippedMessageTablePath();
    const QString own = FindFileIgnoringCase(ProgramFile(MessageTableFileName()));
    if (!QFileInfo(shipped).isFile() || QFileInfo(shipped).canonicalFilePath() == QFileInfo(own).canonicalFilePath())
        return -1;
    DbConnection db;
    if (!openTable(db, own, DbOpenMode::ReadWrite))
        return -1;
    if (!db.Execute(QStringLiteral("ATTACH DATABASE ? AS shipped"), {shipped}))
        return -1;
    int added = -1;
    const int before = countRows(db);
    if (before >= 0 && db.BeginTransaction()) {
        const bool ok =
            db.Execute(QStringLiteral(
                "INSERT INTO main.Translate (Nrcrt, Lang1, Lang2, Lang3, Lang4, Lang5, Lang6, FormNameID) "
                "SELECT s.Nrcrt, s.Lang1, s.Lang2, s.Lang3, s.Lang4, s.Lang5, s.Lang6, s.FormNameID "
                "FROM shipped.Translate s WHERE NOT EXISTS "
                "(SELECT 1 FROM main.Translate t WHERE t.Nrcrt = s.Nrcrt) ORDER BY s.rowid"))
            && db.Execute(QStringLiteral("INSERT INTO main.FormTable (FormID, Description) "
                                         "SELECT s.FormID, s.Description FROM shipped.FormTable s WHERE NOT EXISTS "
                                         "(SELECT 1 FROM main.FormTable t WHERE t.FormID = s.FormID)"));
        if (ok && db.Commit()) {
            const int after = countRows(db);
            added = after >= 0 ? after - before : -1;
        } else {
            db.Rollback();
        }
    }
    db.Execute(QStringLiteral("DETACH DATABASE shipped"));
    return added;
}

bool WriteMessageTableFile(const QString &path, const std::vector<MessageRow> &messages,
                           const std::vector<FormRow> &forms)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    FileUnderConstruction build(path);
    if (!build.Create())
        return false;
    const QString temporaryPath = build.TemporaryPath();

    bool ok = false;
    {
        // The empty temporary file is an empty database.
        DbConnection db;
        ok = db.OpenSqlite(temporaryPath)
             && db.Execute(QStringLiteral("CREATE TABLE Translate (Nrcrt INTEGER NOT NULL, "
                                          "Lang1 TEXT, Lang2 TEXT, Lang3 TEXT, Lang4 TEXT, Lang5 TEXT, Lang6 TEXT, "
                                          "FormNameID INTEGER NOT NULL DEFAULT 0)"))
             && db.Execute(QStringLiteral("CREATE INDEX TranslateNrcrt ON Translate (Nrcrt)"))
             && db.Execute(QStringLiteral("CREATE TABLE FormTable (FormID INTEGER PRIMARY KEY, Description TEXT)"))
             && db.BeginTransaction();
        if (ok) {
            const QString insertMessage = QStringLiteral(
                "INSERT INTO Translate (Nrcrt, Lang1, Lang2, Lang3, Lang4, Lang5, Lang6, FormNameID) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            for (const MessageRow &row : messages) {
                QVariantList values{row.Nrcrt};
                for (const auto &text : row.Lang)
                    values << (text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString)));
                values << row.FormNameID;
                if (!db.Execute(insertMessage, values)) {
                    ok = false;
                    break;
                }
            }
            for (const FormRow &row : forms) {
                if (!ok)
                    break;
                ok = db.Execute(QStringLiteral("INSERT INTO FormTable (FormID, Description) VALUES (?, ?)"),
                                {row.FormID, row.Description});
            }
            ok = ok ? db.Commit() : (db.Rollback(), false);
        }
    }
    if (!ok)
        return false;
    QFile::setPermissions(temporaryPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                             | QFileDevice::ReadOther);
    return build.Commit(FileUnderConstruction::Existing::Replace);
}
