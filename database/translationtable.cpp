/*
 * Opens an SQLite translation file for editing and reads and writes its texts in six languages.
 * Opening checks the tables and columns first, then makes one small repair to the data, and hands
 * the connection to a session that keeps it for its lifetime. The session reads the language names
 * from one special row and the messages from a join of two tables. Each message carries its rowid,
 * which the caller gives back to store that row. Both store routines judge success by the number
 * of rows changed.
 */
#include "database/translationtable.h"
#include "common/messages.h"

#include "database/connection.h"

#include <QFileInfo>
#include <QVariant>

namespace {

std::optional<QString> TextOf(const QVariant &value)
{
    // A null column gives no value, while a stored empty string gives an empty text, so callers
    // can tell the two apart.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QVariant StoredText(const std::optional<QString> &text)
{
    // Missing and empty text are both written as null, so an empty string read through TextOf
    // becomes null once its row is stored.
    if (!text || text->isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    return *text;
}

QString Reason(const DbConnection &db)
{
    return db.LastError().description;
}

class SqliteTranslationSession final : public TranslationTableSession
{
public:
    explicit SqliteTranslationSession(std::unique_ptr<DbConnection> db)
        : m_db(std::move(db))
    {
    }

    // The names stay all unset when the query fails or no row has Nrcrt 1; the caller cannot tell
    // these cases apart.
    std::array<std::optional<QString>, 6> LanguageNames() override
    {
        std::array<std::optional<QString>, 6> names;
        const auto rows = m_db->Select(
            QStringLiteral("SELECT Lang1, Lang2, Lang3, Lang4, Lang5, Lang6 FROM Translate WHERE Nrcrt = 1 "
                           "ORDER BY rowid LIMIT 1"));
        if (rows && !rows->IsEmpty())
            for (int i = 0; i < 6; ++i)
                names[static_cast<size_t>(i)] = TextOf(rows->rows.at(0).at(i));
        return names;
    }

    std::vector<TranslationRow> Messages() override
    {
        std::vector<TranslationRow> list;
        // The inner join leaves out messages whose FormNameID matches no FormID. Nrcrt alone need
        // not be unique, so rowid settles the order and serves as the key.
        const auto rows = m_db->Select(QStringLiteral(
            "SELECT t.rowid, t.Nrcrt, t.Lang1, t.Lang2, t.Lang3, t.Lang4, t.Lang5, t.Lang6, f.Description "
            "FROM FormTable f INNER JOIN Translate t ON f.FormID = t.FormNameID ORDER BY t.Nrcrt, t.rowid"));
        if (!rows)
            return list;
        list.reserve(static_cast<size_t>(rows->Count()));
        for (const auto &row : rows->rows) {
            TranslationRow r;
            r.RowKey = row.at(0).toLongLong();
            r.Nrcrt = row.at(1).toInt();
            // Languages fill result columns 2 to 7: i = 0 reads column 2, i = 5 reads column 7,
            // and Description follows in column 8.
            for (int i = 0; i < 6; ++i)
                r.Lang[static_cast<size_t>(i)] = TextOf(row.at(2 + i));
            r.Description = row.at(8).toString();
            list.push_back(std::move(r));
        }
        return list;
    }

    bool StoreLanguageNames(const std::array<QString, 6> &names, QString *reason) override
    {
        QVariantList values;
        for (const QString &name : names)
            values << name;
        qint64 changed = 0;
        // The subquery picks the same row LanguageNames reads, so a repeated Nrcrt 1 still changes
        // a single row.
        const bool ok = m_db->Execute(
            QStringLiteral("UPDATE Translate SET Lang1 = ?, Lang2 = ?, Lang3 = ?, Lang4 = ?, Lang5 = ?, Lang6 = ? "
                           "WHERE rowid = (SELECT rowid FROM Translate WHERE Nrcrt = 1 ORDER BY rowid LIMIT 1)"),
            values, &changed);
        return Outcome(ok, changed, reason);
    }

    bool StoreMessage(qint64 rowKey, const std::array<std::optional<QString>, 6> &lang, QString *reason) override
    {
        QVariantList values;
        for (const auto &text : lang)
            values << StoredText(text);
        // The key is bound last, to the seventh placeholder, after the six texts.
        values << rowKey;
        qint64 changed = 0;
        const bool ok = m_db->Execute(QStringLiteral("UPDATE Translate SET Lang1 = ?, Lang2 = ?, Lang3 = ?, Lang4 = ?, "
                                                     "Lang5 = ?, Lang6 = ? WHERE rowid = ?"),
                                      values, &changed);
        return Outcome(ok, changed, reason);
    }

private:
    bool Outcome(bool ok, qint64 changed, QString *reason)
    {
        // A statement that runs but matches no row counts as a failure too, for instance when the
        // row was deleted after Messages read it.
        if (ok && changed == 1)
            return true;
        if (reason != nullptr)
            *reason = ok ? QStringLiteral("The row is no longer in the file.") : Reason(*m_db);
        return false;
    }

    std::unique_ptr<DbConnection> m_db;
};

class SqliteTranslationTableFiles final : public TranslationTableFiles
{
public:
    std::unique_ptr<TranslationTableSession> Open(const QString &path, QString *reason) override
    {
        auto fail = [reason](const QString &text) -> std::unique_ptr<TranslationTableSession> {
            if (reason != nullptr)
                *reason = text;
            return nullptr;
        };
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return fail(GetMessageText(QStringLiteral("The file does not exist."), 14359));
        auto db = std::make_unique<DbConnection>();
        db->SetBusyTimeout(2000);
        if (!db->OpenSqlite(path, DbOpenMode::ReadWrite))
            return fail(Reason(*db));
        for (const char *table : {"Translate", "FormTable"})
            if (!db->TableExists(QString::fromLatin1(table)))
                return fail(GetMessageText(QStringLiteral("The file has no table %1."), 14687).arg(QString::fromLatin1(table)));
        // The columns the editor reads, before anything is written.
        if (!db->Select(QStringLiteral("SELECT rowid, Nrcrt, Lang1, Lang2, Lang3, Lang4, Lang5, Lang6, FormNameID "
                                       "FROM Translate LIMIT 1"))
            || !db->Select(QStringLiteral("SELECT FormID, Description FROM FormTable LIMIT 1")))
            return fail(Reason(*db));
        // Rows with FormNameID 0 are moved to form 1, so that the join in Messages can find them
        // if FormTable has that form. Opening therefore writes to the file, and a failed update
        // refuses it.
        if (!db->Execute(QStringLiteral("UPDATE Translate SET FormNameID = 1 WHERE FormNameID = 0")))
            return fail(Reason(*db));
        return std::make_unique<SqliteTranslationSession>(std::move(db));
    }
};

} // namespace

TranslationTableFiles &DatabaseTranslationTableFiles()
{
    static SqliteTranslationTableFiles files;
    return files;
}
