#include "common/inisettings.h"
#include "common/messages.h"
#include "common/messagescan.h"
#include "common/programfolder.h"
#include "common/settingsstore.h"
#include "testfolder.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

MessageRow row(qint32 number, std::optional<QString> english, std::optional<QString> lang2 = std::nullopt,
               std::optional<QString> lang3 = std::nullopt)
{
    MessageRow r;
    r.Nrcrt = number;
    r.Lang[0] = std::move(english);
    r.Lang[1] = std::move(lang2);
    r.Lang[2] = std::move(lang3);
    return r;
}

// A small table: languages English, Deutsch and Română, in the program folder.
std::vector<MessageRow> sampleRows()
{
    return {
        row(1, QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Română")),
        row(2, QStringLiteral("Reading database settings"), QStringLiteral("Lese Datenbankeinstellungen"),
            QStringLiteral("Citire setari baza de date")),
        row(4, QStringLiteral("Hz"), QStringLiteral("Hz"), QStringLiteral("Hz")),
        row(5, QStringLiteral("RPM"), QStringLiteral("U/min"), QStringLiteral("rot/min")),
        row(17, QStringLiteral("Save"), QStringLiteral("   ")),               // only blanks: untranslated
        row(18, QStringLiteral("Open"), QStringLiteral("  Öffnen ")),          // leading blanks kept
        row(19, std::nullopt),                                                 // Null English, untranslated
        row(20, QStringLiteral("Close"), QString()),                          // empty: untranslated
        row(20, QStringLiteral("Second row"), QStringLiteral("Zweite Zeile")), // a lookup takes the first row
        row(0, QStringLiteral("Zero"), QStringLiteral("Null")),                 // number 0 is never looked up
    };
}

void writeTable(const std::vector<MessageRow> &rows, const QString &name = MessageTableFileName())
{
    ASSERT_TRUE(WriteMessageTableFile(ProgramFile(name), rows, {FormRow{1, QStringLiteral("General")}}));
}

void setIni(const char *language, const char *mode)
{
    if (language) {
        ASSERT_TRUE(WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QString::fromUtf8(language)));
    }
    if (mode) {
        ASSERT_TRUE(WriteIni(QStringLiteral("General"), QStringLiteral("TranslateMode"), QString::fromUtf8(mode)));
    }
}

QString text(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

QVariant storedText(qint32 number, int language)
{
    const QString connection = QStringLiteral("check");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(ProgramFile(MessageTableFileName()));
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT Lang%1 FROM Translate WHERE Nrcrt = ?").arg(language));
        q.addBindValue(number);
        if (q.exec() && q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(connection);
    return value;
}

// Collects the message table's warnings while it lives; the hook goes with it.
struct Warnings
{
    QStringList texts;
    Warnings() = default;
    Warnings(const Warnings &) = delete;
    Warnings &operator=(const Warnings &) = delete;
    ~Warnings() { SetMessageWarningHook({}); }
    void install()
    {
        SetMessageWarningHook([this](const QString &title, const QString &text) {
            EXPECT_EQ(title, QStringLiteral("Orvanta"));
            texts.append(text);
        });
    }
};

} // namespace

TEST(MessageTable, BeforeLoadingAndWithoutATableTextsAreTheCallers)
{
    EXPECT_EQ(text("Save", 17), QStringLiteral("Save"));
    EXPECT_EQ(RpmText(), QStringLiteral("RPM"));
    EXPECT_EQ(HzText(), QStringLiteral("Hz"));

    Warnings warnings;
    warnings.install();
    struct Case
    {
        const char *name;
        const char *language; // nullptr: the key is missing
        QByteArray fileBytes; // empty: a table of sampleRows(); "-": no file
    } cases[] = {
        {"language 0", "0", {}},
        {"language 7", "7", {}},
        {"language not a number", "two", {}},
        {"language beyond a byte", "258", {}},
        {"no file", "2", "-"},
        {"not a database", "2", "this is not a database file at all, just some text"},
        {"table without Lang3", "3", "no-lang3"},
        {"empty table", "2", "empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ProgramFile(MessageTableFileName()));
        if (c.fileBytes.isEmpty()) {
            writeTable(sampleRows());
        } else if (c.fileBytes == "empty") {
            writeTable({});
        } else if (c.fileBytes == "no-lang3") {
            writeTable(sampleRows());
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
            db.setDatabaseName(ProgramFile(MessageTableFileName()));
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE Translate DROP COLUMN Lang3")));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("alter"));
        } else if (c.fileBytes != "-") {
            QFile file(ProgramFile(MessageTableFileName()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.fileBytes);
        }
        setIni(c.language, "0");
        LoadMessageTable();
        EXPECT_EQ(MessageTable().Language, 0);
        EXPECT_FALSE(MessageTableIsOpen());
        EXPECT_EQ(text("Save", 5), QStringLiteral("Save"));
        EXPECT_EQ(RpmText(), QStringLiteral("RPM"));
        EXPECT_EQ(HzText(), QStringLiteral("Hz"));
        if (c.fileBytes == "-") { // the loader creates no file
            EXPECT_FALSE(QFile::exists(ProgramFile(MessageTableFileName())));
        }
    }
    EXPECT_TRUE(warnings.texts.isEmpty());
}

TEST(MessageTable, LooksUpTheChosenLanguage)
{
    writeTable(sampleRows());
    // No Language key: language 1, the file's English texts.
    LoadMessageTable();
    EXPECT_EQ(MessageTable().Language, 1);
    EXPECT_EQ(text("Revolutions", 5), QStringLiteral("RPM"));
    EXPECT_EQ(MessageTable().FilePath, ProgramFile(MessageTableFileName()));

    setIni(" 2 ", nullptr);
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("1"));
    LoadMessageTable();
    ASSERT_EQ(MessageTable().Language, 2);
    EXPECT_EQ(RpmText(), QStringLiteral("U/min"));
    EXPECT_EQ(HzText(), QStringLiteral("Hz"));
    EXPECT_EQ(SecondsText(), QStringLiteral("sec."));
    EXPECT_EQ(EnvelopeUnitText(), QStringLiteral("gE"));
    EXPECT_FALSE(FrequencyInHz());

    struct Case
    {
        const char *english;
        qint32 number;
        QString expected;
    } cases[] = {
        {"RPM", 5, QStringLiteral("U/min")},
        {"Opening", 18, QStringLiteral("  Öffnen ")},     // stored text returned as it is
        {"Closing", 20, QStringLiteral("Close")},          // the first row; empty counts as missing
        {"Unknown", 9999, QStringLiteral("Unknown")},      // no row
        {"Own text", 0, QStringLiteral("Own text")},       // number 0
        {"Negative", -5, QStringLiteral("Negative")},
        {"Save it", 17, QStringLiteral("Save")},           // mode 0: the file's English, not the caller's
        {"Nothing", 19, QStringLiteral("Nothing")},        // mode 0, Null English: the caller's text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(text(c.english, c.number), c.expected);
    }

    // Another language picked in the options dialog: its column is not loaded
    // until the next start; language 1 still answers from the file.
    SetMessageLanguage(3);
    EXPECT_EQ(text("RPM", 5), QStringLiteral("RPM"));
    EXPECT_EQ(text("Revolutions", 5), QStringLiteral("Revolutions"));
    SetMessageLanguage(1);
    EXPECT_EQ(text("Revolutions", 5), QStringLiteral("RPM"));

    ReleaseMessageTable();
    EXPECT_EQ(text("Revolutions", 5), QStringLiteral("Revolutions"));
}

TEST(MessageTable, TranslateModesForUntranslatedMessages)
{
    writeTable(sampleRows());
    struct Case
    {
        const char *mode;
        qint32 number;
        QString expected;
    } cases[] = {
        {"1", 17, QStringLiteral("#17=Save")},
        {"1", 19, QStringLiteral("#19=")},
        {"1", 5, QStringLiteral("U/min")},
        {"1", 9999, QStringLiteral("caller")},
        {"3", 17, QString()},
        {"3", 9999, QStringLiteral("caller")},
        {"1.4", 17, QStringLiteral("#17=Save")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode);
        setIni("2", c.mode);
        LoadMessageTable();
        EXPECT_EQ(text("caller", c.number), c.expected);
    }
}

TEST(MessageTable, ModeTwoAsksAndStoresTheTranslation)
{
    writeTable(sampleRows());
    setIni("2", "2");
    std::vector<std::optional<QString>> answers;
    QStringList titles;
    QStringList prompts;
    SetTranslationPromptHook([&](const QString &title, const QString &prompt) -> std::optional<QString> {
        titles.append(title);
        prompts.append(prompt);
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    LoadMessageTable();
    ASSERT_EQ(MessageTable().TranslateMode, 2);

    // Cancelled, then only blanks: the caller's text, nothing stored, asked again next time.
    answers = {std::nullopt, QStringLiteral("   ")};
    EXPECT_EQ(text("Save now", 17), QStringLiteral("Save now"));
    EXPECT_EQ(text("Save now", 17), QStringLiteral("Save now"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0], QStringLiteral("Orvanta message #17"));
    EXPECT_EQ(prompts[0], QStringLiteral("Please translate the follow English message in your language: \n\nSave now"));
    EXPECT_EQ(storedText(17, 2).toString(), QStringLiteral("   "));

    // An answer with blanks around it is stored and shown with them.
    answers = {QStringLiteral(" Speichern ")};
    EXPECT_EQ(text("Save now", 17), QStringLiteral(" Speichern "));
    EXPECT_EQ(storedText(17, 2).toString(), QStringLiteral(" Speichern "));
    EXPECT_EQ(text("Save now", 17), QStringLiteral(" Speichern "));
    EXPECT_EQ(titles.size(), 3);

    // No row: never asked.
    EXPECT_EQ(text("Unknown", 9999), QStringLiteral("Unknown"));
    EXPECT_EQ(titles.size(), 3);

    // A lookup made while the box is open is answered; the answer goes to the asked row.
    SetTranslationPromptHook([&](const QString &, const QString &) -> std::optional<QString> {
        EXPECT_EQ(text("RPM", 5), QStringLiteral("U/min"));
        return QStringLiteral("Schliessen");
    });
    EXPECT_EQ(text("Close", 20), QStringLiteral("Schliessen"));
    EXPECT_EQ(storedText(20, 2).toString(), QStringLiteral("Schliessen"));

    // A file that refuses the write: the caller's text, the translation is lost.
    ReleaseMessageTable();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
        db.setDatabaseName(ProgramFile(MessageTableFileName()));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON Translate BEGIN SELECT RAISE(ABORT, 'read only'); END")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lock"));
    LoadMessageTable();
    SetTranslationPromptHook([](const QString &, const QString &) { return std::optional<QString>(QStringLiteral("Ja")); });
    EXPECT_EQ(text("Nothing", 19), QStringLiteral("Nothing"));
    EXPECT_TRUE(storedText(19, 2).isNull());
}

TEST(MessageTable, RowCountIsComparedWithTheShippedTable)
{
    const int shipped = ShippedMessageCount();
    ASSERT_GT(shipped, 2);
    Warnings warnings;
    warnings.install();
    setIni("1", "0");
    const std::pair<int, QString> cases[] = {
        {shipped - 1, MessageTableOlderWarning()},
        {shipped, QString()},
        {shipped + 1, MessageTableNewerWarning()},
    };
    for (const auto &[count, warning] : cases) {
        SCOPED_TRACE(count);
        std::vector<MessageRow> rows;
        for (int n = 1; n <= count; ++n)
            rows.push_back(row(n, QStringLiteral("Text %1").arg(n)));
        writeTable(rows);
        warnings.texts.clear();
        LoadMessageTable();
        EXPECT_EQ(warnings.texts, warning.isEmpty() ? QStringList() : QStringList{warning});
        // Loading goes on after the warning.
        EXPECT_EQ(MessageTable().Language, 1);
        EXPECT_EQ(text("x", 2), QStringLiteral("Text 2"));
    }
    EXPECT_EQ(MessageTableOlderWarning(),
              QStringLiteral("MessageOrv.mdb is an older version.\n\nEnglish language will be used for the new "
                             "messages \n\nPlease reinstall again the software or Service Pack"));
}

TEST(MessageTable, FileNameCaseDoesNotMatter)
{
    writeTable(sampleRows(), QStringLiteral("MessageORV.mdb"));
    setIni("2", "0");
    LoadMessageTable();
    EXPECT_EQ(MessageTable().Language, 2);
    EXPECT_EQ(text("RPM", 5), QStringLiteral("U/min"));
    EXPECT_EQ(FindFileIgnoringCase(ProgramFile(QStringLiteral("messageorv.MDB"))), ProgramFile(QStringLiteral("MessageORV.mdb")));
    EXPECT_EQ(FindFileIgnoringCase(ProgramFile(QStringLiteral("none.mdb"))), ProgramFile(QStringLiteral("none.mdb")));
}

TEST(MessageTable, LanguageRowsOfTheFile)
{
    std::vector<MessageRow> rows = sampleRows();
    rows[0].Lang[3] = std::nullopt;
    rows[0].Lang[4] = QStringLiteral("-");
    rows[1].Lang[1] = std::nullopt; // Deutsch is named but not held
    writeTable(rows);
    const LanguageRows read = ReadLanguageRows(ProgramFile(MessageTableFileName()));
    EXPECT_TRUE(read.NamesRead);
    EXPECT_TRUE(read.HeldRead);
    EXPECT_TRUE(read.HasHeldRow);
    EXPECT_EQ(read.Names[0], QStringLiteral("English"));
    EXPECT_EQ(read.Names[2], QStringLiteral("Română"));
    EXPECT_EQ(read.Names[3], std::nullopt);
    EXPECT_EQ(read.Names[4], QStringLiteral("-"));
    EXPECT_EQ(read.Held, (std::array<bool, 6>{true, false, true, false, false, false}));

    const LanguageRows none = ReadLanguageRows(ProgramFile(QStringLiteral("missing.mdb")));
    EXPECT_FALSE(none.NamesRead);
    EXPECT_FALSE(QFile::exists(ProgramFile(QStringLiteral("missing.mdb"))));
}

TEST(MessageTable, ShippedTableHasTheLanguageRowsAndTheCodesTexts)
{
    const QString shipped = DefaultsFolder() + QLatin1Char('/') + MessageTableFileName();
    const LanguageRows languages = ReadLanguageRows(shipped);
    ASSERT_TRUE(languages.NamesRead);
    EXPECT_EQ(languages.Names[0], QStringLiteral("English"));
    EXPECT_TRUE(languages.HasHeldRow);
    EXPECT_EQ(languages.Held, (std::array<bool, 6>{true, false, false, false, false, false}));

    // Seeded into the program folder, it answers the code's own numbers.
    ASSERT_TRUE(SeedProgramFolder());
    Warnings warnings;
    warnings.install();
    LoadMessageTable();
    EXPECT_EQ(MessageTable().Language, 1);
    EXPECT_TRUE(warnings.texts.isEmpty());
    EXPECT_EQ(text("x", 2), QStringLiteral("Reading database settings"));
    EXPECT_EQ(text("x", 5), QStringLiteral("RPM"));
    EXPECT_EQ(text("x", 138), QStringLiteral("NewPlant"));
    EXPECT_EQ(text("x", 141), QStringLiteral("NewDirection"));
}

TEST(MessageScan, FindsTheCallsInTheCodesStyles)
{
    const QString source = QStringLiteral(R"cpp(
        // GetMessageText(QStringLiteral("commented out"), 901)
        /* GetMessageText(QStringLiteral("block comment"), 902) */
        a = GetMessageText(QStringLiteral("Plain"), 1);
        b = GetMessageText( QStringLiteral( "Spaced" ) ,
                            2 );
        c = ::GetMessageText(u"Prefixed"_s, 3);
        d = GetMessageText(QString::fromUtf8("Wrapped"), 4);
        e = GetMessageText(QLatin1String("Adjacent " "literals"), 5);
        f = GetMessageText(QStringLiteral("Escapes: \"q\" \\ tab\t end"), 6);
        g = GetMessageText(QStringLiteral("Unicode \u00e9 and é"), 7);
        h = GetMessageText(text, 8);
        i = GetMessageText(QStringLiteral("Own"), 0);
        j = GetMessageText(QStringLiteral("Variable number"), number);
        k = GetMessageText(QStringLiteral("Sum"), 9 + 1);
        l = GetMessageText(QStringLiteral("Digits"), 9'500);
        QString GetMessageText(const QString &defaultText, qint32 messageNumber);
        m = GetMessageText(R"(Raw "text")", 10);
        n = GetMessageText(QStringLiteral("Last"), 11)
    )cpp");
    const std::vector<ScannedMessage> found = ScanMessageCalls(source);
    std::vector<std::pair<qint32, QString>> got;
    for (const ScannedMessage &m : found)
        got.emplace_back(m.number, m.text);
    const std::vector<std::pair<qint32, QString>> expected{
        {1, QStringLiteral("Plain")},
        {2, QStringLiteral("Spaced")},
        {3, QStringLiteral("Prefixed")},
        {4, QStringLiteral("Wrapped")},
        {5, QStringLiteral("Adjacent literals")},
        {6, QStringLiteral("Escapes: \"q\" \\ tab\t end")},
        {7, QStringLiteral("Unicode é and é")},
        {9500, QStringLiteral("Digits")},
        {10, QStringLiteral("Raw \"text\"")},
        {11, QStringLiteral("Last")},
    };
    EXPECT_EQ(got, expected);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[1].line, 5);
}

TEST(MessageScan, TheFirstTextOfANumberIsKept)
{
    const QString folder = TestScratchFolder(QStringLiteral("src"));
    auto write = [&folder](const char *name, const char *body) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    };
    write("a.cpp", "x = GetMessageText(QStringLiteral(\"First\"), 12);\n");
    write("b.cpp", "y = GetMessageText(QStringLiteral(\"Second\"), 12);\nz = GetMessageText(QStringLiteral(\"Other\"), 13);\n");
    write("c.txt", "GetMessageText(QStringLiteral(\"Not code\"), 14)");
    QStringList conflicts;
    const auto messages = CollectMessages(MessageSourceFiles({folder}), &conflicts);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages.at(12), QStringLiteral("First"));
    EXPECT_EQ(messages.at(13), QStringLiteral("Other"));
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_TRUE(conflicts[0].contains(QStringLiteral("b.cpp:1")));
}

TEST(MessageTable, AProgramUpdateBringsItsNewMessagesIntoTheUsersTable)
{
    // The user's copy: an older table with a translation of its own.
    std::vector<MessageRow> rows{row(1, QStringLiteral("English"), QStringLiteral("Deutsch")),
                                 row(5, QStringLiteral("RPM"), QStringLiteral("U/min")),
                                 row(99999, QStringLiteral("Only in the user's table"))};
    writeTable(rows);
    const int shipped = ShippedMessageCount();
    ASSERT_GT(shipped, 3);
    EXPECT_EQ(MergeShippedMessages(), shipped - 2);
    EXPECT_EQ(MergeShippedMessages(), 0); // nothing more to add
    EXPECT_EQ(storedText(5, 2).toString(), QStringLiteral("U/min"));
    EXPECT_EQ(storedText(1, 2).toString(), QStringLiteral("Deutsch"));
    EXPECT_EQ(storedText(138, 1).toString(), QStringLiteral("NewPlant"));

    Warnings warnings;
    warnings.install();
    setIni("2", "0");
    LoadMessageTable();
    EXPECT_EQ(warnings.texts, QStringList{MessageTableNewerWarning()}); // the user's extra row
    EXPECT_EQ(text("RPM", 5), QStringLiteral("U/min"));
    EXPECT_EQ(text("x", 138), QStringLiteral("NewPlant"));

    // A damaged copy is left as it is.
    ReleaseMessageTable();
    QFile file(ProgramFile(MessageTableFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("damaged");
    file.close();
    EXPECT_EQ(MergeShippedMessages(), -1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("damaged"));
}
