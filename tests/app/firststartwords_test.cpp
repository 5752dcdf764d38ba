// A new user's first start answers the language window with its first option,
// English; from then on every text comes from the shipped message table, and
// each window shows its own words there.
#include "app/commandregistration.h"
#include "app/entry.h"
#include "app/startup.h"
#include "app/ui/frmmain.h"
#include "common/capabilities.h"
#include "common/inisettings.h"
#include "common/messages.h"
#include "common/ui/frmSelectLanguage.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/hierarchyrecords.h"
#include "bandrows.h"
#include "database/narrowband.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "firstlanguage.h"
#include "pdfpages.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/ui/frmbandlist.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmbandview.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The lines of the report that `show` opens in the preview, read from its PDF
// while the preview is up; the preview is then closed.
QStringList PreviewedReportLines(const QString &name, const std::function<void()> &show)
{
    QStringList lines;
    // The function returns as soon as show() does, so the lines have to be gathered while show()
    // is still running. The timer ticks in the event loop that the modal preview keeps going.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ReportPrinting *printing = TheService<ReportPrinting>();
        // A tick before the preview is up does nothing and the next one tries again. Once lines
        // have been read, later ticks leave them alone, so no line is gathered twice.
        if (modal == nullptr || printing == nullptr || !lines.isEmpty())
            return;
        for (const PdfLine &line : PrintedPages(printing->PreviewDocument(), name).lines)
            lines << line.text;
        // Closing the preview ends its modal loop, which lets show() and then this function
        // return.
        modal->close();
    });
    watch.start();
    show();
    return lines;
}

// Ends the program however the test leaves.
struct ProgramRun
{
    // A failed ASSERT returns from the test at once, so the clean-up sits in a destructor, which
    // runs on that path too. The databases are closed before the program ends.
    ~ProgramRun()
    {
        CloseDatabases();
        EndProgram();
    }
};

// An empty list gives false, so a report that yielded no lines fails the expectation that asked.
bool AnyStartsWith(const QStringList &lines, const QString &start)
{
    for (const QString &line : lines)
        if (line.startsWith(start))
            return true;
    return false;
}

} // namespace

// The blocks below share one running program, its open database and one direction with its path. A
// failed ASSERT in one block skips those after it.
TEST(FirstStartWords, EachWindowShowsItsOwnWordsInTheLanguageTheFirstStartChose)
{
    EntryHooks hooks;
    hooks.askLanguage = AnswerWithTheFirstLanguage;
    // A warning during the run becomes a failure that carries its text, instead of a box waiting
    // for an answer.
    hooks.messageWarning = [](const QString &, const QString &text) { ADD_FAILURE() << text.toStdString(); };
    hooks.translationPrompt = [](const QString &, const QString &) -> std::optional<QString> { return std::nullopt; };
    hooks.startMainWindow = [] {
        RegisterAllCommands();
        auto *main = new frmMain;
        // The startup pause is replaced by nothing, so the run does not wait for it.
        main->WaitHalfSecond = [] {};
        main->resize(1100, 800);
        main->show();
        RunStartupSequence({});
        return main;
    };
    // Declared before Main is called, so a failed start is cleaned up as well, and after the
    // hooks, so they still exist while it cleans up.
    ProgramRun run;
    ASSERT_TRUE(Main(hooks));
    // The choice is checked twice: as the text "1" stored in the settings, and as the number 1 in
    // the table now loaded.
    EXPECT_EQ(ReadIni(QStringLiteral("General"), QStringLiteral("Language"), QString()), QStringLiteral("1"));
    ASSERT_EQ(MessageTable().Language, 1);
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    DbConnection &db = *CurrentDatabase.Connection;
    const auto direction =
        FindDirectionByNames(db, QStringLiteral("Cooling Water Pump"), QStringLiteral("Pump DE"), QStringLiteral("H"));
    ASSERT_TRUE(direction.has_value());
    DirectionPath path;
    // The ids in this path build the tree keys used below, and its names build the expected texts.
    ASSERT_TRUE(GetDirectionPath(db, *direction, path));

    // The hierarchy editor's question before a machine is deleted (answered No).
    {
        ShowDatabaseEdit();
        const QList<frmDatabaseEdit *> editors = OpenWindowsOf<frmDatabaseEdit>();
        ASSERT_EQ(editors.size(), 1);
        frmDatabaseEdit *editor = editors.front();
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("I%1").arg(path.PlantID)));
        QTreeWidgetItem *machine = FindTreeNode(editor->tvTreeView, QStringLiteral("M%1").arg(path.MachineID));
        ASSERT_NE(machine, nullptr);
        editor->tvTreeView->setCurrentItem(machine);
        QStringList questions;
        // cmdDelete_Click does not return while its question is open, so a timer started
        // beforehand has to give the answer.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&questions] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                questions << box->text();
                // No keeps the machine, whose node the band block looks up again.
                box->button(QMessageBox::No)->click();
            }
        });
        answer.start();
        editor->cmdDelete_Click();
        answer.stop();
        // This must hold before questions[0] is read, as indexing an empty list is invalid.
        ASSERT_FALSE(questions.isEmpty());
        EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Delete item %1 from the database?").arg(path.MachineName)))
            << questions[0].toStdString();
        editor->close();
    }

    // The spectrum report of the direction's latest spectrum.
    {
        // The newest date sorts first: of spectra from 3 May and 7 May, the one from 7 May is
        // taken.
        const auto spectrum = db.SelectValue(
            QStringLiteral("SELECT DataID FROM Data WHERE DirectionID = ? AND FlagByte = 0 ORDER BY MeasDate DESC"),
            {*direction});
        ASSERT_TRUE(spectrum.has_value());
        frmSpectru *window = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrum->toInt());
        ASSERT_NE(window, nullptr);
        const QStringList lines = PreviewedReportLines(QStringLiteral("spectrum"), [window] { window->ShowReport(); });
        EXPECT_TRUE(AnyStartsWith(lines, QStringLiteral("Collected :"))) << lines.join(QLatin1Char('\n')).toStdString();
        // The lines are joined, so the words may stand in any of them and need not begin one.
        EXPECT_TRUE(lines.join(QLatin1Char(' ')).contains(QStringLiteral("Shaft Speed=")));
        window->close();
    }

    // The band view's list of the direction's bands, and the report of a band's trend.
    {
        // The bands are stored before the band view opens, so that its list has band rows to show.
        ASSERT_TRUE(SaveNarrowBands(db, {*direction}, OneTimesBand()));
        RunCommand(QStringLiteral("ShowBandView"));
        frmBandView *view = frmBandView::Open();
        ASSERT_NE(view, nullptr);
        frmBandList *list = view->BandList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), QStringLiteral("Latest measurements"));
        EXPECT_EQ(list->List()->headerItem()->text(0), QStringLiteral("Direction/Band Name"));
        QTreeWidget *tree = view->Tree();
        // The walk goes from plant to machine to point, selecting and expanding each node before
        // the next key is looked up. Ids 1, 2 and 3 give the keys I1, M2 and S3.
        for (const QString &key : {QStringLiteral("I%1").arg(path.PlantID), QStringLiteral("M%1").arg(path.MachineID),
                                   QStringLiteral("S%1").arg(path.PointID)}) {
            QTreeWidgetItem *item = FindTreeNode(tree, key);
            ASSERT_NE(item, nullptr) << key.toStdString();
            tree->setCurrentItem(item);
            item->setExpanded(true);
        }
        // The title was compared whole before a node was selected; from here just its beginning is
        // fixed, so more text may follow.
        EXPECT_TRUE(list->windowTitle().startsWith(QStringLiteral("Latest measurements")));
        // The band's row (the overall rows come first).
        ASSERT_TRUE(ClickFirstBandRow(list));
        // The command below is given a name and no window, so the list is first brought to the
        // front with its row selected.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(list->parentWidget()))
            frame->setFocus();
        if (WindowOpener *opener = TheWindowOpener())
            opener->ShowAsChildWindow(list);
        RunCommand(QStringLiteral("ShowBandTrendFromList"));
        const QList<frmBandTrend *> trends = OpenWindowsOf<frmBandTrend>();
        ASSERT_EQ(trends.size(), 1);
        frmBandTrend *trend = trends.front();
        const QStringList lines = PreviewedReportLines(QStringLiteral("band"), [trend] { trend->ShowReport(); });
        // Each doubled backslash is a single one in the text: plant A, machine B, point C and
        // direction H give "Location: A\B\C\H". One arg call fills all four places, so a percent
        // sign inside a name is not taken for a place.
        const QString location = QStringLiteral("Location: %1\\%2\\%3\\%4")
                                     .arg(path.PlantName, path.MachineName, path.PointName, path.DirectionName);
        EXPECT_TRUE(AnyStartsWith(lines, location)) << lines.join(QLatin1Char('\n')).toStdString();
        trend->close();
        view->close();
    }
}
