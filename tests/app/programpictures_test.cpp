// The pictures of buttons as the program opens its windows on a desktop
// without any icon theme: the print preview's strip, the measurement list's
// switches and the creation wizard's arrows show the program's own pictures,
// and a disabled arrow looks unlike an enabled one.
#include "demoprogram.h"
#include "plainframe.h"
#include "app/entry.h"
#include "common/programicons.h"
#include "common/ui/frmSelectLanguage.h"
#include "instruments/transfer/ui/frmFileTransfer.h"
#include "reports/ui/frmnotepad.h"
#include "common/capabilities.h"
#include "common/ui/windowregistry.h"
#include "database/ui/frmCreateDatabase.h"
#include "reports/ui/frmprintpreview.h"
#include "trend/ui/frmtrendlist.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// No theme at all: no theme name, no folder to look for one in.
class NoIconTheme
{
public:
    NoIconTheme() : m_paths(QIcon::themeSearchPaths()), m_name(QIcon::themeName()), m_fallback(QIcon::fallbackThemeName())
    {
        QIcon::setThemeSearchPaths({m_empty.path()});
        QIcon::setThemeName(QString());
        QIcon::setFallbackThemeName(QString());
    }
    ~NoIconTheme()
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_name);
        QIcon::setFallbackThemeName(m_fallback);
    }

private:
    QTemporaryDir m_empty;
    QStringList m_paths;
    QString m_name, m_fallback;
};

QImage PicturePixels(const QIcon &icon, QIcon::Mode mode)
{
    return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A picture that draws something.
bool PictureDrawn(const QIcon &icon)
{
    if (icon.isNull())
        return false;
    const QImage image = PicturePixels(icon, QIcon::Normal);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

TEST(ProgramPictures, ButtonsShowTheProgramsOwnPicturesWithoutAnIconTheme)
{
    NoIconTheme noTheme;
    ASSERT_TRUE(QIcon::fromTheme(QStringLiteral("document-save-as")).isNull());
    DemoProgram program;
    frmMain &main = program.Main();

    // The print preview as a report shows it: every button of its strip.
    ReportPrinting *printing = TheService<ReportPrinting>();
    ASSERT_NE(printing, nullptr);
    QStringList previewButtons;
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget());
        if (preview == nullptr)
            return;
        for (QToolButton *b : preview->findChildren<QToolButton *>()) {
            if (b->objectName().isEmpty() || !b->isVisible())
                continue;
            previewButtons << b->objectName();
            EXPECT_TRUE(PictureDrawn(b->icon())) << b->objectName().toStdString();
        }
        preview->reject();
    });
    printing->ShowPreview();
    EXPECT_TRUE(previewButtons.contains(QStringLiteral("cmdSaveAs"))) << previewButtons.join(u' ').toStdString();
    EXPECT_TRUE(previewButtons.contains(QStringLiteral("cmdExport2Word"))) << previewButtons.join(u' ').toStdString();

    // The measurement list of View > List view: its switches show pictures,
    // not their key names.
    main.ABar2_ToolClick(QStringLiteral("butVListView"));
    QApplication::processEvents();
    const QList<frmTrendList *> lists = OpenWindowsOf<frmTrendList>();
    ASSERT_FALSE(lists.isEmpty());
    auto *bar = lists.first()->findChild<QToolBar *>();
    ASSERT_NE(bar, nullptr);
    for (const char *key : {"B1", "B2", "B3"}) {
        SCOPED_TRACE(key);
        QAction *action = bar->findChild<QAction *>(QLatin1String(key));
        ASSERT_NE(action, nullptr);
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(PictureDrawn(button->icon()));
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    // The creation wizard: arrows of the program's own, greyed while disabled.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *wizard = qobject_cast<frmCreateDatabase *>(QApplication::activeModalWidget());
        if (wizard == nullptr)
            return;
        seen = true;
        for (QPushButton *b : {wizard->cmdBack, wizard->cmdNext}) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_TRUE(PictureDrawn(b->icon()));
            EXPECT_TRUE(b->text().isEmpty()) << b->text().toStdString();
            EXPECT_NE(PicturePixels(b->icon(), QIcon::Disabled), PicturePixels(b->icon(), QIcon::Normal));
        }
        EXPECT_FALSE(wizard->cmdBack->isEnabled()) << "the first page has no page before it";
        wizard->reject();
    });
    main.ABar2_ToolClick(QStringLiteral("butDCreate"));
    EXPECT_TRUE(seen);
}

// The notes window's tool bar shows pictures, with its menu entries' texts as
// tips; the transfer-file window's Show button has its picture too.
TEST(ProgramPictures, TheNotesToolsAndTheTransferFileButtonsShowPictures)
{
    NoIconTheme noTheme;
    DemoProgram program;
    frmMain &main = program.Main();

    main.ABar2_ToolClick(QStringLiteral("butVQuickView"));
    QApplication::processEvents();
    ASSERT_TRUE(frmNotePad::Exists());
    frmNotePad &notes = frmNotePad::Instance();
    auto *bar = notes.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    ASSERT_NE(bar, nullptr);
    // The tool and the menu entry whose text is its tip.
    const std::pair<const char *, const char *> tools[] = {
        {"tlbOpen", "mnuOpen"},   {"tlbSaveAs", "mnuSaveAs"},       {"tlbPrint", "mnuPrint"},
        {"tlbPrintPreview", "mnuPrintPreview"}, {"tlbUndo", "mnuUndo"}, {"tlbRedo", "mnuRedo"},
        {"tlbCut", "mnuCut"},     {"tlbCopy", "mnuCopy"},           {"tlbPaste", "mnuPaste"},
        {"tlbDate", "mnuDate"},   {"tlbTime", "mnuTime"},           {"tlbPicture", "mnuPicture"},
        {"tlbBalancing", nullptr}, {"tlbSaveContents", nullptr},    {"tlbBold", "mnuBold"},
        {"tlbItalic", "mnuItalic"}, {"tlbUnderline", "mnuUnderline"}, {"tlbColor", "mnuColor"},
        {"tlbLeft", "mnuLeft"},   {"tlbCenter", "mnuCenter"},       {"tlbRight", "mnuRight"},
        {"tlbBullets", "mnuBullets"},
    };
    for (const auto &[key, menu] : tools) {
        SCOPED_TRACE(key);
        QAction *action = bar->findChild<QAction *>(QLatin1String(key));
        ASSERT_NE(action, nullptr);
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(PictureDrawn(button->icon()));
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(button->toolTip().isEmpty());
        if (menu != nullptr) {
            const QAction *entry = notes.findChild<QAction *>(QLatin1String(menu));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(button->toolTip(), entry->text());
        }
    }
    // Texts, not key names.
    EXPECT_EQ(bar->findChild<QAction *>(QStringLiteral("tlbSaveAs"))->toolTip(), QStringLiteral("Save as..."));
    EXPECT_EQ(bar->findChild<QAction *>(QStringLiteral("tlbPrintPreview"))->toolTip(), QStringLiteral("Preview"));
    EXPECT_EQ(bar->findChild<QAction *>(QStringLiteral("tlbSaveContents"))->toolTip(), QStringLiteral("Save contents"));

    main.ABar2_ToolClick(QStringLiteral("ToolPXFromFile"));
    QApplication::processEvents();
    frmFileTransfer *transfer = frmFileTransfer::Instance();
    ASSERT_NE(transfer, nullptr);
    for (QToolButton *b : {transfer->cmdDelete, transfer->cmdShow, transfer->cmdFile, transfer->cmdTransfer,
                           transfer->cmdExit}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(PictureDrawn(b->icon()));
    }
    transfer->close();
}

// The program's own icon on the application: the first start's language
// window, the main window and its sub-windows show it, not the toolkit's.
TEST(ProgramPictures, EveryWindowShowsTheProgramsIcon)
{
    const QImage own = PicturePixels(ShippedIcon(QStringLiteral("orvanta")), QIcon::Normal);
    ASSERT_TRUE(PictureDrawn(ShippedIcon(QStringLiteral("orvanta"))));
    bool asked = false;
    EntryHooks hooks;
    hooks.messageWarning = [](const QString &, const QString &) {};
    hooks.askLanguage = [&](frmSelectLanguage &window) {
        asked = true;
        EXPECT_EQ(PicturePixels(window.windowIcon(), QIcon::Normal), own);
        window.Command1->click();
        window.Command1->click();
    };
    hooks.startMainWindow = StartPlainFrame;
    // The first start sets the message language the user chooses.
    const quint8 language = MessageTable().Language;
    ASSERT_TRUE(Main(hooks));
    EXPECT_TRUE(asked);
    ASSERT_NE(MainFrame(), nullptr);
    EXPECT_EQ(PicturePixels(QApplication::windowIcon(), QIcon::Normal), own);
    EXPECT_EQ(PicturePixels(MainFrame()->windowIcon(), QIcon::Normal), own);
    EndProgram();
    SetMessageLanguage(language);

    DemoProgram program;
    frmMain &main = program.Main();
    EXPECT_EQ(PicturePixels(main.windowIcon(), QIcon::Normal), own);
    main.ABar2_ToolClick(QStringLiteral("butVQuickView"));
    QApplication::processEvents();
    const QList<QMdiSubWindow *> frames = main.MdiArea()->subWindowList();
    ASSERT_FALSE(frames.isEmpty());
    for (QMdiSubWindow *frame : frames) {
        SCOPED_TRACE(frame->windowTitle().toStdString());
        EXPECT_EQ(PicturePixels(frame->windowIcon(), QIcon::Normal), own);
    }
}
