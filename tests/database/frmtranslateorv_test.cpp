/*
 * Drives the message translation window against a small message table that the fixture writes to a
 * SQLite file before a test. Warnings and the restart question are caught in lists instead of
 * shown, and Stored reads results back from the file, so a test can tell an edit held in the
 * window from one that was written. Tests open the window with Open, change cells or name boxes,
 * and then leave the row or close the window, which are the moments when edits are saved. Messages
 * are addressed by number, and RowOf finds their place in the grid.
 */
#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/frmTranslateORV.h"
#include "common/ui/warning.h"
#include "database/connection.h"
#include "database/messagetablefile.h"
#include "database/translationtable.h"
#include "testfolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The literals are UTF-8, which matters for names such as "Română"; reading them as Latin-1 would
// garble the comparison.
QStringList Texts(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// A null german leaves the second language unset, which the file holds as Null rather than as an
// empty text. Lang[0] here is column Lang1 in the file and column 1 in the grid.
MessageRow Message(qint32 number, const char *english, const char *german, qint32 form,
                   std::optional<QString> romanian = std::nullopt)
{
    MessageRow r;
    r.Nrcrt = number;
    r.Lang[0] = QString::fromUtf8(english);
    if (german != nullptr)
        r.Lang[1] = QString::fromUtf8(german);
    r.Lang[2] = std::move(romanian);
    r.FormNameID = form;
    return r;
}

// A message table in the program folder: languages English, Deutsch, Română
// (the other names Null); rows without a window (form 0) and one whose window
// is not in FormTable (99).
class TranslationEditor : public ::testing::Test
{
protected:
    // Also called by hand between the cases that spoil the file, so it must work over whatever the
    // last case left at path.
    void SetUp() override
    {
        SetMessageTableFile(&DatabaseMessageTableFile());
        // The small table is older than the shipped one; that warning is not this test's.
        SetMessageWarningHook([](const QString &, const QString &) {});
        // Message 1 holds the names of the languages. The grid's headings show them, and closing
        // the window writes the name boxes back to this row.
        MessageRow names = Message(1, "English", "Deutsch", 0, QStringLiteral("Română"));
        const std::vector<MessageRow> rows = {
            names,
            Message(2, "x", "x", 0, QStringLiteral("x")),
            Message(12, "Motor speed", "Motordrehzahl", 1),
            Message(15, "Print", nullptr, 2),
            Message(20, "The motor's bearing", nullptr, 2),
            Message(21, "Orphan", nullptr, 99),
            Message(30, "Open motor file", nullptr, 2),
        };
        path = ProgramFile(MessageTableFileName());
        ASSERT_TRUE(WriteMessageTableFile(path, rows,
                                          {FormRow{1, QStringLiteral("General")}, FormRow{2, QStringLiteral("Spectrum")}}));
        // Comes after the file is written, because SetLanguage loads the message table.
        SetLanguage("1");
        SetWarningHook([this](const QString &text) { warnings << text; });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is.
        SetWarningHook({});
        SetMessageWarningHook({});
        ReleaseMessageTable();
        SetMessageTableFile(nullptr);
    }

    void SetLanguage(const char *language)
    {
        ASSERT_TRUE(WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QString::fromLatin1(language)));
        LoadMessageTable();
    }

    std::unique_ptr<frmTranslateORV> Open(bool restart = false)
    {
        auto w = std::make_unique<frmTranslateORV>(DatabaseTranslationTableFiles());
        // Set before Form_Load, because a failed load asks the question before it returns. The
        // fixed answer also keeps a dialog from blocking the test.
        w->AskRestart = [this, restart](const QString &question) {
            questions << question;
            return restart;
        };
        w->Form_Load();
        return w;
    }

    // What the file holds, read on a connection of the test's own.
    QVariant Stored(const char *column, qint32 number)
    {
        DbConnection db;
        EXPECT_TRUE(db.OpenSqlite(path, DbOpenMode::ReadOnly));
        // SQL can't bind a column name, so it goes into the text, while the number is bound. A
        // select that gives no value becomes an empty QVariant, whose isNull is true just as for a
        // stored Null.
        return db.SelectValue(QStringLiteral("SELECT %1 FROM Translate WHERE Nrcrt = ?").arg(QLatin1String(column)),
                              {number})
            .value_or(QVariant());
    }

    // The model keeps its columns and the view hides some, so these are model positions: 0 is the
    // number, 1 to 6 the languages, 7 the window description.
    static QList<int> VisibleColumns(const frmTranslateORV &w)
    {
        QList<int> columns;
        for (int c = 0; c < w.DataGrid1->model()->columnCount(); ++c)
            if (!w.DataGrid1->isColumnHidden(c))
                columns << c;
        return columns;
    }

    // Gives -1 for a message that isn't listed; an index built from that row is invalid.
    static int RowOf(const frmTranslateORV &w, qint32 number)
    {
        const QAbstractItemModel *m = w.DataGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toInt() == number)
                return r;
        return -1;
    }

    static void Edit(frmTranslateORV &w, qint32 number, int column, const QString &text)
    {
        const QModelIndex index = w.DataGrid1->model()->index(RowOf(w, number), column);
        // The row is made current before the change, because an edit is written when the grid
        // leaves its row. The text goes through the model, so no cell editor opens.
        w.DataGrid1->setCurrentIndex(index);
        ASSERT_TRUE(w.DataGrid1->model()->setData(index, text));
    }

    QString path;
    QStringList warnings;
    QStringList questions;
};

} // namespace

TEST_F(TranslationEditor, ColumnsFollowTheChosenLanguage)
{
    struct Case {
        const char *language;
        QList<int> visible;
    };
    // Columns 0, 1 and 7 show in each case. Language "3" adds column 3, while "0" and "1" add
    // nothing, as English already stands in column 1.
    const Case cases[] = {{"0", {0, 1, 7}}, {"1", {0, 1, 7}}, {"3", {0, 1, 3, 7}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        auto w = Open();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Translate Orvanta messages"));
        EXPECT_EQ(VisibleColumns(*w), c.visible);
        EXPECT_FALSE(w->Option1[0]->isEnabled());
        EXPECT_TRUE(w->Text1[0]->isReadOnly());
        // Option1[i] belongs to column i + 1, so index 4 shows column 5. It takes the place of the
        // language shown before: with "3", column 3 disappears.
        w->Option1[4]->click();
        EXPECT_EQ(VisibleColumns(*w), (QList<int>{0, 1, 5, 7}));
    }

    auto w = Open();
    const QAbstractItemModel *m = w->DataGrid1->model();
    const QStringList headings = {m->headerData(0, Qt::Horizontal).toString(), m->headerData(1, Qt::Horizontal).toString(),
                                  m->headerData(3, Qt::Horizontal).toString(), m->headerData(7, Qt::Horizontal).toString()};
    EXPECT_EQ(headings, Texts({"No.", "English", "Română", "Window description"}));
    // Text1[3] names column 4, and the heading follows the box at once, before anything is saved.
    w->Text1[3]->setText(QStringLiteral("Español"));
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Español"));
    EXPECT_EQ(w->DataGrid1->columnWidth(7), 259);
}

TEST_F(TranslationEditor, ListsTheMessagesUnderTheirWindows)
{
    auto w = Open();
    const QAbstractItemModel *m = w->DataGrid1->model();
    QList<int> numbers;
    for (int r = 0; r < m->rowCount(); ++r)
        numbers << m->index(r, 0).data().toInt();
    // Form 0 is moved under window 1; window 99 has no row in FormTable.
    EXPECT_EQ(numbers, (QList<int>{1, 2, 12, 15, 20, 30}));
    EXPECT_EQ(m->index(RowOf(*w, 2), 7).data().toString(), QStringLiteral("General"));
    // Opening the window has already written the move from form 0 to 1 into the file. The orphan
    // keeps its 99 and is just not listed.
    EXPECT_EQ(Stored("FormNameID", 2).toInt(), 1);
    EXPECT_EQ(Stored("FormNameID", 21).toInt(), 99);
    // Number and window description are fixed; the message text between them can be edited.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, 7)) & Qt::ItemIsEditable);
}

TEST_F(TranslationEditor, EditsAreWrittenOnRowChangeAndAtClose)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "closed with Yes" : "closed with No");
        auto w = Open(restart);
        // Both passes work on the same file, so the second uses other cell texts: a value left
        // from the first can't pass for a new one.
        const QString print = restart ? QStringLiteral("Druck") : QStringLiteral("Drucken");
        Edit(*w, 15, 2, print);
        EXPECT_NE(Stored("Lang2", 15).toString(), print); // still on its row
        // Going from message 15 to 20 is what writes the edit; until then it lives in the window
        // alone.
        w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(RowOf(*w, 20), 2));
        EXPECT_EQ(Stored("Lang2", 15).toString(), print);

        // An edit left on its row, the names: written at the close.
        Edit(*w, 30, 2, restart ? QStringLiteral("Motordatei öffnen") : QStringLiteral("Datei"));
        // Text1[i] is stored as Lang(i + 1). The box cleared here, the untouched Text1[3] without
        // a name and the blanks in Text1[4] all end up as "-" in Lang3 to Lang5.
        w->Text1[2]->clear();
        w->Text1[4]->setText(QStringLiteral("   "));
        w->Text1[5]->setText(QStringLiteral("Français"));
        w->cmdFinish->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(Stored("Lang2", 30).toString(), restart ? QStringLiteral("Motordatei öffnen") : QStringLiteral("Datei"));
        const QStringList names = {Stored("Lang1", 1).toString(), Stored("Lang2", 1).toString(),
                                   Stored("Lang3", 1).toString(), Stored("Lang4", 1).toString(),
                                   Stored("Lang5", 1).toString(), Stored("Lang6", 1).toString()};
        EXPECT_EQ(names, Texts({"English", "Deutsch", "-", "-", "-", "Français"}));
        EXPECT_EQ(w->CloseApplicationChosen(), restart);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }
    // One question for each pass, whichever answer is given.
    EXPECT_EQ(questions, QStringList(2, QStringLiteral("Restart the application to update the translation! "
                                                      "Close the application now?")));
}

TEST_F(TranslationEditor, AnEditOfAnOpenCellIsKeptAtTheClose)
{
    auto w = Open();
    w->show();
    // The window has to be on screen here, as the test works with a real cell editor inside the
    // grid's viewport.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QModelIndex index = w->DataGrid1->model()->index(RowOf(*w, 12), 2);
    w->DataGrid1->setCurrentIndex(index);
    w->DataGrid1->edit(index);
    auto *editor = w->DataGrid1->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The text now sits in the line edit and not yet in the model, so closing has to take it over
    // before the row is written.
    editor->setText(QStringLiteral("Drehzahl des Motors"));
    // The key goes to the window, not to the cell editor, where Qt takes Esc as cancelling the
    // edit.
    QTest::keyClick(w.get(), Qt::Key_Escape); // Esc presses Save&Exit
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Stored("Lang2", 12).toString(), QStringLiteral("Drehzahl des Motors"));
}

TEST_F(TranslationEditor, SearchNext)
{
    struct Case {
        const char *name;
        int column;
        const char *text;
        qint32 fromNumber; // the current row's message
        qint32 foundNumber;
        int selectionStart; // -1: nothing selected
    };
    // The listed order is 1, 2, 12, 15, 20, 30. From 12, "motor" is next found in "The motor's
    // bearing" at position 4. From 30 nothing follows, so the search stops on the first row with
    // nothing selected, although 12 would match. In the number column "12abc" counts as 12 and
    // "14.6" as 15, but the typed text isn't in the cell, so nothing is selected.
    const Case cases[] = {
        {"number", 0, "12", 1, 12, 0},
        {"number with letters after it", 0, "12abc", 1, 12, -1},
        {"number rounded", 0, "14.6", 1, 15, -1},
        {"text anywhere, any case", 1, "motor", 1, 12, 0},
        {"next match after the current row", 1, "motor", 12, 20, 4},
        {"last match wraps to the first row, which lacks it", 1, "motor", 30, 1, -1},
        {"a quote is an ordinary character", 1, "motor's", 1, 20, 4},
        {"a quote that is not there", 1, "print'", 1, 1, -1},
        {"translated column", 2, "drehzahl", 1, 12, 5},
        {"window description", 7, "spectr", 12, 15, 0},
        {"empty text finds the next row with a text", 2, "", 1, 2, 0},
    };
    auto w = Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Shows the Deutsch column, which is column 2, so that the cases searching it can land on
        // a visible cell.
        w->Option1[1]->click();
        w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(RowOf(*w, c.fromNumber), 1));
        w->Text2->setText(QString::fromUtf8(c.text));
        // A click on a heading chooses the column to search. The current cell starts in column 1,
        // so the search must also move it to the chosen column.
        w->DataGrid1_HeadClick(c.column);
        EXPECT_EQ(w->Command1->isEnabled(), QString::fromUtf8(c.text).trimmed().size() > 0);
        // Return searches even when the button is disabled, which the empty text relies on.
        QTest::keyClick(w->Text2, Qt::Key_Return);
        EXPECT_EQ(w->DataGrid1->currentIndex().row(), RowOf(*w, c.foundNumber));
        EXPECT_EQ(w->DataGrid1->currentIndex().column(), c.column);
        EXPECT_EQ(w->SearchColumn(), c.column);
        // The selection's row is -1 when no text is marked, even though the current row has moved.
        EXPECT_EQ(w->SearchSelection().row, c.selectionStart < 0 ? -1 : RowOf(*w, c.foundNumber));
        if (c.selectionStart >= 0) {
            EXPECT_EQ(w->SearchSelection().start, c.selectionStart);
            EXPECT_EQ(w->SearchSelection().length, QString::fromUtf8(c.text).trimmed().size());
        }
    }
    // The last case searched column 2, so the label names its heading.
    EXPECT_EQ(w->lblSearch->text(), QStringLiteral("Search in Deutsch"));
    // The search changed nothing in the file.
    EXPECT_TRUE(Stored("Lang2", 20).isNull());
}

TEST_F(TranslationEditor, AnEditTheFileRefusesIsSaidAndKept)
{
    auto w = Open();
    Edit(*w, 15, 2, QStringLiteral("Drucken"));
    {
        // Another connection removes message 15 while its edit is still pending, so the later
        // write finds no row to change. The block closes that connection before the window writes.
        DbConnection other;
        ASSERT_TRUE(other.OpenSqlite(path));
        ASSERT_TRUE(other.Execute(QStringLiteral("DELETE FROM Translate WHERE Nrcrt = 15")));
    }
    // Leaving the row triggers the write that fails.
    w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(RowOf(*w, 20), 1));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("message 15"))) << warnings.at(0).toStdString();
    // The typed text stays in the grid after the refusal, so the user's work isn't lost.
    EXPECT_EQ(w->DataGrid1->model()->index(RowOf(*w, 15), 2).data().toString(), QStringLiteral("Drucken"));
}

TEST_F(TranslationEditor, AFileThatCannotBeOpenedIsSaidAndLeftAlone)
{
    // A connection the case may keep open while the editor opens the file.
    std::unique_ptr<DbConnection> holder;
    struct Case {
        const char *name;
        std::function<void(const QString &)> spoil;
    };
    const Case cases[] = {
        {"missing", [](const QString &p) { QFile::remove(p); }},
        {"not SQLite",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("Standard Jet DB, not this one");
         }},
        {"without FormTable",
         [](const QString &p) {
             DbConnection db;
             ASSERT_TRUE(db.OpenSqlite(p));
             // The file is still a valid database with its messages, so opening it succeeds and
             // the load has to notice the missing table.
             ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE FormTable")));
         }},
        {"locked by another program",
         [&holder](const QString &p) {
             holder = std::make_unique<DbConnection>();
             ASSERT_TRUE(holder->OpenSqlite(p));
             // The lock lasts as long as this connection, which is why holder lives outside the
             // case and not inside the function.
             ASSERT_TRUE(holder->Execute(QStringLiteral("BEGIN EXCLUSIVE")));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes a good file again before the next case spoils it. The lists are cleared
        // afterwards so that the counts below belong to this case.
        SetUp();
        warnings.clear();
        questions.clear();
        c.spoil(path);
        // The file is compared byte for byte, as a failed load must not alter it. For the missing
        // file both reads stay empty.
        QByteArray before;
        if (QFile f(path); f.open(QIODevice::ReadOnly))
            before = f.readAll();
        auto w = Open();
        EXPECT_TRUE(w->LoadFailed());
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.at(0).startsWith(QStringLiteral("Unable to find or to open ") + path
                                              + QStringLiteral(" file\r\n")))
            << warnings.at(0).toStdString();
        // A failed load asks about the restart too, and has done so by the time Open returns.
        EXPECT_EQ(questions.size(), 1);
        QCoreApplication::processEvents(); // the window closes itself
        EXPECT_FALSE(w->isVisible());
        QByteArray after;
        if (QFile f(path); f.open(QIODevice::ReadOnly))
            after = f.readAll();
        EXPECT_EQ(after, before);
        // Ends the exclusive lock, so the file can be written again.
        holder.reset();
    }
}

TEST_F(TranslationEditor, ClosingWithoutAChangeStillOffersTheRestart)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "Yes" : "No");
        // The list belongs to the fixture and would grow over the passes; cleared, it shows one
        // question per close.
        questions.clear();
        auto w = Open(restart);
        // A failed load asks the same question, so it is ruled out before the close is tested.
        ASSERT_FALSE(w->LoadFailed());
        w->cmdFinish->click();
        EXPECT_EQ(questions, QStringList(1, QStringLiteral("Restart the application to update the translation! "
                                                           "Close the application now?")));
        EXPECT_EQ(w->CloseApplicationChosen(), restart);
    }
}
