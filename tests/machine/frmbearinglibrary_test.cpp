/*
 * Drives the bearing library window and the search window against a library file in the program
 * folder, which a test writes first when it needs one. The dialogs the window would open are
 * replaceable callables; the Library struct swaps them for recorders, so a test prepares the next
 * answer, runs a command and then reads what was asked or refused. "CaNcEl" is the mark for no
 * choice, both in the dialog answers and in what Manufacturer() returns. Two tests keep the real
 * modal dialogs and answer them from a zero timer. The search tests cover matching, sorting,
 * stopping and handing a hit to the library window.
 */
#include "common/programfolder.h"
#include "common/ui/frmEditItem.h"
#include "database/bearinglibrary.h"
#include "readok.h"
#include "machine/ui/frmbearinglibrary.h"
#include "machine/ui/frmeditbearing.h"
#include "machine/ui/frmsearchbearing.h"
#include "testfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// A library in the program folder: SKF (6205 and 6205-2RS, read-only 6206),
// a read-only NSK with 16205, and an empty ACME.
void writeWindowLibrary()
{
    // Create puts the file in place that Open then finds without being given a path. The function
    // returns void because the gtest ASSERT macros leave a function with a plain return.
    ASSERT_TRUE(BearingLibrary::Create(BearingLibrary::DefaultPath()));
    BearingLibrary lib;
    ASSERT_EQ(lib.Open(), BearingLibraryOpen::Opened);
    // The records carry the new IDs: AddManufacturer fills ManufactID through the pointer and
    // AddBearingModel is handed the record, so a manufacturer has to be added before its models.
    ManufacturerRecord skf, nsk, acme;
    skf.MANUFACTUR = QStringLiteral("SKF");
    nsk.MANUFACTUR = QStringLiteral("NSK");
    nsk.ReadOnly = true;
    acme.MANUFACTUR = QStringLiteral("ACME");
    lib.AddManufacturer(skf.MANUFACTUR, &skf.ManufactID);
    lib.AddManufacturer(nsk.MANUFACTUR, &nsk.ManufactID, true);
    lib.AddManufacturer(acme.MANUFACTUR, &acme.ManufactID);
    // 6205-2RS goes in before 6205, and the manufacturers go in against the alphabet, so the
    // sorted lists expected later cannot come from the order of insertion. The four numbers are
    // BPFO, BPFI, FTF and BSF; the trailing true marks the model read-only.
    lib.AddBearingModel(skf, QStringLiteral("6205-2RS"), 3.5848, 5.4152, 0.39828, 2.35675);
    lib.AddBearingModel(skf, QStringLiteral("6205"), 3.5767, 5.4233, 0.39748, 2.3341);
    lib.AddBearingModel(skf, QStringLiteral("6206"), 3.5682, 5.4318, 0.39647, 2.3112, true);
    lib.AddBearingModel(nsk, QStringLiteral("16205"), 3.6, 5.4, 0.4, 2.4);
}

// Texts in row order, so that one comparison checks the sorting along with the content.
QStringList listed(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Takes the first column of the top-level rows, again in display order, which makes header sorting
// visible to a comparison.
QStringList column0(const QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// The window with every dialog it opens replaced by recorders.
struct Library
{
    // The lambdas capture this, so the struct must stay where it was built; its widget member
    // already rules out copying. They are installed once w exists, so a message shown from the
    // window's own constructor would not be recorded.
    Library()
    {
        // Caption and preset text are joined by a bar: "New manufacturer|" means an empty preset,
        // and a text that starts with the bar means an empty caption.
        w.AskName = [this](const QString &cap, const QString &edit) {
            asked << cap + QLatin1Char('|') + edit;
            return nextName;
        };
        // Keeps the factors handed to the editor apart from nextBearing, so a test can tell what
        // the window passed in from what it got back.
        w.EditBearing = [this](const BearingFactors &f, const QString &cap, const QString &edit) {
            edited << cap + QLatin1Char('|') + edit;
            given = f;
            return nextBearing;
        };
        w.AskYesNo = [this](const QString &text, const QString &) {
            questions << text;
            return yes;
        };
        w.ShowCritical = [this](const QString &text, const QString &) { criticals << text; };
    }
    frmBearingLibrary w;
    // Both prepared answers start as the cancel mark, so a command run without preparing an answer
    // behaves as if the user had cancelled.
    QString nextName = QStringLiteral("CaNcEl");
    frmBearingLibrary::EditedBearing nextBearing{QStringLiteral("CaNcEl"), {}};
    bool yes = true;
    QStringList asked, edited, questions, criticals;
    BearingFactors given;
};
} // namespace

TEST(frmBearingLibrary, LoadsAndPicks)
{
    writeWindowLibrary();
    Library l;
    EXPECT_FALSE(l.w.MissingFile());
    EXPECT_EQ(l.w.width(), 483);
    EXPECT_EQ(listed(l.w.DBList1), QStringList({QStringLiteral("ACME"), QStringLiteral("NSK"), QStringLiteral("SKF")}));
    // The first manufacturer has no models: Save disabled, boxes "0".
    EXPECT_TRUE(listed(l.w.DBList2).isEmpty());
    EXPECT_FALSE(l.w.Command7->isEnabled());
    EXPECT_EQ(l.w.Label3[0]->text(), QStringLiteral("0"));
    // Nothing has been picked right after loading, so the getter gives the cancel mark although
    // the manufacturer list is already filled.
    EXPECT_EQ(l.w.Manufacturer(), QStringLiteral("CaNcEl"));

    l.w.Manufacturer(QStringLiteral("SKF"));
    EXPECT_EQ(listed(l.w.DBList2),
              QStringList({QStringLiteral("6205"), QStringLiteral("6205-2RS"), QStringLiteral("6206")}));
    EXPECT_EQ(l.w.Manufacturer(), QStringLiteral("SKF"));
    // Picking a manufacturer also picks its first model in list order, here 6205, although
    // 6205-2RS was added earlier.
    EXPECT_EQ(l.w.Model(), QStringLiteral("6205"));
    EXPECT_TRUE(l.w.Command7->isEnabled());

    // The last two calls name nothing that can be picked. Neither an unknown model nor an empty
    // manufacturer may clear or move the choice made before them, which the following expectations
    // read back in full.
    l.w.Model(QStringLiteral("6205-2RS"));
    l.w.Model(QStringLiteral("no such model"));
    l.w.Manufacturer(QString());
    EXPECT_EQ(l.w.Model(), QStringLiteral("6205-2RS"));
    EXPECT_DOUBLE_EQ(l.w.BPFO(), 3.5848);
    EXPECT_DOUBLE_EQ(l.w.BPFI(), 5.4152);
    EXPECT_DOUBLE_EQ(l.w.FTF(), 0.39828);
    EXPECT_DOUBLE_EQ(l.w.BSF(), 2.35675);
    EXPECT_TRUE(l.w.TipRotire());
    // The labels round to four decimals while the getters keep the stored values: 0.39828 shows as
    // 0.3983 and 2.35675 as 2.3568.
    EXPECT_EQ(l.w.Label3[0]->text(), QStringLiteral("3.5848"));
    EXPECT_EQ(l.w.Label3[1]->text(), QStringLiteral("5.4152"));
    EXPECT_EQ(l.w.Label3[2]->text(), QStringLiteral("0.3983"));
    EXPECT_EQ(l.w.Label3[3]->text(), QStringLiteral("2.3568"));
    // The geometry is worked back from the factors. The element count is BPFO + BPFI = 3.5848 +
    // 5.4152 = 9, and the ratio is (1 - 0.2034 squared) / (2 x 2.35675), about 0.2034.
    EXPECT_EQ(l.w.lblDpeD->text(), QStringLiteral("0.2034"));
    EXPECT_TRUE(l.w.lblAngle->text().endsWith(QStringLiteral(" \u00BA")));
    EXPECT_NEAR(l.w.lblZ->text().toDouble(), 9.0, 1e-4);
    EXPECT_FALSE(l.w.picBear->pixmap().isNull());

    // Rotating outer race: the shown cage factor changes, the results keep the stored ones.
    l.w.TipRotire(false);
    // With the outer race turning, the cage factor is taken as 1 - 0.39828 = 0.60172. That is for
    // display; FTF() must go on giving the stored number, or the caller would receive a converted
    // one.
    EXPECT_EQ(l.w.Label3[2]->text(), QStringLiteral("0.6017"));
    EXPECT_DOUBLE_EQ(l.w.FTF(), 0.39828);
    EXPECT_FALSE(l.w.TipRotire());

    // A click in the lists runs the same choice.
    l.w.DBList1->setCurrentRow(1);
    EXPECT_EQ(l.w.Model(), QStringLiteral("16205"));
    EXPECT_EQ(l.w.Label3[0]->text(), QStringLiteral("3.6000"));
    EXPECT_EQ(l.w.lblAngle->text(), QStringLiteral("0.0000 \u00BA"));

    // Cancel: Manufacturer reads "CaNcEl", the model and factors stay.
    l.w.CancelChoice();
    EXPECT_EQ(l.w.Manufacturer(), QStringLiteral("CaNcEl"));
    EXPECT_EQ(l.w.Model(), QStringLiteral("16205"));
    EXPECT_DOUBLE_EQ(l.w.BPFO(), 3.6);
}

// A click on the manufacturer already chosen chooses it again: its first model.
TEST(frmBearingLibrary, AClickOnTheChosenRowChoosesItAgain)
{
    writeWindowLibrary();
    Library l;
    l.w.show();
    // The clicks below are aimed at item rectangles, which need a window that is laid out and on
    // the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.w));
    // The ASSERT ends just the lambda, so each call is wrapped in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    auto click = [](QListWidget *list, int row) {
        QListWidgetItem *item = list->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
    };
    ASSERT_NO_FATAL_FAILURE(click(l.w.DBList1, 2)); // SKF, by a row change
    EXPECT_EQ(l.w.Model(), QStringLiteral("6205"));
    ASSERT_NO_FATAL_FAILURE(click(l.w.DBList2, 1));
    EXPECT_EQ(l.w.Model(), QStringLiteral("6205-2RS"));
    // SKF again: its first model is chosen.
    ASSERT_NO_FATAL_FAILURE(click(l.w.DBList1, 2));
    // The row does not change on this click, so a row-change signal alone would stay silent and
    // 6205-2RS would remain picked. The window has to react to the click itself.
    EXPECT_EQ(l.w.DBList2->currentRow(), 0);
    EXPECT_EQ(l.w.Model(), QStringLiteral("6205"));
    EXPECT_DOUBLE_EQ(l.w.BPFO(), 3.5767);
}

TEST(frmBearingLibrary, ManufacturerCommands)
{
    writeWindowLibrary();
    Library l;
    // The apostrophe and the trailing blank must both survive: the name is stored as typed, and
    // the new entry becomes the current manufacturer.
    l.nextName = QStringLiteral("O'Brien ");
    l.w.NewManufacturer();
    EXPECT_EQ(l.asked, QStringList({QStringLiteral("New manufacturer|")}));
    EXPECT_EQ(l.w.CurrentManufacturer().MANUFACTUR, QStringLiteral("O'Brien "));
    EXPECT_EQ(l.w.DBList1->count(), 4);

    // A name of blanks adds nothing, and the manufacturer added before stays current, as the
    // rename below shows by offering its name.
    l.nextName = QStringLiteral("   ");
    l.w.NewManufacturer();
    EXPECT_EQ(l.w.DBList1->count(), 4);

    l.nextName = QStringLiteral("Fafnir");
    l.w.RenameManufacturer();
    EXPECT_EQ(l.asked.last(), QStringLiteral("|O'Brien "));
    EXPECT_EQ(listed(l.w.DBList1),
              QStringList({QStringLiteral("ACME"), QStringLiteral("Fafnir"), QStringLiteral("NSK"),
                           QStringLiteral("SKF")}));

    // Read-only NSK: refused before the name dialog; its delete too.
    l.w.Manufacturer(QStringLiteral("NSK"));
    // Remembers how many name dialogs were asked for so far, so that an unchanged count proves the
    // rename was refused before asking.
    const int asked = int(l.asked.size());
    l.w.RenameManufacturer();
    l.w.DeleteManufacturer();
    EXPECT_EQ(l.asked.size(), asked);
    // Both refusals use the same words that ModelCommands receives as a yes/no question. What
    // tells them apart is the recorder they land in: criticals for a refusal, questions for a
    // question.
    EXPECT_EQ(l.criticals, QStringList({QStringLiteral("Delete this bearing?"), QStringLiteral("Delete this bearing?")}));

    // SKF still has models.
    l.criticals.clear();
    l.w.Manufacturer(QStringLiteral("SKF"));
    // The check for remaining models comes before the question, so the user is not asked about a
    // deletion that cannot happen.
    l.w.DeleteManufacturer();
    ASSERT_EQ(l.criticals.size(), 1);
    EXPECT_EQ(l.criticals.at(0),
              QStringLiteral("First you must delete bearing definition\r\nThe manufacturer will be not deleted! "));
    EXPECT_TRUE(l.questions.isEmpty());

    // An empty one asks, and No keeps it.
    l.w.Manufacturer(QStringLiteral("ACME"));
    // The same deletion runs twice with opposite answers. No leaves four manufacturers, counting
    // the one added above, and Yes leaves three.
    l.yes = false;
    l.w.DeleteManufacturer();
    EXPECT_EQ(l.questions, QStringList({QStringLiteral("Delete this manufacturer?")}));
    EXPECT_EQ(l.w.DBList1->count(), 4);
    l.yes = true;
    l.w.DeleteManufacturer();
    EXPECT_EQ(listed(l.w.DBList1),
              QStringList({QStringLiteral("Fafnir"), QStringLiteral("NSK"), QStringLiteral("SKF")}));
}

TEST(frmBearingLibrary, ModelCommands)
{
    writeWindowLibrary();
    Library l;
    l.w.Manufacturer(QStringLiteral("NSK"));
    // New model under a read-only maker.
    l.nextBearing = {QStringLiteral("6305"), {3.0, 5.0, 0.38, 2.0}};
    l.w.NewModel();
    EXPECT_EQ(l.edited, QStringList({QStringLiteral("New bearing|")}));
    // A new model starts the editor with zero factors and an empty name.
    EXPECT_DOUBLE_EQ(l.given.BPFO, 0.0);
    EXPECT_EQ(l.w.Model(), QStringLiteral("6305"));
    EXPECT_DOUBLE_EQ(l.w.BPFI(), 5.0);
    EXPECT_EQ(listed(l.w.DBList2), QStringList({QStringLiteral("16205"), QStringLiteral("6305")}));

    // Edit hands over the stored factors and writes the returned ones.
    l.nextBearing = {QStringLiteral("6305-Z"), {3.1, 4.9, 0.38, 2.1}};
    l.w.EditModel();
    EXPECT_EQ(l.edited.last(), QStringLiteral("Edit bearing:|6305"));
    EXPECT_DOUBLE_EQ(l.given.BPFO, 3.0);
    EXPECT_EQ(l.w.Model(), QStringLiteral("6305-Z"));
    EXPECT_DOUBLE_EQ(l.w.BPFO(), 3.1);

    // A read-only model: refused after the editor, nothing written.
    l.w.Manufacturer(QStringLiteral("SKF"));
    l.w.Model(QStringLiteral("6206"));
    l.nextBearing = {QStringLiteral("6206 changed"), {3.1, 4.9, 0.38, 2.1}};
    l.w.EditModel();
    EXPECT_EQ(l.criticals, QStringList({QStringLiteral("Delete this bearing?")}));
    // Deleting a read-only model is refused through ShowCritical as well, so the count rises to
    // two and no question is asked.
    l.w.DeleteModel();
    EXPECT_EQ(l.criticals.size(), 2);
    EXPECT_TRUE(l.questions.isEmpty());
    EXPECT_EQ(listed(l.w.DBList2),
              QStringList({QStringLiteral("6205"), QStringLiteral("6205-2RS"), QStringLiteral("6206")}));

    // Cancelled editor: nothing changes.
    l.w.Model(QStringLiteral("6205"));
    l.nextBearing = {QStringLiteral("CaNcEl"), {}};
    l.w.EditModel();
    EXPECT_EQ(l.w.Model(), QStringLiteral("6205"));

    // Deleting the chosen model moves the choice to the first one left, so the getters do not go
    // on naming a model that is gone.
    l.w.DeleteModel();
    EXPECT_EQ(l.questions, QStringList({QStringLiteral("Delete this bearing?")}));
    EXPECT_EQ(listed(l.w.DBList2), QStringList({QStringLiteral("6205-2RS"), QStringLiteral("6206")}));
    EXPECT_EQ(l.w.Model(), QStringLiteral("6205-2RS"));

    // What the window wrote is in the file.
    BearingLibrary lib;
    ASSERT_EQ(lib.Open(), BearingLibraryOpen::Opened);
    const auto nsk = ReadOk(lib.ListBearingModels(QStringLiteral("NSK")));
    ASSERT_EQ(nsk.size(), 2);
    EXPECT_EQ(nsk.at(1).MODEL, QStringLiteral("6305-Z"));
    EXPECT_DOUBLE_EQ(nsk.at(1).BSF, 2.1);
}

TEST(frmBearingLibrary, TheRealEditorAddsAModel)
{
    writeWindowLibrary();
    frmBearingLibrary w;
    w.Manufacturer(QStringLiteral("ACME"));
    bool seen = false;
    // NewModel blocks in the modal dialog, so the timer has to be set before the call; it then
    // fires inside the dialog's own event loop. The flag seen proves that the lambda really found
    // the editor.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<frmEditBearing *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        seen = true;
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("New bearing"));
        editor->Text1->setText(QStringLiteral("A-1"));
        // Switches the editor to dimensions before they are typed. A ratio of 0.2, nine elements
        // and 15 degrees give BPFO = 4.5 x (1 - 0.2 x 0.9659) = 3.6307 and BPFI = 5.3693.
        editor->Option1[1]->click();
        editor->Text2->setText(QStringLiteral("0.2"));
        editor->Text4->setText(QStringLiteral("9"));
        editor->Text5->setText(QStringLiteral("15"));
        editor->Accept();
    });
    w.NewModel();
    EXPECT_TRUE(seen);
    EXPECT_EQ(w.Model(), QStringLiteral("A-1"));
    EXPECT_NEAR(w.BPFO(), 3.6307, 5e-5);
    EXPECT_EQ(w.Label3[1]->text(), QStringLiteral("5.3693"));
}

// New and Rename ask for the name in the program's name dialog: its caption
// and its "Ok" and "Cancel" come from the message table.
TEST(frmBearingLibrary, TheNameDialogAddsAndRenamesAManufacturer)
{
    writeWindowLibrary();
    frmBearingLibrary w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Has to be called before the click that opens the dialog, because that click does not return
    // until the dialog is closed. The captured pointers refer to string literals and so are still
    // valid when the timer fires.
    auto answer = [](const char *title, const char *typed) {
        QTimer::singleShot(0, [title, typed] {
            auto *dialog = qobject_cast<frmEditItem *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QLatin1String(title));
            EXPECT_EQ(dialog->Command1->text(), QStringLiteral("Ok"));
            EXPECT_EQ(dialog->Command2->text(), QStringLiteral("Cancel"));
            dialog->Text1->setText(QLatin1String(typed));
            QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        });
    };
    answer("Enter new name for : ", "Timken");
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_NE(w.DBList1->currentItem(), nullptr);
    EXPECT_EQ(w.DBList1->currentItem()->text(), QStringLiteral("Timken"));
    EXPECT_TRUE(listed(w.DBList1).contains(QStringLiteral("Timken")));
    // The title ends with the old name when renaming and with nothing when adding. The renamed
    // manufacturer stays the current row and its old name is gone from the list.
    answer("Enter new name for : Timken", "Timken Co");
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    ASSERT_NE(w.DBList1->currentItem(), nullptr);
    EXPECT_EQ(w.DBList1->currentItem()->text(), QStringLiteral("Timken Co"));
    EXPECT_FALSE(listed(w.DBList1).contains(QStringLiteral("Timken")));
}

TEST(frmBearingLibrary, MissingOrForeignFile)
{
    // The missing file has to be tried first, because the second pass leaves its text file in the
    // folder, where it is read again after the loop.
    for (bool foreign : {false, true}) {
        SCOPED_TRACE(foreign);
        if (foreign) {
            // The QFile closes at the end of this block, so the text is on disk before the window
            // tries to open it.
            QFile f(BearingLibrary::DefaultPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a library");
        }
        Library l;
        EXPECT_TRUE(l.w.MissingFile());
        l.w.show();
        // The window reports the problem and closes itself after being shown, so the test polls
        // for that instead of calling close.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !l.w.isVisible(); }));
        ASSERT_EQ(l.criticals.size(), 1);
        EXPECT_EQ(l.criticals.at(0), foreign ? QStringLiteral("The file 'Bearing.dat' is not a bearing library.")
                                             : QStringLiteral("Bearing database file 'Bearing.dat' missing!"));
        EXPECT_EQ(l.w.Manufacturer(), QStringLiteral("CaNcEl"));
    }
    QFile f(BearingLibrary::DefaultPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The window must leave a file it does not recognise untouched, without creating or repairing
    // a library over it.
    EXPECT_EQ(f.readAll(), QByteArray("not a library"));
}

TEST(frmSearchBearing, SearchesAndGoesTo)
{
    writeWindowLibrary();
    frmSearchBearing s;
    QStringList refusals;
    s.ShowRefusal = [&](const QString &text) { refusals << text; };
    EXPECT_EQ(s.Combo1->currentText(), QStringLiteral("  Include"));
    EXPECT_FALSE(s.Command4->isEnabled());
    EXPECT_FALSE(s.Command2->isEnabled());

    // Kind 0 matches the start of the model, 1 any part and 2 the end: 16205 contains and ends
    // with 6205 but does not start with it. Blanks around the text are dropped, case is ignored,
    // and ? stands for one character, so 62?5 finds 6205 but not 6206.
    const struct
    {
        int kind;
        const char *text;
        QStringList models;
    } cases[] = {
        {0, " 6205 ", {QStringLiteral("6205"), QStringLiteral("6205-2RS")}},
        {1, "6205", {QStringLiteral("16205"), QStringLiteral("6205"), QStringLiteral("6205-2RS")}},
        {2, "6205", {QStringLiteral("16205"), QStringLiteral("6205")}},
        {1, "2rs", {QStringLiteral("6205-2RS")}},
        {0, "62?5", {QStringLiteral("6205"), QStringLiteral("6205-2RS")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        s.Combo1->setCurrentIndex(c.kind);
        s.Text1->setText(QString::fromLatin1(c.text));
        s.Search();
        EXPECT_EQ(column0(s.lvListView), c.models);
        EXPECT_TRUE(s.Command4->isEnabled());
        EXPECT_TRUE(s.Command1->isEnabled());
        EXPECT_FALSE(s.Command2->isEnabled());
    }
    EXPECT_EQ(s.lvListView->topLevelItem(0)->text(1), QStringLiteral("SKF"));
    EXPECT_EQ(s.lvListView->topLevelItem(0)->text(4), QStringLiteral("3.5767"));

    s.Text1->setText(QStringLiteral("7"));
    s.Search();
    // The notice is a row in the list itself, so the list is not empty here; the disabled Command4
    // keeps that row from being used as a hit.
    EXPECT_EQ(column0(s.lvListView), QStringList({QStringLiteral("No item found !")}));
    EXPECT_FALSE(s.Command4->isEnabled());

    // An empty text, or wildcards only, lists the whole library; nothing is refused.
    for (const char *text : {"", "  ", "**"}) {
        SCOPED_TRACE(text);
        s.Text1->setText(QString::fromLatin1(text));
        s.Search();
        EXPECT_EQ(column0(s.lvListView),
                  QStringList({QStringLiteral("16205"), QStringLiteral("6205"), QStringLiteral("6205-2RS"),
                               QStringLiteral("6206")}));
        EXPECT_TRUE(s.Command4->isEnabled());
    }
    EXPECT_TRUE(refusals.isEmpty());

    // Header clicks sort one way, then the other.
    s.Combo1->setCurrentIndex(1);
    s.Text1->setText(QStringLiteral("620"));
    s.Search();
    // Calling the signal stands in for a mouse click on the header. The first call gives ascending
    // text order, where 16205 comes before 6205, and the second call reverses it.
    s.lvListView->header()->sectionClicked(0);
    EXPECT_EQ(column0(s.lvListView),
              QStringList({QStringLiteral("16205"), QStringLiteral("6205"), QStringLiteral("6205-2RS"),
                           QStringLiteral("6206")}));
    s.lvListView->header()->sectionClicked(0);
    EXPECT_EQ(column0(s.lvListView).first(), QStringLiteral("6206"));
}

TEST(frmSearchBearing, StartSearchThenGoToPicksInTheLibrary)
{
    writeWindowLibrary();
    Library l;
    frmSearchBearing s;
    // The manufacturer has to be picked before the model, because the model is looked up in the
    // list of the current manufacturer.
    s.GoToTarget = [&](const QString &manufacturer, const QString &model) {
        l.w.Manufacturer(manufacturer);
        l.w.Model(model);
    };
    // Setting the text this way runs the search at once, with no call to Search. GoTo then passes
    // the current hit to GoToTarget and hides the search window.
    s.TipRulment(QStringLiteral("1620"));
    EXPECT_EQ(s.Text1->text(), QStringLiteral("1620"));
    EXPECT_EQ(column0(s.lvListView), QStringList({QStringLiteral("16205")}));
    EXPECT_TRUE(s.Command4->isEnabled());
    s.show();
    s.GoTo();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(l.w.Manufacturer(), QStringLiteral("NSK"));
    EXPECT_EQ(l.w.Model(), QStringLiteral("16205"));

    // A start search without result lists nothing, not even the no-result row.
    frmSearchBearing none;
    none.TipRulment(QStringLiteral("zz"));
    EXPECT_EQ(none.lvListView->topLevelItemCount(), 0);
    EXPECT_EQ(none.TipRulment(), QStringLiteral("zz"));
}

TEST(frmBearingLibrary, SearchCommandHandsOverTheModel)
{
    writeWindowLibrary();
    Library l;
    QStringList tips;
    // Library does not replace this callable, so the test does. The first tip is empty because the
    // first manufacturer has no models; the second is the model that was picked along with its
    // manufacturer.
    l.w.OpenSearch = [&](const QString &tip) { tips << tip; };
    l.w.SearchModels();
    l.w.Manufacturer(QStringLiteral("SKF"));
    l.w.SearchModels();
    EXPECT_EQ(tips, QStringList({QString(), QStringLiteral("6205")}));
}

TEST(frmSearchBearing, StopKeepsTheRowsListedSoFar)
{
    ASSERT_TRUE(BearingLibrary::Create(BearingLibrary::DefaultPath()));
    {
        // The inner scope destroys this library object before the search form reads the file. The
        // loop adds 6000 to 6249, enough rows for the search to let events through while it is
        // still listing.
        BearingLibrary lib;
        ASSERT_EQ(lib.Open(), BearingLibraryOpen::Opened);
        ManufacturerRecord m;
        m.MANUFACTUR = QStringLiteral("SKF");
        lib.AddManufacturer(m.MANUFACTUR, &m.ManufactID);
        for (int i = 0; i < 250; ++i)
            lib.AddBearingModel(m, QStringLiteral("6%1").arg(i, 3, 10, QLatin1Char('0')), 3.6, 5.4, 0.4, 2.4);
    }
    frmSearchBearing s;
    s.Text1->setText(QStringLiteral("6"));
    // Stop is seen when the list lets pending events through, at row 100.
    QTimer::singleShot(0, &s, [&] { s.Command2->click(); });
    s.Search();
    // The stop takes effect before row 100 is kept, so 99 rows count. click() does nothing on a
    // disabled button, so this also shows that Command2 is enabled during a search. The rows kept
    // can be used like a finished result.
    EXPECT_EQ(s.ResultRows(), 99);
    EXPECT_EQ(s.lvListView->currentItem(), s.lvListView->topLevelItem(0));
    EXPECT_TRUE(s.Command4->isEnabled());
    EXPECT_TRUE(s.Command1->isEnabled());
    EXPECT_FALSE(s.Command2->isEnabled());
}

TEST(frmSearchBearing, AnUnreadableLibraryGivesTheReasonNotNoItemFound)
{
    // No Bearing.dat in the program folder.
    frmSearchBearing s;
    QStringList reasons;
    s.ShowRefusal = [&](const QString &text) { reasons << text; };
    s.Text1->setText(QStringLiteral("6205"));
    s.Search();
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons.at(0).contains(QStringLiteral("Bearing.dat"))) << reasons.at(0).toStdString();
    EXPECT_EQ(s.lvListView->topLevelItemCount(), 0);
    EXPECT_TRUE(s.Command1->isEnabled());

    // The start search reports an unreadable library too, although it stays silent when a readable
    // one has no match.
    s.TipRulment(QStringLiteral("62"));
    EXPECT_EQ(reasons.size(), 2);
    EXPECT_EQ(s.lvListView->topLevelItemCount(), 0);
}
