#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/frmSelectLanguage.h"
#include "testfolder.h"

#include <QFile>
#include <QFrame>
#include <QHash>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The language rows of table files as the database layer reads them, by
// path; a path not listed reads as a file that cannot be used.
class LanguageTables final : public MessageTableFile
{
public:
    LanguageTables() { SetMessageTableFile(this); }
    ~LanguageTables() override { SetMessageTableFile(nullptr); }

    // A table file at `path` (an empty file stands for it on disk, so that
    // the window finds it by name) whose row 1 holds `names` and whose row 2,
    // when there is one, holds texts in the columns `held` marks.
    void Add(const QString &path, const std::array<std::optional<QString>, 6> &names,
             std::optional<std::array<bool, 6>> held)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        LanguageRows r;
        r.NamesRead = r.HeldRead = true;
        r.Names = names;
        r.HasHeldRow = held.has_value();
        if (held)
            r.Held = *held;
        rows.insert(path, r);
    }

    std::optional<LoadedMessageTable> Load(const QString &, int) override { return std::nullopt; }
    int CountMessages(const QString &) override { return -1; }
    bool StoreTranslation(const QString &, qint64, int, const QString &) override { return false; }
    LanguageRows ReadLanguageRows(const QString &path) override { return rows.value(path); }

private:
    QHash<QString, LanguageRows> rows;
};

// Row 1 names five languages (the fourth is Null); row 2 holds texts only in
// Lang1 and Lang3.
void writeTable(LanguageTables &tables, const QString &name)
{
    tables.Add(ProgramFile(name),
               {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Română"), std::nullopt,
                QStringLiteral("Español"), QStringLiteral("Français")},
               std::array<bool, 6>{true, false, true, false, false, false});
}

std::vector<QString> captions(const frmSelectLanguage &w)
{
    std::vector<QString> texts;
    for (QRadioButton *option : w.Option1)
        texts.push_back(option->text());
    return texts;
}

std::vector<bool> enabled(const frmSelectLanguage &w)
{
    std::vector<bool> states;
    for (QRadioButton *option : w.Option1)
        states.push_back(option->isEnabled());
    return states;
}

} // namespace

TEST(frmSelectLanguage, OffersTheLanguagesTheFileHolds)
{
    // The default INI file names the table by its file's name, "MessageOrv.mdb".
    ASSERT_TRUE(WriteDefaultIni(ProgramIniFile()));
    LanguageTables tables;
    writeTable(tables, MessageTableFileName());
    // The INI's line names that file exactly (the file system compares case).
    const QString named = ReadIni(QStringLiteral("General"), QStringLiteral("MessageOrv"), QString());
    EXPECT_EQ(named, ProgramFolder() + QStringLiteral("/MessageOrv.mdb"));
    EXPECT_TRUE(QFile::exists(named)) << named.toStdString();
    frmSelectLanguage w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Select language (for the fist run)"));
    EXPECT_EQ(w.Page(), 1);
    EXPECT_FALSE(w.Frame2->isHidden());
    EXPECT_TRUE(w.Frame3->isHidden());
    EXPECT_EQ(captions(w), (std::vector<QString>{QStringLiteral("English"), QStringLiteral("Deutsch"),
                                                 QStringLiteral("Română"), QStringLiteral("Language 4"),
                                                 QStringLiteral("Español"), QStringLiteral("Français")}));
    EXPECT_EQ(enabled(w), (std::vector<bool>{true, false, true, false, false, false}));
    EXPECT_TRUE(w.Option1[0]->isChecked());
}

TEST(frmSelectLanguage, WithoutAUsableFileOnlyEnglishIsOffered)
{
    struct Case
    {
        const char *name;
        QByteArray bytes; // empty: no file
    } cases[] = {{"no file", {}}, {"not a database", "garbage, not a table"}};
    LanguageTables tables;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.isEmpty()) {
            QFile file(ProgramFile(MessageTableFileName()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        frmSelectLanguage w;
        EXPECT_EQ(captions(w), (std::vector<QString>{QStringLiteral("English"), QStringLiteral("Language 2"),
                                                     QStringLiteral("Language 3"), QStringLiteral("Language 4"),
                                                     QStringLiteral("Language 5"), QStringLiteral("Language 6")}));
        EXPECT_EQ(enabled(w), (std::vector<bool>{true, false, false, false, false, false}));
        EXPECT_EQ(w.ChosenLanguage(), 1);
    }
}

TEST(frmSelectLanguage, TwoClicksStoreTheChoiceAndClose)
{
    ASSERT_TRUE(WriteDefaultIni(ProgramIniFile()));
    // The INI file may name the table elsewhere.
    const QString elsewhere = TestScratchFolder(QStringLiteral("tables")) + QStringLiteral("/Other.mdb");
    LanguageTables tables;
    tables.Add(elsewhere,
               {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Română"),
                QStringLiteral("Magyar"), std::nullopt, std::nullopt},
               std::nullopt);
    ASSERT_TRUE(WriteIni(QStringLiteral("General"), QStringLiteral("MessageOrv"), QStringLiteral("  ") + elsewhere));

    frmSelectLanguage w;
    EXPECT_EQ(w.Option1[3]->text(), QStringLiteral("Magyar"));
    EXPECT_TRUE(w.Option1[3]->isEnabled()); // no row 2: every option enabled
    w.Option1[3]->click();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // Escape and the window's close do not leave it.
    QTest::keyClick(&w, Qt::Key_Escape);
    w.close();
    EXPECT_TRUE(w.isVisible());

    QTest::keyClick(&w, Qt::Key_Return); // Command1 is the default button
    EXPECT_EQ(w.Page(), 2);
    EXPECT_TRUE(w.Frame2->isHidden());
    EXPECT_FALSE(w.Frame3->isHidden());
    EXPECT_EQ(w.Command1->text(), QStringLiteral("&OK"));
    EXPECT_EQ(ReadIni(QStringLiteral("General"), QStringLiteral("Language"), QString()), QStringLiteral("0"));

    w.Command1->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(ReadIni(QStringLiteral("General"), QStringLiteral("Language"), QString()), QStringLiteral("4"));
    // The rest of the default file is kept.
    EXPECT_EQ(ReadIni(QStringLiteral("Default Instrument"), QStringLiteral("Type"), QString()), QStringLiteral("0"));
}
