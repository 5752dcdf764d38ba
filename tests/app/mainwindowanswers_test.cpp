// The main window answers its menus after the paths on which it was seen to
// stop answering: the first start, windows closed by a close request from
// outside, the hierarchy editor, Window → Clear all windows and View → Band
// view. Driven with input of the X server (XTEST) under the window manager
// (test_app.wm); elsewhere the cases skip. When the menu does not open, the
// message names what held the input: a modal window (shown or not), a
// pop-up, a grab of the pointer or keyboard, a busy pointer left on, the main
// window disabled.

#include "xinput.h"

#include "app/application.h"
#include "app/entry.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmbetarelease.h"
#include "app/ui/frmmain.h"
#include "app/ui/frmtip.h"
#include "common/programfolder.h"
#include "common/ui/frmSelectLanguage.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "reports/ui/frmnotepad.h"
#include "trend/ui/frmbandview.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr unsigned long kEscape = 0xff1b;

QString NameOf(const QWidget *w)
{
    if (w == nullptr)
        return QStringLiteral("none");
    return QLatin1String(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
           + (w->isVisible() ? QStringLiteral(" (shown)") : QStringLiteral(" (not shown)"));
}

// What in the program holds the input away from the main window.
QString WhatHoldsTheInput(const frmMain &main)
{
    QStringList held;
    if (QWidget *modal = QApplication::activeModalWidget())
        held << QStringLiteral("modal window ") + NameOf(modal);
    if (QWidget *popup = QApplication::activePopupWidget())
        held << QStringLiteral("pop-up ") + NameOf(popup);
    if (QWidget *grab = QWidget::mouseGrabber())
        held << QStringLiteral("pointer grab ") + NameOf(grab);
    if (QWidget *grab = QWidget::keyboardGrabber())
        held << QStringLiteral("keyboard grab ") + NameOf(grab);
    if (const QCursor *cursor = QApplication::overrideCursor())
        held << QStringLiteral("override cursor %1").arg(int(cursor->shape()));
    if (!main.isEnabled())
        held << QStringLiteral("main window disabled");
    if (!main.isActiveWindow())
        held << QStringLiteral("main window not active (active: %1)").arg(NameOf(QApplication::activeWindow()));
    return held.isEmpty() ? QStringLiteral("nothing") : held.join(QStringLiteral("; "));
}

class MainWindowAnswers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !input.Available())
            GTEST_SKIP() << "needs an X server with XTEST (test_app.wm)";
    }
    void TearDown() override
    {
        if (main != nullptr) {
            main->CloseAllWindows();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != main && w->isVisible())
                    w->close();
            main = nullptr;
            EndProgram();
        }
        CloseCurrentDatabase();
        CurrentDatabase = CurrentDatabaseRecord();
        ResetCommandRegistry();
    }

    // The program started as its entry starts it; a first start's language
    // question is answered with a click on "Next", as its user would.
    void Start()
    {
        QTimer answer;
        bool answering = false;
        QObject::connect(&answer, &QTimer::timeout, [this, &answering] {
            auto *language = qobject_cast<frmSelectLanguage *>(QApplication::activeModalWidget());
            if (answering || language == nullptr || !language->isVisible())
                return;
            answering = true;
            input.Click(language->Command1, language->Command1->rect().center());
            answering = false;
        });
        answer.start(300);
        const bool started = Main();
        answer.stop();
        ASSERT_TRUE(started);
        main = ::MainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        QTest::qWait(500);
    }

    // The menu bar's `tool` (a title of the main menu) clicked: true when its
    // menu opened; Escape closes it again.
    bool MenuOpens(const char *tool)
    {
        QAction *title = main->ABar2()->ToolAction(QStringLiteral("bandMainMenu"), QString::fromLatin1(tool));
        if (title == nullptr)
            return false;
        QMenuBar *bar = main->menuBar();
        input.Click(bar, bar->actionGeometry(title).center());
        const bool opened = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
        if (opened) {
            input.Stroke(kEscape);
            QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 3000);
        }
        return opened;
    }

    // Chooses `tool` of the menu `band` that the main menu's `title` opens, by two clicks.
    void Choose(const char *title, const char *band, const char *tool)
    {
        QAction *titleAction = main->ABar2()->ToolAction(QStringLiteral("bandMainMenu"), QString::fromLatin1(title));
        ASSERT_NE(titleAction, nullptr);
        QMenuBar *bar = main->menuBar();
        input.Click(bar, bar->actionGeometry(titleAction).center());
        QMenu *menu = main->ABar2()->BandMenu(QString::fromLatin1(band));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000)) << WhatHoldsTheInput(*main).toStdString();
        QAction *item = main->ABar2()->ToolAction(QString::fromLatin1(band), QString::fromLatin1(tool));
        ASSERT_NE(item, nullptr);
        if (!item->isEnabled())
            input.Stroke(kEscape);
        ASSERT_TRUE(item->isEnabled()) << tool;
        input.Click(menu, menu->actionGeometry(item).center());
        QTest::qWait(300);
    }

    void ExpectTheMenusAnswer(const char *after)
    {
        SCOPED_TRACE(after);
        for (const char *title : {"butDataBase", "butView", "butHelp"})
            EXPECT_TRUE(MenuOpens(title)) << title << " did not open; holding the input: "
                                          << WhatHoldsTheInput(*main).toStdString();
    }

    template <class W>
    W *Shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<W *>(w); t != nullptr && t->isVisible())
                return t;
        return nullptr;
    }

    XInput input;
    frmMain *main = nullptr;
};

} // namespace

// The first start shows the tip of the day and the new-version notice over the
// main window: its menus open beside them, and once both are closed.
TEST_F(MainWindowAnswers, AtTheFirstStartAndAfterItsNotices)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    frmTip *tip = Shown<frmTip>();
    frmBetaRelease *notice = Shown<frmBetaRelease>();
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(notice, nullptr);
    ExpectTheMenusAnswer("the notices open");
    input.Click(notice->cmdOK, notice->cmdOK->rect().center());
    input.Click(tip->cmdOK, tip->cmdOK->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown<frmTip>() == nullptr && Shown<frmBetaRelease>() == nullptr; }, 3000));
    ExpectTheMenusAnswer("the notices closed by their buttons");
}

// Windows closed by a close request from outside (the window manager's close
// box, a desktop tool): the notices, the notepad, a modal window.
TEST_F(MainWindowAnswers, AfterWindowsClosedByACloseRequestFromOutside)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (QWidget *w : {static_cast<QWidget *>(Shown<frmBetaRelease>()), static_cast<QWidget *>(Shown<frmTip>())}) {
        ASSERT_NE(w, nullptr);
        input.RequestClose(w);
    }
    QTest::qWait(300);
    ExpectTheMenusAnswer("the notices asked to close");

    // The notepad, a floating window of its own, asked to close.
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleNotepad")));
    QTest::qWait(300);
    ASSERT_TRUE(frmNotePad::Exists() && frmNotePad::Instance().isVisible());
    input.RequestClose(&frmNotePad::Instance());
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmNotePad::Exists() || !frmNotePad::Instance().isVisible(); }, 3000));
    ExpectTheMenusAnswer("the notepad asked to close");

    // A modal window (Help → About), asked to close while it runs.
    QString about;
    QTimer::singleShot(1000, [this, &about] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            about = QLatin1String(modal->metaObject()->className());
            input.RequestClose(modal);
        }
    });
    Choose("butHelp", "popHelp", "butHAbout");
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 3000));
    EXPECT_EQ(about, QStringLiteral("frmAbout"));
    ExpectTheMenusAnswer("the about window asked to close");

    // The main window asked to close: its question answered No.
    bool answered = false;
    QTimer::singleShot(1000, [this, &answered] {
        if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            if (QAbstractButton *no = question->button(QMessageBox::No)) {
                answered = true;
                input.Click(no, no->rect().center());
            }
    });
    input.RequestClose(main);
    ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered && QApplication::activeModalWidget() == nullptr; }, 5000));
    ASSERT_TRUE(main->isVisible());
    ExpectTheMenusAnswer("the main window asked to close, and No");
}

// The hierarchy editor, Window → Clear all windows, then View → Band view.
TEST_F(MainWindowAnswers, AfterTheEditorClearAllWindowsAndTheBandView)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (QWidget *w : {static_cast<QWidget *>(Shown<frmBetaRelease>()), static_cast<QWidget *>(Shown<frmTip>())})
        if (w != nullptr)
            w->close();
    Choose("butDataBase", "popDataBase", "butDEdit");
    ASSERT_TRUE(QTest::qWaitFor([] { return !OpenWindowsOf<frmDatabaseEdit>().isEmpty(); }, 5000));
    ExpectTheMenusAnswer("the hierarchy editor open");
    Choose("butWindow", "popWindow", "butWClearAll");
    QTest::qWait(300);
    ExpectTheMenusAnswer("clear all windows");
    Choose("butView", "popView", "butVBandView");
    ASSERT_TRUE(QTest::qWaitFor([] { return frmBandView::Open() != nullptr; }, 5000));
    QTest::qWait(300);
    ExpectTheMenusAnswer("the band view open");
    // Its frame closed by its own close box, as a user does.
    if (frmBandView *view = frmBandView::Open())
        view->close();
    QTest::qWait(300);
    ExpectTheMenusAnswer("the band view closed");
}
