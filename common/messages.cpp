#include "common/messages.h"

#include "common/ini.h"
#include "common/inisettings.h"
#include "common/programfolder.h"
#include "common/usersettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QVariant>

#include <atomic>
#include <cstdio>

namespace {

const QString kConnection = QStringLiteral("orv_message_table");

struct MessageState
{
    MessageTableRecord table;
    bool open = false;
    int viewLanguage = 0; // the language column loaded with the table
    QString rpmText = QStringLiteral("RPM");
    QString hzText = QStringLiteral("Hz");
    QString secondsText = QStringLiteral("sec.");
    QString envelopeUnitText = QStringLiteral("gE");
    bool frequencyInHz = true;
    TranslationPromptHook prompt;
    MessageWarningHook warning;
};

MessageState &state()
{
    static MessageState s;
    return s;
}

// Blanks in the sense of the table's "only spaces": the space character alone.
bool onlySpaces(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString uniqueConnectionName(const char *purpose)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("orv_%1_%2").arg(QLatin1String(purpose)).arg(++counter);
}

// Opens an SQLite connection on an existing file; nullopt when the file is
// missing or the driver refuses it. The caller removes the connection.
bool openExisting(const QString &connection, const QString &path, bool readOnly)
{
    if (!QFileInfo(path).isFile())
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000");
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    return db.open();
}

void closeConnection(const QString &connection)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void warn(const QString &text)
{
    MessageState &s = state();
    if (s.warning)
        s.warning(ProgramTitle(), text);
    else
        qWarning("%s", qPrintable(text));
}

void setUnitLabels()
{
    MessageState &s = state();
    s.rpmText = GetMessageText(QStringLiteral("RPM"), 5);
    s.hzText = GetMessageText(QStringLiteral("Hz"), 4);
    s.frequencyInHz = UserSettings::Instance().Get(UserKey::FrequencyDisplay) == FrequencyUnit::Hz;
}

int countRows(const QString &connection)
{
    QSqlQuery count(QSqlDatabase::database(connection, false));
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM Translate")) || !count.next())
        return -1;
    return count.value(0).toInt();
}

} // namespace

QString ProgramTitle()
{
    return QStringLiteral("Orvanta");
}

QString MessageTableFileName()
{
    return QStringLiteral("MessageOrv.mdb");
}

const MessageTableRecord &MessageTable()
{
    return state().table;
}

void SetMessageLanguage(quint8 language)
{
    state().table.Language = language;
}

bool MessageTableIsOpen()
{
    return state().open;
}

QString MessageTableOlderWarning()
{
    return QStringLiteral("MessageOrv.mdb is an older version.\n\n"
                          "English language will be used for the new messages \n\n"
                          "Please reinstall again the software or Service Pack");
}

QString MessageTableNewerWarning()
{
    return QStringLiteral("MessageOrv.mdb is an new version.\n\n"
                          "Some of messages may appear unproperly\n\n"
                          "Please reinstall again the software!");
}

int ShippedMessageCount()
{
    const QString path = FindFileIgnoringCase(DefaultsFolder() + QLatin1Char('/') + MessageTableFileName());
    const QString connection = uniqueConnectionName("shipped_messages");
    int rows = -1;
    if (openExisting(connection, path, true))
        rows = countRows(connection);
    closeConnection(connection);
    return rows;
}

int MergeShippedMessages()
{
    const QString shipped = FindFileIgnoringCase(DefaultsFolder() + QLatin1Char('/') + MessageTableFileName());
    const QString own = FindFileIgnoringCase(ProgramFile(MessageTableFileName()));
    if (!QFileInfo(shipped).isFile() || QFileInfo(shipped).canonicalFilePath() == QFileInfo(own).canonicalFilePath())
        return -1;
    const QString connection = uniqueConnectionName("merge_messages");
    int added = -1;
    if (openExisting(connection, own, false)) {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS shipped"));
        q.addBindValue(shipped);
        if (q.exec()) {
            const int before = countRows(connection);
            if (before >= 0 && db.transaction()) {
                const bool ok =
                    q.exec(QStringLiteral(
                        "INSERT INTO main.Translate (Nrcrt, Lang1, Lang2, Lang3, Lang4, Lang5, Lang6, FormNameID) "
                        "SELECT s.Nrcrt, s.Lang1, s.Lang2, s.Lang3, s.Lang4, s.Lang5, s.Lang6, s.FormNameID "
                        "FROM shipped.Translate s WHERE NOT EXISTS "
                        "(SELECT 1 FROM main.Translate t WHERE t.Nrcrt = s.Nrcrt) ORDER BY s.rowid"))
                    && q.exec(QStringLiteral("INSERT INTO main.FormTable (FormID, Description) "
                                             "SELECT s.FormID, s.Description FROM shipped.FormTable s WHERE NOT EXISTS "
                                             "(SELECT 1 FROM main.FormTable t WHERE t.FormID = s.FormID)"));
                if (ok && db.commit()) {
                    added = countRows(connection) - before;
                } else {
                    db.rollback();
                }
            }
            q.finish();
            q.exec(QStringLiteral("DETACH DATABASE shipped"));
        }
    }
    closeConnection(connection);
    return added;
}

void ReleaseMessageTable()
{
    MessageState &s = state();
    s.open = false;
    s.viewLanguage = 0;
    if (QSqlDatabase::contains(kConnection))
        closeConnection(kConnection);
}

void LoadMessageTable()
{
    ReleaseMessageTable();
    MessageState &s = state();
    s.table = MessageTableRecord();

    const QString folder = ProgramFolder();
    const QString ini = ProgramIniFile();
    const auto language = IniWholeNumber32(ReadIniValue(QStringLiteral("General"), QStringLiteral("Language"),
                                                        QStringLiteral("1"), ini));
    const auto mode = IniLeadingNumber(ReadIniValue(QStringLiteral("General"), QStringLiteral("TranslateMode"),
                                                    QStringLiteral("0"), ini));
    s.table.FilePath = FindFileIgnoringCase(folder + QLatin1Char('/') + MessageTableFileName());
    s.secondsText = QStringLiteral("sec.");
    s.envelopeUnitText = QStringLiteral("gE");

    // A language or mode that is no byte is treated like a table that cannot be used.
    const bool usable = language && *language >= 1 && *language <= 6 && mode && *mode >= 0 && *mode <= 255;
    if (usable && openExisting(kConnection, s.table.FilePath, false)) {
        QSqlQuery view(QSqlDatabase::database(kConnection, false));
        const bool viewOk = view.exec(QStringLiteral("SELECT Nrcrt, Lang1, Lang%1 FROM Translate LIMIT 1").arg(*language));
        view.finish();
        const int rows = viewOk ? countRows(kConnection) : -1;
        if (rows > 0) {
            s.table.Language = quint8(*language);
            s.table.TranslateMode = quint8(*mode);
            s.viewLanguage = *language;
            s.open = true;
            const int shipped = ShippedMessageCount();
            if (shipped > 0 && rows < shipped)
                warn(MessageTableOlderWarning());
            else if (shipped > 0 && rows > shipped)
                warn(MessageTableNewerWarning());
        }
    }
    if (!s.open) {
        if (QSqlDatabase::contains(kConnection))
            closeConnection(kConnection);
        s.table.Language = 0;
        s.table.TranslateMode = 0;
    }
    setUnitLabels();
}

QString GetMessageText(const QString &defaultText, qint32 messageNumber)
{
    MessageState &s = state();
    const int language = s.table.Language;
    // Number 0 is a text without a message of its own, whatever the file holds.
    if (language == 0 || !s.open || messageNumber == 0)
        return defaultText;
    // Only Lang1 and the column loaded at start are in the view.
    if (language != 1 && language != s.viewLanguage)
        return defaultText;

    qint64 rowId = 0;
    QVariant english;
    {
        QSqlQuery row(QSqlDatabase::database(kConnection, false));
        row.prepare(QStringLiteral("SELECT rowid, Lang1, Lang%1 FROM Translate WHERE Nrcrt = ? ORDER BY rowid LIMIT 1")
                        .arg(language));
        row.addBindValue(messageNumber);
        if (!row.exec() || !row.next())
            return defaultText;
        const QVariant text = row.value(2);
        if (!text.isNull() && !onlySpaces(text.toString()))
            return text.toString();
        rowId = row.value(0).toLongLong();
        english = row.value(1);
    }

    switch (s.table.TranslateMode) {
    case 0:
        return english.isNull() ? defaultText : english.toString();
    case 1:
        return QLatin1Char('#') + QString::number(messageNumber) + QLatin1Char('=') + english.toString();
    case 2: {
        if (!s.prompt)
            return defaultText;
        // Copy the hook: lookups made while the box is open may run it again.
        const TranslationPromptHook prompt = s.prompt;
        const QString title = ProgramTitle() + QStringLiteral(" message #") + QString::number(messageNumber);
        const QString question =
            QStringLiteral("Please translate the follow English message in your language: \n\n") + defaultText;
        const std::optional<QString> answer = prompt(title, question);
        if (!answer || onlySpaces(*answer))
            return defaultText;
        // The table may have been released while the box was open.
        if (!s.open || !QSqlDatabase::contains(kConnection))
            return defaultText;
        QSqlQuery store(QSqlDatabase::database(kConnection, false));
        store.prepare(QStringLiteral("UPDATE Translate SET Lang%1 = ? WHERE rowid = ?").arg(language));
        store.addBindValue(*answer);
        store.addBindValue(rowId);
        if (!store.exec() || store.numRowsAffected() != 1)
            return defaultText;
        return *answer;
    }
    default:
        return QString();
    }
}

QString RpmText()
{
    return state().rpmText;
}

QString HzText()
{
    return state().hzText;
}

QString SecondsText()
{
    return state().secondsText;
}

QString EnvelopeUnitText()
{
    return state().envelopeUnitText;
}

bool FrequencyInHz()
{
    return state().frequencyInHz;
}

void SetRpmText(const QString &text)
{
    state().rpmText = text;
}

void SetHzText(const QString &text)
{
    state().hzText = text;
}

void SetEnvelopeUnitText(const QString &text)
{
    state().envelopeUnitText = text;
}

void SetFrequencyInHz(bool inHz)
{
    state().frequencyInHz = inHz;
}

void SetTranslationPromptHook(TranslationPromptHook hook)
{
    state().prompt = std::move(hook);
}

void SetMessageWarningHook(MessageWarningHook hook)
{
    state().warning = std::move(hook);
}

bool WriteMessageTableFile(const QString &path, const std::vector<MessageRow> &messages,
                           const std::vector<FormRow> &forms)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.messages-XXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return false;
    const QString temporaryPath = temporary.fileName();
    temporary.close();

    const QString connection = uniqueConnectionName("write_messages");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(temporaryPath);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE TABLE Translate (Nrcrt INTEGER NOT NULL, "
                                       "Lang1 TEXT, Lang2 TEXT, Lang3 TEXT, Lang4 TEXT, Lang5 TEXT, Lang6 TEXT, "
                                       "FormNameID INTEGER NOT NULL DEFAULT 0)"))
                 && q.exec(QStringLiteral("CREATE INDEX TranslateNrcrt ON Translate (Nrcrt)"))
                 && q.exec(QStringLiteral("CREATE TABLE FormTable (FormID INTEGER PRIMARY KEY, Description TEXT)"))
                 && db.transaction();
            if (ok) {
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("INSERT INTO Translate (Nrcrt, Lang1, Lang2, Lang3, Lang4, Lang5, Lang6, "
                                              "FormNameID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
                for (const MessageRow &row : messages) {
                    insert.addBindValue(row.Nrcrt);
                    for (const auto &text : row.Lang)
                        insert.addBindValue(text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString)));
                    insert.addBindValue(row.FormNameID);
                    if (!insert.exec()) {
                        ok = false;
                        break;
                    }
                }
                QSqlQuery form(db);
                form.prepare(QStringLiteral("INSERT INTO FormTable (FormID, Description) VALUES (?, ?)"));
                for (const FormRow &row : forms) {
                    if (!ok)
                        break;
                    form.addBindValue(row.FormID);
                    form.addBindValue(row.Description);
                    ok = form.exec();
                }
                ok = ok ? db.commit() : (db.rollback(), false);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (ok) {
        QFile::setPermissions(temporaryPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        ok = std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) == 0;
    }
    if (!ok)
        QFile::remove(temporaryPath);
    return ok;
}

LanguageRows ReadLanguageRows(const QString &filePath)
{
    LanguageRows rows;
    const QString connection = uniqueConnectionName("language_rows");
    if (openExisting(connection, filePath, true)) {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        auto readRow = [&db](int number, bool &read, auto &&use) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT * FROM Translate WHERE Nrcrt = ? ORDER BY rowid LIMIT 1"));
            q.addBindValue(number);
            if (!q.exec())
                return;
            const QSqlRecord record = q.record();
            std::array<int, 6> columns{};
            for (int i = 0; i < 6; ++i) {
                columns[size_t(i)] = record.indexOf(QStringLiteral("Lang%1").arg(i + 1));
                if (columns[size_t(i)] < 0)
                    return;
            }
            read = true;
            if (q.next())
                use(q, columns);
        };
        readRow(1, rows.NamesRead, [&rows](QSqlQuery &q, const std::array<int, 6> &columns) {
            for (size_t i = 0; i < 6; ++i) {
                const QVariant name = q.value(columns[i]);
                if (!name.isNull())
                    rows.Names[i] = name.toString();
            }
        });
        if (rows.NamesRead) {
            readRow(2, rows.HeldRead, [&rows](QSqlQuery &q, const std::array<int, 6> &columns) {
                rows.HasHeldRow = true;
                for (size_t i = 0; i < 6; ++i)
                    rows.Held[i] = !q.value(columns[i]).isNull();
            });
        }
    }
    closeConnection(connection);
    return rows;
}

QString FindFileIgnoringCase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir folder = info.dir();
    if (!folder.exists())
        return path;
    const QString name = info.fileName();
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return path;
}
