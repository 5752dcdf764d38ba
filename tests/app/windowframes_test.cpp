// Where windows open by their frames, title bar included, and which frames
// they have. Off screen a window's frame is known the moment it shows; on a
// real X server the window manager adds it after the window is mapped (the
// "wm" runs of this program), and each window waits for it here as a user
// would: shown, exposed and framed.

#include "bearingsearchwindow.h"
#include "xinput.h"
#include "demoprogram.h"
#include "englishmessagetable.h"
#include "fakeftpserver.h"
#include "manualroutefile.h"

#include <optional>
#include <QStyleOptionTitleBar>

#include "app/ui/frmabout.h"
#include "app/ui/frmsplash.h"
#include "app/ui/frmsplashadded.h"
#include "app/ui/frmftpdownload.h"
#include "common/programfolder.h"
#include "app/ui/frmhierachynames.h"
#include "common/ui/frmCalendar.h"
#include "common/ui/frmSelectLanguage.h"
#include "common/ui/windowregistry.h"
#include "common/ui/windowtitle.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/frmAddDatabase.h"
#include "database/ui/frmChangeBase.h"
#include "database/ui/frmRegister.h"
#include "common/ui/frmTranslateORV.h"
#include "machine/ui/frmbearinglibrary.h"
#include "machine/ui/frmeditbearing.h"
#include "machine/ui/frmelectricmotor.h"
#include "machine/ui/frmgear.h"
#include "machine/ui/frmshaftspeed.h"
#include "machine/ui/frmbelt.h"
#include "machine/ui/frmmultiply.h"
#include "machine/ui/frmrefspeed.h"
#include "machine/ui/frmsearchbearing.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "machine/ui/frmTemplate.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmEditTemplate.h"
#include "instruments/brisel/ui/frmBRISEL_DBTree.h"
#include "alarms/ui/frmAlarmSetting.h"
#include "alarms/ui/frmISO.h"
#include "machine/ui/frmturatie.h"
#include "routes/manual/ui/frmMESetting.h"
#include "reports/ui/frmexcelquickreport.h"
#include "reports/ui/frmhistoryreport.h"
#include "reports/ui/frmimport.h"
#include "reports/ui/frmjobreport.h"
#include "reports/ui/frmmachinereport.h"
#include "reports/ui/frmnotepad.h"
#include "reports/ui/frmprintpreview.h"
#include "reports/ui/frmreporttotal.h"
#include "reports/ui/frmreportunmeasured.h"
#include "reports/ui/frmtransferreport.h"
#include "spectrum/ui/frmspectru.h"
#include "alarms/diagnosis/ui/frmDiag.h"
#include "trend/ui/frmbandview.h"
#include "trend/ui/frmtrendspecview.h"
#include "trend/ui/frmtrend.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteFilter.h"
#include "routes/ui/frmRouteInspectionCode.h"
#include "common/ui/frmEditItem.h"
#include "routes/ui/frmRouteTransferError.h"
#include "routes/ui/routewidgets.h"
#include "views/ui/frmquickview.h"
#include "views/ui/frmlistview.h"
#include "database/ui/frmPictView.h"
#include "reports/ui/frmtexteditor.h"
#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"
#include "spectrum/ui/frmchangeunit.h"
#include "common/ui/picturebox.h"
#include "routecollector.h"
#include "common/bytecodec.h"
#include "instruments/k9/routeunloadstate.h"
#include "database/connection.h"
#include "database/routestore.h"
#include "trend/ui/frmtrendlist.h"
#include "views/ui/frmGraphView.h"
#include "views/ui/frmGWEGraphEditor.h"
#include "views/ui/frmGWESelectPicture.h"
#include "reports/ui/editorcommands.h"
#include "windowfakes.h"
#include "views/ui/frmviewload.h"
#include "instruments/k8/ui/frmVADIZO8_OFF_ROUTE_FROM_QM.h"
#include "instruments/k9/ui/frmK8BalancingReport.h"
#include "instruments/k9/ui/frmVOVIZE9TransferFile.h"
#include "instruments/k9/ui/frmVOVIZE9TransferRoute.h"
#include "instruments/k9/ui/frmVOVIZE9_OFF_ROUTE_FROM_QM.h"
#include "instruments/lumex/ui/frmLXInfo.h"
#include "instruments/lumex/ui/frmRouteTransfer.h"
#include "routes/manual/ui/frmMETransfer.h"
#include "spectrum/ui/frmplaywave.h"
#include "machine/ui/frmlistspec.h"
#include "machine/ui/frmeditangle.h"
#include "lumextransferwindow.h"
#include "simulatedlumex.h"
#include "common/windowopener.h"
#include "instruments/k8/route/ui/frmVADIZO8TransferRoute.h"
#include "instruments/lumex/ui/frmRouteTransferFile.h"
#include "instruments/lumex/ui/frmSelectCardPath.h"
#include "instruments/lumex/ui/frmTransferLXCardRoute.h"
#include "instruments/pendix/ui/frmTransPX.h"
#include "instruments/brisel/ui/frmBRISELBalancing.h"
#include "instruments/brisel/ui/frmBRISELTRansfer.h"
#include "instruments/brisel/ui/frmJXFileTransfer.h"
#include "routes/manual/ui/frmExternalParam.h"
#include "instruments/transfer/ui/frmFileTransfer.h"
#include "instruments/transfer/ui/frmQMTextShow.h"
#include "tests/instruments/transferfixture.h"
#include "common/usersettings.h"
#include "routes/manual/ui/frmMainViewRoute.h"
#include "routes/manual/ui/frmInfoManualRoute.h"
#include "routes/manual/manualroute.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <memory>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <functional>
#include <vector>

namespace {

constexpr int kFramesWait = 10000; // ms at most for a window manager's answer

QString FramesText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool FramesUnderWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The size hints (WM_NORMAL_HINTS) of the X window of `w`, as the window
// manager reads them: flags, place, size, least and greatest size, ...;
// empty without an X server.
std::vector<qint32> FramesNormalHints(const QWidget *w)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return {};
    xcb_connection_t *connection = x11->connection();
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(w->winId()), XCB_ATOM_WM_NORMAL_HINTS,
                         XCB_ATOM_WM_SIZE_HINTS, 0, 18);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return {};
    const auto *values = static_cast<const qint32 *>(xcb_get_property_value(reply));
    std::vector<qint32> hints(values, values + xcb_get_property_value_length(reply) / 4);
    free(reply);
    return hints;
}

// Whether the X window of `w` asks the window manager for the place the
// program gave it: Qt marks a place set by the program as user-specified
// (USPosition in WM_NORMAL_HINTS); a window left to the window manager
// carries only Qt's default program position, which the window manager
// places itself. False as well without an X server.
bool FramesAsksForItsPlace(const QWidget *w)
{
    const std::vector<qint32> hints = FramesNormalHints(w);
    constexpr quint32 userPosition = 1;
    return !hints.empty() && (quint32(hints[0]) & userPosition) != 0;
}

// Shown, exposed and, under a window manager, framed: a top-level window's
// frame then differs from its client area (a window without a frame is
// ready once exposed).
bool FramesReady(const QWidget *w)
{
    if (w == nullptr || !w->isVisible())
        return false;
    const QWidget *top = OuterWindow(w)->window();
    if (top->windowHandle() == nullptr || !top->windowHandle()->isExposed())
        return false;
    return !FramesUnderWindowManager() || top->windowFlags().testFlag(Qt::FramelessWindowHint)
           || top->windowHandle()->frameMargins().top() > 0;
}

// While `open` runs (it may show the window modally), waits for the first
// shown window of class T that is ready (FramesReady) and runs `use` on it;
// then closes it unless `use` did. False when none came up in time.
template <typename T>
bool WithWindow(const std::function<void()> &open, const std::function<void(T *)> &use)
{
    QPointer<T> found;
    bool used = false;
    QElapsedTimer since;
    since.start();
    // A window that is not ready in time is taken as it is, to fail its checks.
    const auto find = [&since] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *t = qobject_cast<T *>(w);
                t != nullptr && t->isVisible() && (FramesReady(t) || since.elapsed() > kFramesWait))
                return t;
        return static_cast<T *>(nullptr);
    };
    QTimer poll;
    poll.setInterval(5);
    const auto handle = [&] {
        if (used)
            return;
        T *t = find();
        if (t == nullptr)
            return;
        used = true;
        poll.stop();
        found = t;
        use(t);
        if (found && found->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(found.data())) {
                dialog->reject();
                // A window that closes only through its own buttons.
                if (found && found->isVisible())
                    dialog->QDialog::done(QDialog::Rejected);
            } else
                UnloadWindow(found);
        }
    };
    QObject::connect(&poll, &QTimer::timeout, handle);
    poll.start();
    open();
    if (!used)
        QTest::qWaitFor([&] { return used; }, kFramesWait);
    poll.stop();
    return used;
}

// Waits until the outer rectangle of `w` on the screen is `expected` (its
// place within `slack` pixels each way, for halves rounded either way), and
// says where it is when it does not get there.
void ExpectFrameAt(const QWidget *w, const std::function<QRect(QSize outer)> &expected, int slack = 0)
{
    const auto there = [&] {
        const QRect r = OuterScreenRect(w);
        const QRect e = expected(r.size());
        return r.size() == e.size() && std::abs(r.x() - e.x()) <= slack && std::abs(r.y() - e.y()) <= slack;
    };
    QTest::qWaitFor(there, kFramesWait);
    const QRect r = OuterScreenRect(w);
    EXPECT_TRUE(there()) << "frame " << FramesText(r).toStdString() << ", expected "
                         << FramesText(expected(r.size())).toStdString();
}

// A window of `outer` size centred on `area`, kept inside the screen.
QRect CentredOn(const QRect &area, QSize outer)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int x = area.left() + (area.width() - outer.width()) / 2;
    const int y = area.top() + (area.height() - outer.height()) / 2;
    return QRect(QPoint(std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - outer.width())),
                        std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - outer.height()))),
                 outer);
}

QRect ClientOnScreen(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// A child window's frame: a title bar with a close box, the minimise box when
// `minimise`, never a maximise box; of a fixed size when `fixed`.
// A child frame's title bar: a close box, a minimise box as asked, never a
// maximise box.
void ExpectTitleBoxes(const QMdiSubWindow *frame, bool minimise)
{
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), minimise);
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

void ExpectChildFrameBoxes(const QMdiSubWindow *frame, bool minimise, bool fixed)
{
    ExpectTitleBoxes(frame, minimise);
    EXPECT_EQ(frame->minimumSize() == frame->maximumSize(), fixed);
}

// The border a window's design gives it: fixed or sizable, and the minimise
// and maximise boxes of its title bar (each unchecked where the table does not say).
struct Border
{
    enum Kind { Unchecked, Fixed, Sizable };
    Kind kind = Unchecked;
    std::optional<bool> minimise = false;
    std::optional<bool> maximise = false;
};
const Border kUnchecked{Border::Unchecked, std::nullopt, std::nullopt};
const Border kFixed{Border::Fixed};
const Border kSizable{Border::Sizable};

// The least and the greatest size the X window of `w` gives the window
// manager (WM_NORMAL_HINTS): a corner drag stays between them. A size that
// is not given is empty; both empty without an X server.
std::pair<QSize, QSize> FramesSizeHints(const QWidget *w)
{
    const std::vector<qint32> hints = FramesNormalHints(w);
    std::pair<QSize, QSize> sizes;
    if (hints.size() < 9)
        return sizes;
    constexpr quint32 leastGiven = 16, greatestGiven = 32;
    if ((quint32(hints[0]) & leastGiven) != 0)
        sizes.first = QSize(hints[5], hints[6]);
    if ((quint32(hints[0]) & greatestGiven) != 0)
        sizes.second = QSize(hints[7], hints[8]);
    return sizes;
}

// The window's border as `border` gives it: its boxes, and whether the user
// can resize it (and, under a window manager, whether the window manager is
// told it may not).
void ExpectBorder(const QWidget *w, const Border &border)
{
    if (border.kind == Border::Unchecked && !border.minimise && !border.maximise)
        return;
    const QWidget *outer = OuterWindow(w);
    const Qt::WindowFlags flags = outer->windowFlags();
    if (border.minimise)
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), *border.minimise) << "minimise box";
    if (border.maximise)
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), *border.maximise) << "maximise box";
    if (border.kind == Border::Unchecked)
        return;
    const bool fixed = border.kind == Border::Fixed;
    EXPECT_EQ(outer->minimumSize() == outer->maximumSize(), fixed)
        << "least " << outer->minimumWidth() << "x" << outer->minimumHeight() << ", greatest " << outer->maximumWidth()
        << "x" << outer->maximumHeight();
    if (outer->isWindow() && FramesUnderWindowManager()) {
        const auto [least, greatest] = FramesSizeHints(outer);
        EXPECT_EQ(!least.isEmpty() && least == greatest, fixed)
            << "told the window manager " << least.width() << "x" << least.height() << " to " << greatest.width()
            << "x" << greatest.height();
    }
}

// The main window maximised: its frame fills the screen's width, inside it
// (and is not the passing state of a frame still bordered).
bool MaximisedOn(const frmMain &main, const QRect &screen)
{
    const QRect frame = OuterScreenRect(&main);
    return main.isMaximized() && FramesReady(&main) && frame.width() == screen.width() && screen.contains(frame);
}

// The main window shown, and framed under a window manager.
void WaitForMain(frmMain &main)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FramesReady(&main); }, kFramesWait));
}

// Selects the first plant, machine and point of the editor's tree as a user
// opens them, and gives the key of the first direction found under them.
QString FramesFirstDirection(frmDatabaseEdit *editor)
{
    QTreeWidgetItem *node = nullptr;
    const auto firstChild = [editor](QTreeWidgetItem *parent, const QString &letters) -> QTreeWidgetItem * {
        const int count = parent ? parent->childCount() : editor->tvTreeView->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *child = parent ? parent->child(i) : editor->tvTreeView->topLevelItem(i);
            const QString key = TreeNodeKeyOf(child);
            if (!key.isEmpty() && letters.contains(key.front()))
                return child;
        }
        return nullptr;
    };
    // Below the root: plants, machines, points, directions.
    for (const QString &letters : {QStringLiteral("R"), QStringLiteral("I"), QStringLiteral("M"), QStringLiteral("HPTS"),
                                   QStringLiteral("D")}) {
        QTreeWidgetItem *next = firstChild(node, letters);
        if (next == nullptr && node != nullptr)
            for (int i = 0; i < node->childCount() && next == nullptr; ++i)
                next = firstChild(node->child(i), letters);
        if (next == nullptr)
            continue;
        node = next;
        editor->SelectNode(TreeNodeKeyOf(node));
        if (TreeNodeKeyOf(node).startsWith(QLatin1Char('D')))
            return TreeNodeKeyOf(node);
    }
    return QString();
}

// Clicks, as a user does, the first plant of `tree`, opens it with the Right
// key and clicks the first machine under it.
void FramesChooseFirstMachine(QTreeWidget *tree)
{
    const auto first = [tree](QChar letter) -> QTreeWidgetItem * {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (TreeNodeKeyOf(*it).startsWith(letter))
                return *it;
        return nullptr;
    };
    const auto click = [tree](QTreeWidgetItem *item) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
        QApplication::processEvents();
    };
    if (QTreeWidgetItem *plant = first(QLatin1Char('I'))) {
        click(plant);
        QTest::keyClick(tree, Qt::Key_Right);
        QApplication::processEvents();
    }
    if (QTreeWidgetItem *machine = first(QLatin1Char('M')))
        click(machine);
}

// The hierarchy editor opened by its tool, its tree opened down to the
// directions, the first node whose key begins with `letter` selected and the
// editor's `button` (its speed and alarm button unless told) clicked while
// `use` runs on the window of class T it shows; the editor goes afterwards.
// False when none showed.
template <typename T>
bool FramesFromEditorButton(frmMain &main, QChar letter, const std::function<void(T *)> &use,
                            QPushButton *frmDatabaseEdit::*button = &frmDatabaseEdit::cmdSpeedAlarm)
{
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    if (editor == nullptr)
        return false;
    FramesFirstDirection(editor);
    QString node;
    for (QTreeWidgetItemIterator it(editor->tvTreeView); *it && node.isEmpty(); ++it)
        if (TreeNodeKeyOf(*it).startsWith(letter))
            node = TreeNodeKeyOf(*it);
    EXPECT_TRUE(!node.isEmpty() && editor->SelectNode(node)) << "no node " << letter.toLatin1();
    const bool shown = WithWindow<T>([editor, button] { QTest::mouseClick(editor->*button, Qt::LeftButton); }, use);
    UnloadWindow(editor);
    return shown;
}

// A child window's frame has a title bar with its close box only, and a
// double click on that title bar neither maximises nor moves it.
void ExpectCloseBoxOnly(QMdiSubWindow *frame)
{
    ExpectTitleBoxes(frame, false);
    if (!frame->isVisible())
        return;
    const QRect r = frame->geometry();
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(r.width() / 2, 8));
    QApplication::processEvents();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), r);
}

// The title bar's height that `frame`'s style gives it.
int TitleBarHeightOf(const QMdiSubWindow *frame)
{
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    option.titleBarFlags = frame->windowFlags();
    return frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame);
}

// An ordinary child window's title bar: its height and the gap from it to the window's client area.
struct OrdinaryTitleBar
{
    explicit OrdinaryTitleBar(const QMdiSubWindow *frame)
        : height(TitleBarHeightOf(frame)), gap(frame->widget()->mapTo(frame, QPoint()).y() - height)
    {
    }
    int height;
    int gap;
};

// A tool window's frame: the small caption bar, lower than an ordinary child
// window's (that of one opened the usual way), the window right below it,
// and its caption drawn within it in the small caption font.
void ExpectSmallCaptionBar(QMdiSubWindow *frame, OrdinaryTitleBar ordinary)
{
    ASSERT_NE(frame, nullptr);
    const int small = TitleBarHeightOf(frame);
    EXPECT_EQ(small, QFontMetrics(SmallCaptionFont()).height() + 4);
    EXPECT_LT(small, ordinary.height);
    // The client area begins as far below the bar as an ordinary window's does below its own.
    EXPECT_EQ(frame->widget()->mapTo(frame, QPoint()).y() - small, ordinary.gap);
    if (!frame->isVisible())
        return;
    // The caption's ink: above the client area, no taller than the font's line.
    // Rows crossed by a line of the frame or the bar's shading are not ink.
    frame->setWindowTitle(QStringLiteral("Hg Quick View"));
    const int client = frame->widget()->mapTo(frame, QPoint()).y();
    const QImage bar = frame->grab(QRect(0, 0, frame->width(), client)).toImage();
    const int from = bar.width() / 4, to = bar.width() * 3 / 4;
    int top = bar.height(), bottom = -1;
    for (int y = 0; y < bar.height(); ++y) {
        const int reference = qGray(bar.pixel(from, y));
        int ink = 0;
        for (int x = from; x < to; ++x)
            ink += std::abs(qGray(bar.pixel(x, y)) - reference) > 60 ? 1 : 0;
        if (ink > 0 && ink < (to - from) * 6 / 10) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(bottom, 0) << "no caption drawn";
    EXPECT_LE(bottom - top + 1, QFontMetrics(SmallCaptionFont()).height());
}


// The spectrum window of the newest measurement whose time signal is
// stored, opened as a measurement list's double click opens it; null when
// none opened.
frmSpectru *FramesSpectrumWithTimeSignal()
{
    const auto id = CurrentDatabase.Connection->SelectValue(QStringLiteral(
        "SELECT d.DataID FROM Data d WHERE d.FlagByte = 0 AND EXISTS (SELECT 1 FROM TimeSignalData t "
        "WHERE t.DirectionID = d.DirectionID AND t.MeasDate = d.MeasDate) ORDER BY d.MeasDate DESC"));
    EXPECT_TRUE(id && RunCommand(QStringLiteral("OpenSpectrumWindow"), id->toInt()));
    QApplication::processEvents();
    const QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
    return spectra.isEmpty() ? nullptr : spectra.first();
}

// The Play Sound button of `spectrum`'s tool bar; null when there is none.
QToolButton *FramesPlayButton(frmSpectru *spectrum)
{
    for (QToolButton *button : spectrum->findChildren<QToolButton *>())
        if (button->defaultAction() == spectrum->ToolbarButton(6))
            return button;
    return nullptr;
}

// Where the sound cannot be prepared the player says so: while one of these
// lives, each such box is answered.
class FramesPlayerBoxesAnswered
{
public:
    FramesPlayerBoxesAnswered()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w);
                    box != nullptr && box->isVisible() && qobject_cast<frmPlayWave *>(box->parentWidget()))
                    box->done(QMessageBox::Ok);
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

// The box on the screen in which the window manager writes the title of the
// top-level window `w`: openbox draws it in a window of its own in its
// frame's title bar (the frame's widest low child window), the title's box
// the widest of that bar's shown windows. Empty without an X server or
// while the window is not framed.
QRect FramesTitleBox(const QWidget *w)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || w->windowHandle() == nullptr)
        return {};
    xcb_connection_t *c = x11->connection();
    struct Child
    {
        xcb_window_t id;
        QRect geometry;
    };
    // The shown children of `parent`, each with its place in `parent`.
    const auto shownChildren = [c](xcb_window_t parent, xcb_window_t *root = nullptr, xcb_window_t *up = nullptr) {
        std::vector<Child> children;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
        if (tree == nullptr)
            return children;
        if (root != nullptr)
            *root = tree->root;
        if (up != nullptr)
            *up = tree->parent;
        const xcb_window_t *ids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *a =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, ids[i]), nullptr);
            xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, ids[i]), nullptr);
            if (a != nullptr && g != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE)
                children.push_back({ids[i], QRect(g->x, g->y, g->width, g->height)});
            free(a);
            free(g);
        }
        free(tree);
        return children;
    };
    // The frame: the window's ancestor right below the root window.
    xcb_window_t frame = static_cast<xcb_window_t>(w->winId());
    for (;;) {
        xcb_window_t root = 0, up = 0;
        shownChildren(frame, &root, &up);
        if (up == 0)
            return {};
        if (up == root)
            break;
        frame = up;
    }
    const int top = w->windowHandle()->frameMargins().top();
    const auto widest = [](const std::vector<Child> &children, const std::function<bool(const QRect &)> &fits) {
        const Child *best = nullptr;
        for (const Child &child : children)
            if (fits(child.geometry) && (best == nullptr || child.geometry.width() > best->geometry.width()))
                best = &child;
        return best != nullptr ? std::optional<Child>(*best) : std::nullopt;
    };
    const std::optional<Child> bar = widest(shownChildren(frame), [top](const QRect &r) {
        return r.top() >= 0 && r.bottom() < top && r.height() >= top / 2;
    });
    if (!bar)
        return {};
    const std::optional<Child> title = widest(
        shownChildren(bar->id), [&bar](const QRect &r) { return r.height() >= bar->geometry.height() / 2; });
    if (!title)
        return {};
    xcb_translate_coordinates_reply_t *at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, title->id, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0), nullptr);
    if (at == nullptr)
        return {};
    const QRect box(at->dst_x, at->dst_y, title->geometry.width(), title->geometry.height());
    free(at);
    return box;
}

// The title's ink in the window manager's title box of `w` as the screen
// shows it, from its first column to its last, ink white on black (a pixel
// is ink where it stands out of its row's background, the box's first
// column); empty when none is drawn. Waits until two looks a moment apart
// agree.
QImage FramesTitleInk(const QWidget *w)
{
    const auto look = [w] {
        const QRect box = FramesTitleBox(w);
        return std::make_pair(box, box.isEmpty() ? QImage()
                                                 : QGuiApplication::primaryScreen()
                                                       ->grabWindow(0, box.x(), box.y(), box.width(), box.height())
                                                       .toImage());
    };
    std::pair<QRect, QImage> now = look();
    const bool settled = QTest::qWaitFor(
        [&] {
            const std::pair<QRect, QImage> before = now;
            QTest::qWait(40);
            now = look();
            return !now.first.isEmpty() && now == before;
        },
        kFramesWait);
    if (!settled)
        return {};
    // Each pixel's distance from its row's background; ink where it is more
    // than half the largest (as far from the colours of an active or an
    // inactive title bar).
    const QImage &shown = now.second;
    QImage ink(shown.size(), QImage::Format_Grayscale8);
    int strongest = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const QRgb background = shown.pixel(0, y);
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            const int distance = std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                                 + std::abs(qBlue(p) - qBlue(background));
            strongest = std::max(strongest, distance);
            ink.scanLine(y)[x] = uchar(std::min(distance, 255));
        }
    }
    int first = ink.width(), last = -1;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x) {
            const bool inked = strongest > 60 && ink.scanLine(y)[x] * 2 > std::min(strongest, 255);
            ink.scanLine(y)[x] = inked ? 255 : 0;
            if (inked) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return last < 0 ? QImage() : ink.copy(first, 0, last - first + 1, ink.height());
}

// The title of the top-level window `w` shows whole as the window manager
// draws it at the window's size: its ink is that of the same title on a
// window wide enough for it (a title that does not fit is written shorter,
// with an ellipsis).
void ExpectTitleShownWhole(QWidget *w)
{
    SCOPED_TRACE(w->windowTitle().toStdString());
    ASSERT_FALSE(w->windowTitle().isEmpty());
    const QSize size = w->size();
    const bool active = QTest::qWaitFor([w] { return w->isActiveWindow(); }, 1000);
    const QImage shown = FramesTitleInk(w);
    ASSERT_FALSE(shown.isNull()) << "no title drawn";
    // (A window of its own, which a modal `w` lets the user reach.) The
    // title is centred in its box: a box wider by an even number of pixels
    // puts it at the same fraction of a pixel.
    const int box = FramesTitleBox(w).width();
    QWidget wide(w, Qt::Window);
    wide.setWindowTitle(w->windowTitle());
    wide.setGeometry(40, 40, 1200, 60);
    // As active as `w`: an inactive title is drawn in other colours.
    wide.setAttribute(Qt::WA_ShowWithoutActivating, !active);
    wide.show();
    ASSERT_TRUE(QTest::qWaitFor([&wide] { return FramesReady(&wide); }, kFramesWait));
    if ((FramesTitleBox(&wide).width() - box) % 2 != 0) {
        wide.resize(wide.width() + 1, wide.height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return (FramesTitleBox(&wide).width() - box) % 2 == 0; }, kFramesWait));
    }
    if (active) {
        wide.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&wide] { return wide.isActiveWindow(); }, kFramesWait));
    }
    const QImage whole = FramesTitleInk(&wide);
    EXPECT_TRUE(shown == whole) << "title cut at " << size.width() << "x" << size.height() << ": its box "
                                << FramesTitleBox(w).width() << " px, its ink " << shown.width() << " px of "
                                << whole.width();
}

class WindowFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<DemoProgram>();
        WaitForMain(program->Main());
    }
    void TearDown() override { program.reset(); }
    frmMain &Main() { return program->Main(); }
    // The quick view, opened by its tool in the main window; null unless
    // exactly one is open then.
    frmQuickView *OpenQuickView()
    {
        Main().ABar2_ToolClick(QStringLiteral("butVQuickView"));
        QApplication::processEvents();
        const QList<frmQuickView *> views = OpenWindowsOf<frmQuickView>();
        return views.size() == 1 ? views.front() : nullptr;
    }

    std::unique_ptr<DemoProgram> program;
};

} // namespace

// Each dialog that opens centred, on the screen or on its owner (the main
// window), opened as the program opens it: its frame, title bar included,
// lies in the middle.
TEST_F(WindowFrames, DialogsOpenCentredByTheirFrames)
{
    frmMain &main = Main();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto onScreen = [screen](QSize outer) { return CentredOn(screen, outer); };
    const auto onMain = [&main](QSize outer) { return CentredOn(ClientOnScreen(&main), outer); };
    const auto tool = [&main](const char *name) {
        return [&main, name] { main.ABar2_ToolClick(QString::fromLatin1(name)); };
    };
    const auto check = [](const std::function<QRect(QSize)> &rule, const Border &border = kUnchecked) {
        return [rule, border](QWidget *w) {
            if (rule) // (null where the window's design gives no place)
                ExpectFrameAt(w, rule, 1);
            ExpectBorder(w, border);
        };
    };
    struct Case
    {
        const char *name;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"splash window, while the start runs",
         [&] {
             bool looked = false;
             return WithWindow<frmSplash>(
                 [&looked] {
                     frmSplash splash;
                     // The start's steps, standing until the window has been looked at.
                     splash.Sequence = [&looked](frmSplash &) {
                         QTest::qWaitFor([&looked] { return looked; }, kFramesWait);
                     };
                     splash.exec();
                 },
                 [&](frmSplash *splash) {
                     check(onScreen, kFixed)(splash);
                     looked = true;
                 });
         }},
        {"update check's sign of life, once the check takes a while",
         [&] {
             std::unique_ptr<frmSplashAdded> checking;
             const bool shown = WithWindow<frmSplashAdded>(
                 [&checking] { checking = std::make_unique<frmSplashAdded>(); }, check(onScreen, kFixed));
             checking.reset();
             return shown;
         }},
        {"About", [&] { return WithWindow<frmAbout>(tool("butHAbout"), check(onScreen, kFixed)); }},
        {"change database", // (its design names no maximise box either way)
         [&] {
             return WithWindow<frmChangeBase>(tool("butDChange"),
                                              check(onMain, Border{Border::Sizable, false, std::nullopt}));
         }},
        {"template library", [&] { return WithWindow<frmTemplate>(tool("butSetTemplate"), check(onMain, kFixed)); }},
        {"machine description report",
         [&] { return WithWindow<frmMachineReport>(tool("butRMachineDesc"), check(onMain, kFixed)); }},
        {"unmeasured machines", [&] { return WithWindow<frmReportUnmeasured>(tool("butRUnmeasured"), check(onMain, kFixed)); }},
        {"language",
         [&] {
             return WithWindow<frmSelectLanguage>([] { frmSelectLanguage(nullptr).exec(); }, check(onScreen, kFixed));
         }},
        {"add database",
         [&] { return WithWindow<frmAddDatabase>([] { frmAddDatabase(nullptr).exec(); }, check(onScreen, kFixed)); }},
        {"hierarchy names",
         [&] {
             return WithWindow<frmHierachyNames>([&main] { frmHierachyNames(&main).exec(); }, check(onMain, kFixed));
         }},
        {"route transfer report",
         [&] {
             return WithWindow<frmRouteTransferError>([] { frmRouteTransferError(nullptr).exec(); },
                                                      check(onScreen, kFixed));
         }},
        {"note import", [&] { return WithWindow<frmImport>([&main] { frmImport(&main).exec(); }, check(onMain, kFixed)); }},
        {"view load", [&] { return WithWindow<frmViewLoad>(tool("butVSelection"), check(onMain, kFixed)); }},
        {"route editor", [&] { return WithWindow<frmRouteEdit>(tool("butDRouteEdit"), check(onMain, kFixed)); }},
        {"route filter", [&] { return WithWindow<frmRouteFilter>(tool("butSetFilter"), check(onScreen, kFixed)); }},
        {"inspection codes",
         [&] { return WithWindow<frmRouteInspectionCode>(tool("butSetInspCode"), check(onMain, kFixed)); }},
        {"name dialog",
         [&] {
             return WithWindow<frmEditItem>([&main] { frmEditItem::Ask(&main, QStringLiteral("Fan")); },
                                            check(onMain, kFixed));
         }},
        {"template creation",
         [&] {
             return WithWindow<frmCreateTemplate>([&main] { frmCreateTemplate(&main, QString()).exec(); },
                                                  check(onMain, kFixed));
         }},
        // (The template edit dialog, the machine picker, the three card and
        // route transfer windows below and the Lumex card window: their design
        // gives a place and no border.)
        {"template edit",
         [&] { return WithWindow<frmEditTemplate>([&main] { frmEditTemplate(&main).exec(); }, check(onMain)); }},
        {"balancing machine picker",
         [&] { return WithWindow<frmBRISEL_DBTree>([&main] { frmBRISEL_DBTree(&main).exec(); }, check(onMain)); }},
        {"point dialog",
         [&] {
             return WithWindow<frmEditItemPoint>([&main] { frmEditItemPoint(&main).exec(); }, check(onMain, kFixed));
         }},
        {"external parameters",
         [&] { return WithWindow<frmExternalParam>(tool("butTExternalParam"), check(onMain, kFixed)); }},
        {"K8 off-route measurements",
         [&] { return WithWindow<frmVADIZO8_OFF_ROUTE_FROM_QM>(tool("butREVIV2INS"), check(onMain)); }},
        {"balancing report", [&] { return WithWindow<frmK8BalancingReport>(tool("butRBalancing"), check(onScreen, kFixed)); }},
        {"K9 route transfer",
         [&] { return WithWindow<frmVOVIZE9TransferRoute>(tool("butFromTremo"), check(onMain)); }},
        {"K8 route transfer", [&] { return WithWindow<frmVADIZO8TransferRoute>(tool("butFromK8"), check(onMain)); }},
        {"diagnosis",
         [&] {
             return WithWindow<frmDiag>(tool("butRDiag"), [&](frmDiag *diagnosis) {
                 check(onScreen, kFixed)(diagnosis);
                 EXPECT_EQ(diagnosis->size(), QSize(481, 255)); // 7215 x 3825 twips
             });
         }},
        {"machine plots", [&] { return WithWindow<frmTrendSpecView>(tool("butVMachinePlots"), check(onMain, kFixed)); }},
        {"Lumex card unload", [&] { return WithWindow<frmTransferLXCardRoute>(tool("butRouteFromCard"), check(onMain)); }},
        {"Lumex card folder, from the card window's Select Card",
         [&] {
             return WithWindow<frmTransferLXCardRoute>(tool("butRouteFromCard"), [&](frmTransferLXCardRoute *card) {
                 EXPECT_TRUE(WithWindow<frmSelectCardPath>(
                     [card] { QTest::mouseClick(card->cmdSelect, Qt::LeftButton); }, check(onMain, kFixed)))
                     << "the card folder selection did not open";
             });
         }},
        {"job report", [&] { return WithWindow<frmJobReport>(tool("butRJobReport"), check(onMain, kFixed)); }},
        {"notes history report",
         [&] { return WithWindow<frmHistoryReport>(tool("butRMachineReport"), check(onMain, kFixed)); }},
        {"total value report", [&] { return WithWindow<frmReportTotal>(tool("butTotalReport"), check(onScreen, kFixed)); }},
        {"transfer report", [&] { return WithWindow<frmTransferReport>(tool("butRTransferReport"), check(onMain, kFixed)); }},
        {"manual points route view",
         [&] {
             return WithWindow<frmMainViewRoute>(tool("ButManualPointRoute"),
                                                 check(onMain, Border{Border::Unchecked, false, false}));
         }},
        {"manual route information, from the route view's Info over a route file",
         [&] {
             QTemporaryDir folder;
             const QString file = folder.filePath(QStringLiteral("weekly.mpr"));
             EXPECT_TRUE(WriteOneRecordManualRoute(file));
             UserSettings::Instance().Set(UserKey::ManualRoute, file);
             const bool shown =
                 WithWindow<frmMainViewRoute>(tool("ButManualPointRoute"), [&](frmMainViewRoute *view) {
                     ASSERT_TRUE(view->cmdInfo->isEnabled()) << "the route file did not open";
                     EXPECT_TRUE(WithWindow<frmInfoManualRoute>(
                         [view] { QTest::mouseClick(view->cmdInfo, Qt::LeftButton); },
                         check([view](QSize outer) { return CentredOn(ClientOnScreen(view), outer); }, kFixed)))
                         << "the information window did not open";
                 });
             // The route stays in memory for the next opening: forgotten here.
             ModManualRoute() = ManualRouteState{};
             return shown;
         }},
        {"ISO 10816 chart, from a direction's alarm settings in the hierarchy editor",
         [&] {
             return FramesFromEditorButton<frmAlarmSetting>(main, QLatin1Char('D'), [&](frmAlarmSetting *alarm) {
                 // A fixed tool window with its close box only; its place is
                 // checked where it is stored.
                 EXPECT_TRUE(WithWindow<frmISO>([alarm] { QTest::mouseClick(alarm->Command1, Qt::LeftButton); },
                                                [&check](frmISO *chart) {
                                                    check(nullptr, kFixed)(chart);
                                                    EXPECT_TRUE(chart->windowFlags().testFlag(Qt::WindowCloseButtonHint));
                                                }))
                     << "the chart did not open";
             });
         }},
        {"point speed reference, from a vibration point's speed button in the hierarchy editor",
         [&] {
             // Without a stored place: 20 twips from the screen's left and top edges.
             return FramesFromEditorButton<frmTuratie>(
                 main, QLatin1Char('S'), check([](QSize outer) { return QRect(QPoint(1, 1), outer); }, kFixed));
         }},
        {"manual-entry settings, from a process point's settings button in the hierarchy editor",
         [&] {
             // A fixed frame without minimise and maximise boxes; it is placed
             // beside the editor, which the settings windows' own test checks.
             return FramesFromEditorButton<frmMESetting>(main, QLatin1Char('H'), check(nullptr, kFixed));
         }},
        {"Pendix transfer",
         [&] {
             return WithWindow<frmTransPX>(tool("ToolPXFromInstrument"),
                                           check(nullptr, Border{Border::Sizable, std::nullopt, std::nullopt}));
         }},
        {"registration", [&] { return WithWindow<frmRegister>(tool("butDRegistration"), check(onMain, kSizable)); }},
        {"transfer-file import",
         [&] { return WithWindow<frmFileTransfer>(tool("ToolPXFromFile"), check(onScreen, kFixed)); }},
        {"bearing search and editor, from the bearing library's Search and New",
         [&] {
             EXPECT_TRUE(WriteBearingLibrary(QStringLiteral("SKF"), {QStringLiteral("6205")}, 3.58, 5.42, 0.4, 2.36));
             return WithWindow<frmBearingLibrary>(tool("butSetBearingLibrary"), [&](frmBearingLibrary *library) {
                 EXPECT_TRUE(WithWindow<frmSearchBearing>(
                     [library] { QTest::mouseClick(library->Command9, Qt::LeftButton); },
                     check([library](QSize outer) { return CentredOn(ClientOnScreen(library), outer); }, kFixed)))
                     << "the bearing search did not open";
                 // The bearing editor, from the library's New model.
                 ASSERT_TRUE(library->Command4->isEnabled());
                 EXPECT_TRUE(WithWindow<frmEditBearing>(
                     [library] { QTest::mouseClick(library->Command4, Qt::LeftButton); },
                     check([library](QSize outer) { return CentredOn(ClientOnScreen(library), outer); }, kFixed)))
                     << "the bearing editor did not open";
             });
         }},
        {"route name, from the route editor's Add",
         [&] {
             return WithWindow<frmRouteEdit>(tool("butDRouteEdit"), [&](frmRouteEdit *editor) {
                 EXPECT_TRUE(WithWindow<frmRouteTip>(
                     [editor] { QTest::mouseClick(editor->cmdAdd, Qt::LeftButton); },
                     [&](frmRouteTip *name) {
                         check(onMain, kFixed)(name);
                         // Its own design: no banner, the name box and the
                         // two buttons in 4290 x 1605 twips.
                         EXPECT_FALSE(name->Label1->isVisibleTo(name));
                         // (Widened where its caption needs it.)
                         EXPECT_EQ(name->height(), 107);
                         EXPECT_GE(name->width(), 286);
                         EXPECT_EQ(name->Text1->geometry(), QRect(18, 18, 255, 21));
                         EXPECT_EQ(name->Command1->geometry(), QRect(74, 52, 61, 49));
                         EXPECT_EQ(name->Command2->geometry(), QRect(158, 52, 61, 49));
                     }))
                     << "the name dialog did not open";
             });
         }},
        {"balancing report options, from the balancing report's Body",
         [&] {
             return WithWindow<frmK8BalancingReport>(tool("butRBalancing"), [&](frmK8BalancingReport *report) {
                 FramesChooseFirstMachine(report->tvTreeView);
                 ASSERT_TRUE(report->cmdBody->isEnabled());
                 EXPECT_TRUE(WithWindow<VadizO8BalancingOptions>(
                     [report] { QTest::mouseClick(report->cmdBody, Qt::LeftButton); },
                     [&](VadizO8BalancingOptions *options) {
                         check(onMain, kFixed)(options);
                         EXPECT_EQ(options->size(), QSize(296, 221)); // 4440 x 3315 twips
                         EXPECT_EQ(options->windowType(), Qt::Tool);
                     }))
                     << "the options did not open";
             });
         }},
        {"K9 off-route measurements",
         [&] { return WithWindow<frmVOVIZE9_OFF_ROUTE_FROM_QM>(tool("butREVIV1INS"), check(onMain)); }},
        {"manual entry, a fixed child window in the middle of the client area",
         [&] {
             const auto inClientArea = [&main](QSize outer) {
                 const QWidget *area = main.MdiArea()->viewport();
                 return QRect(area->mapToGlobal(QPoint(std::max(0, (area->width() - outer.width()) / 2),
                                                       std::max(0, (area->height() - outer.height()) / 2))),
                              outer);
             };
             return WithWindow<frmMETransfer>(tool("butTManualEntry"), check(inClientArea, kFixed));
         }},
        {"time-signal player, from a spectrum window's Play Sound",
         [&] {
             frmSpectru *spectrum = FramesSpectrumWithTimeSignal();
             if (spectrum == nullptr)
                 return false;
             QToolButton *play = FramesPlayButton(spectrum);
             EXPECT_NE(play, nullptr);
             if (play == nullptr)
                 return false;
             const FramesPlayerBoxesAnswered answered;
             const bool shown = WithWindow<frmPlayWave>([play] { QTest::mouseClick(play, Qt::LeftButton); },
                                                        [&](frmPlayWave *player) {
                                                            check(onMain, kFixed)(player);
                                                            // No close box: it closes through its Exit.
                                                            EXPECT_FALSE(player->windowFlags().testFlag(
                                                                Qt::WindowCloseButtonHint));
                                                        });
             UnloadWindow(spectrum);
             return shown;
         }},
        {"Lumex route transfer, and its instrument information from Info",
         [&] {
             // A collector on the serial line that answers: the window connects.
             SimulatedLumex lumex;
             const QPointer<frmRouteTransfer> transfer =
                 OpenConnectedLumexTransfer(main, lumex, [](frmRouteTransfer *t) { return FramesReady(t); });
             EXPECT_NE(transfer, nullptr);
             if (transfer == nullptr)
                 return false;
             // Sizable without a maximise box; its design gives it no place.
             check(nullptr, Border{Border::Sizable, std::nullopt, false})(transfer);
             EXPECT_TRUE(WithWindow<frmLXInfo>(
                 [&transfer] { QTest::mouseClick(transfer->cmdInfo, Qt::LeftButton); },
                 [&transfer](frmLXInfo *info) {
                     ExpectFrameAt(info, [&transfer](QSize outer) { return CentredOn(ClientOnScreen(transfer), outer); },
                                   1);
                     ExpectBorder(info, kFixed);
                     EXPECT_EQ(info->size(), QSize(437, 408)); // 6555 x 6120 twips
                 }))
                 << "the information window did not open";
             transfer->close();
             EXPECT_TRUE(QTest::qWaitFor([&] { return transfer == nullptr || !transfer->isVisible(); }, kFramesWait));
             lumex.Stop();
             return true;
         }},
        // Sizable tool windows that keep a place of their own (their places are
        // checked where they are stored): the border and the boxes.
        {"frequency list and defect toolbox, from a spectrum window's tools",
         [&] {
             const auto id = CurrentDatabase.Connection->SelectValue(
                 QStringLiteral("SELECT DataID FROM Data WHERE FlagByte = 0 ORDER BY MeasDate DESC"));
             EXPECT_TRUE(id && RunCommand(QStringLiteral("OpenSpectrumWindow"), id->toInt()));
             QApplication::processEvents();
             const QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
             if (spectra.isEmpty())
                 return false;
             const Border toolWindow{Border::Sizable, false, false};
             const bool shown = WithWindow<frmListSpec>(tool("butSFrequencyList"), check(nullptr, toolWindow))
                                && WithWindow<frmEditAngle>(tool("butSDefectList"), check(nullptr, toolWindow));
             UnloadWindow(spectra.first());
             return shown;
         }},
        {"description editor and machine picture, from the list view's measurement list tools",
         [&] {
             main.ABar2_ToolClick(QStringLiteral("butVListView"));
             QApplication::processEvents();
             frmListView *view = frmListView::Open();
             EXPECT_NE(view, nullptr);
             if (view == nullptr)
                 return false;
             FramesChooseFirstMachine(view->tvTreeView());
             frmTrendList *list = view->MeasurementList();
             QTreeWidget *rows = list != nullptr ? list->lvList() : nullptr;
             EXPECT_TRUE(rows != nullptr && rows->topLevelItemCount() > 0) << "no measurement of the machine listed";
             if (rows == nullptr || rows->topLevelItemCount() == 0) {
                 UnloadWindow(view);
                 return false;
             }
             // A click on one of its rows makes the measurement list the active
             // child window. (A user's click brings the main window to the front
             // first, over the notepad that the list view opened beside it.)
             main.activateWindow();
             EXPECT_TRUE(QTest::qWaitFor([&main] { return QApplication::activeWindow() == &main; }, kFramesWait));
             QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                               rows->visualItemRect(rows->topLevelItem(0)).center());
             QApplication::processEvents();
             QMdiSubWindow *active = main.MdiArea()->activeSubWindow();
             EXPECT_TRUE(active != nullptr && active->widget() == list) << "the measurement list is not active";
             // Sizable tool windows without minimise and maximise boxes; the
             // editor's stored place is checked where it is stored, the
             // picture window's is the window manager's.
             const Border toolWindow{Border::Sizable, false, false};
             const bool shown = WithWindow<frmTextEditor>(tool("butLShowMachineDesc"), check(nullptr, toolWindow))
                                && WithWindow<frmPictView>(tool("butLShowPicture"), check(nullptr, toolWindow));
             UnloadWindow(view);
             return shown;
         }},
        {"route transfer report and route unload information, from the K9 card window's Load and Unload",
         [&] {
             // A copy of the collector's card on disk, chosen the last time.
             QTemporaryDir card;
             EXPECT_TRUE(QDir(card.path()).mkpath(QStringLiteral("ROUTE")));
             UserSettings &settings = UserSettings::Instance();
             const QString lastCard = settings.Get(UserKey::K9RouteCardFolder);
             settings.Set(UserKey::K9RouteCardFolder, card.path());
             // A route over a machine with points, for the time of the case.
             DbConnection &db = *CurrentDatabase.Connection;
             const auto machine = db.SelectValue(QStringLiteral(
                 "SELECT m.MachineID FROM Machine m WHERE EXISTS (SELECT 1 FROM Point p WHERE p.MachineID = m.MachineID) "
                 "ORDER BY m.MachineID"));
             const auto plant = machine ? db.SelectValue(QStringLiteral("SELECT PlantID FROM Machine WHERE MachineID = ?"),
                                                         {*machine})
                                        : std::nullopt;
             qint32 rrid = 0, rfid = 0;
             EXPECT_TRUE(machine && plant
                         && InsertRoute(db, QStringLiteral("Frames round"), RouteKind::Route, &rrid).HasValue()
                         && AddMachineToRoute(db, rrid, machine->toInt(), plant->toInt(), rfid)
                                == RouteAddition::Added)
                 << "no route made";
             const bool shown =
                 WithWindow<frmVOVIZE9TransferRoute>(tool("butFromTremo"), [&](frmVOVIZE9TransferRoute *transfer) {
                     ASSERT_TRUE(transfer->CardReady) << "the card folder was not taken";
                     // The window's own questions and message boxes are answered here.
                     transfer->AskYesNo = [](const QString &) { return true; };
                     transfer->AskYesByDefault = transfer->AskYesNo;
                     transfer->ShowMessage = [](const QString &) {};
                     transfer->ShowWarning = [](const QString &) {};
                     QTreeWidget *routes = transfer->lvListRoute;
                     ASSERT_GT(routes->topLevelItemCount(), 0) << "no route listed";
                     QTest::mouseClick(routes->viewport(), Qt::LeftButton, {},
                                       routes->visualItemRect(routes->topLevelItem(0)).center());
                     ASSERT_TRUE(transfer->CmdLoad->isEnabled());
                     // The load's report: fixed, without boxes, centred on the screen.
                     EXPECT_TRUE(WithWindow<frmRouteTransferError>(
                         [transfer] { QTest::mouseClick(transfer->CmdLoad, Qt::LeftButton); },
                         check(onScreen, Border{Border::Fixed, false, false})))
                         << "the load's report did not open";
                     ASSERT_FALSE(transfer->Files().isEmpty()) << "no route file written to the card";
                     // The collector's round: every record measured.
                     const QString path = QDir(card.filePath(QStringLiteral("ROUTE")))
                                              .filePath(transfer->Files().first().Name);
                     QFile file(path);
                     ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                     const QByteArray written = file.readAll();
                     file.close();
                     std::vector<CollectorMeasurement> round;
                     for (qint32 record = 1; record <= transfer->Files().first().Check.RecordCount; ++record) {
                         CollectorMeasurement m;
                         m.Record = record, m.Seconds = DateToSeconds(46010.5), m.Value = 2.5f;
                         round.push_back(m);
                     }
                     ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                     file.write(MeasureRouteFile(written, round));
                     file.close();
                     QTreeWidget *files = transfer->lvListVOVIZE9;
                     ASSERT_GT(files->topLevelItemCount(), 0);
                     QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                                       files->visualItemRect(files->topLevelItem(0)).center());
                     ASSERT_TRUE(transfer->cmdUnLoad->isEnabled());
                     // Without a title bar or boxes, of a fixed size, centred on the main window.
                     EXPECT_TRUE(WithWindow<frmVOVIZE9ShowMess>(
                         [transfer] { QTest::mouseClick(transfer->cmdUnLoad, Qt::LeftButton); },
                         [&](frmVOVIZE9ShowMess *information) {
                             check(onMain, kFixed)(information);
                             EXPECT_TRUE(information->windowFlags().testFlag(Qt::FramelessWindowHint));
                             // 6165 x 3690 twips at least.
                             EXPECT_GE(information->width(), 411);
                             EXPECT_GE(information->height(), 246);
                         }))
                         << "the unload information did not open";
                 });
             settings.Set(UserKey::K9RouteCardFolder, lastCard);
             if (rrid != 0)
                 EXPECT_TRUE(DeleteRoute(db, rrid));
             RouteUnloadStatistics = {};
             return shown;
         }},
        {"change unit, from the unit of a spectrum stored in the sensor's raw voltage",
         [&] {
             DbConnection &db = *CurrentDatabase.Connection;
             const auto id = db.SelectValue(
                 QStringLiteral("SELECT DataID FROM Data WHERE FlagByte = 0 ORDER BY MeasDate DESC"));
             EXPECT_TRUE(id.has_value());
             if (!id)
                 return false;
             const auto unit = db.SelectValue(QStringLiteral("SELECT UnitCode FROM Data WHERE DataID = ?"), {*id});
             const auto sensitivity =
                 db.SelectValue(QStringLiteral("SELECT Sensitivity FROM Data WHERE DataID = ?"), {*id});
             EXPECT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET UnitCode = 9, Sensitivity = 0 WHERE DataID = ?"),
                                    {*id}));
             EXPECT_TRUE(RunCommand(QStringLiteral("OpenSpectrumWindow"), id->toInt()));
             QApplication::processEvents();
             const QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
             bool shown = false;
             if (!spectra.isEmpty()) {
                 frmSpectru *spectrum = spectra.first();
                 EXPECT_TRUE(QTest::qWaitFor([spectrum] { return spectrum->Drawing().Geometry.Drawn; }, kFramesWait));
                 const auto &label = spectrum->Drawing().Geometry.lblUnit;
                 const QPoint at(int((label.Left + label.Width / 2) / 15), int((label.Top + label.Height / 2) / 15));
                 QWidget *child = OuterWindow(spectrum);
                 // 250 twips right of and 1250 twips below the spectrum window's frame.
                 const auto belowFrame = [child](QSize outer) {
                     const QPoint frame = child->parentWidget()->mapToGlobal(child->pos());
                     return QRect(frame + QPoint(250 / 15, 1250 / 15), outer);
                 };
                 shown = WithWindow<frmChangeUnit>(
                     [spectrum, at] { QTest::mouseClick(spectrum->picSpectru(), Qt::LeftButton, {}, at); },
                     check(belowFrame, Border{Border::Fixed, false, false}));
                 UnloadWindow(spectrum);
             }
             EXPECT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET UnitCode = ?, Sensitivity = ? WHERE DataID = ?"),
                                    {unit.value_or(QVariant()), sensitivity.value_or(QVariant()), *id}));
             return shown;
         }},
        {"notes window",
         [&] {
             return WithWindow<frmNotePad>(tool("butLShowNotePad"),
                                           check(nullptr, Border{Border::Sizable, std::nullopt, false}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.run()) << "did not open";
        QApplication::processEvents();
    }
}

// The Lumex route transfer file window, opened by its tool again and again:
// a fixed dialog border without minimise and maximise boxes, its frame,
// title bar included, centred on the screen.
TEST_F(WindowFrames, TheLumexRouteTransferFileWindowIsFixedAndCentredOnTheScreen)
{
    frmMain &main = Main();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(WithWindow<frmRouteTransferFile>(
            [&main] { main.ABar2_ToolClick(QStringLiteral("butRouteFromFile")); },
            [screen](frmRouteTransferFile *window) {
                ExpectFrameAt(window, [screen](QSize outer) { return CentredOn(screen, outer); }, 1);
                const Qt::WindowFlags flags = window->windowFlags();
                EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
                EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
                EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
                EXPECT_EQ(window->minimumSize(), window->maximumSize());
                // Exit, clicked, closes it.
                QTest::mouseClick(window->cmdExit, Qt::LeftButton);
                EXPECT_FALSE(window->isVisible());
            }));
        QApplication::processEvents();
    }
}

// The balancing report as its tool opens it: modeless and owned by the
// maximised main window, so that the window manager keeps it in front when
// the main window is clicked and when the options dialog closes; the tool
// brings the open one to the front instead of opening a second. 6525 x 4665
// twips, the Delete and Cancel frame under the date list.
TEST_F(WindowFrames, TheBalancingReportStaysInFrontOfTheMainWindowAndOpensOnce)
{
    frmMain &main = Main();
    main.showMaximized();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MaximisedOn(main, screen); }, kFramesWait));
    const auto reports = [] {
        QList<frmK8BalancingReport *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *report = qobject_cast<frmK8BalancingReport *>(w); report != nullptr && report->isVisible())
                shown << report;
        return shown;
    };
    main.ABar2_ToolClick(QStringLiteral("butRBalancing"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports().size() == 1 && FramesReady(reports().first()); }, kFramesWait));
    QPointer<frmK8BalancingReport> report = reports().first();
    EXPECT_EQ(report->size(), QSize(435, 311));
    EXPECT_EQ(report->minimumSize(), report->maximumSize());
    EXPECT_EQ(report->windowModality(), Qt::NonModal);
    EXPECT_EQ(report->parentWidget(), &main);
    ASSERT_NE(report->windowHandle(), nullptr);
    EXPECT_EQ(report->windowHandle()->transientParent(), main.windowHandle());
    const auto place = [&report](const QWidget *w) { return QRect(w->mapTo(report, QPoint()), w->size()); };
    const QRect list = place(report->ListView1);
    const QRect frame = place(report->cmdDelete->parentWidget());
    EXPECT_EQ(report->cmdCancel->parentWidget(), report->cmdDelete->parentWidget());
    EXPECT_GE(frame.top(), list.bottom());
    EXPECT_GE(frame.left(), list.left());
    EXPECT_LE(frame.right(), list.right());
    EXPECT_TRUE(report->rect().contains(frame));
    EXPECT_GE(place(report->cmdHeader->parentWidget()).top(), place(report->tvTreeView).bottom());

    // What the screen shows where the report lies is the report (on the test's
    // own X server; elsewhere nothing is stacked).
    const auto inFront = [&report] {
        if (!FramesUnderWindowManager())
            return true;
        const QRect r(report->mapToGlobal(QPoint()), report->size());
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = report->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != drawn.size())
            return false;
        qint64 same = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                same += shown.pixel(x, y) == drawn.pixel(x, y) ? 1 : 0;
        return same * 100 >= qint64(shown.width()) * shown.height() * 95;
    };
    EXPECT_TRUE(QTest::qWaitFor(inFront, kFramesWait));

    // A click on the main window, away from the report.
    XInput input;
    const QPoint away = main.mapToGlobal(QPoint(40, main.height() - 40));
    ASSERT_FALSE(QRect(report->mapToGlobal(QPoint()), report->size()).contains(away));
    if (input.Available())
        input.Click(away);
    else
        main.activateWindow(), main.raise();
    QTest::qWait(300);
    EXPECT_TRUE(inFront()) << "behind the main window after a click on it";

    // The options dialog, opened from Body and cancelled.
    FramesChooseFirstMachine(report->tvTreeView);
    ASSERT_TRUE(report->cmdBody->isEnabled());
    EXPECT_TRUE(WithWindow<VadizO8BalancingOptions>(
        [&report] { QTest::mouseClick(report->cmdBody, Qt::LeftButton); },
        [](VadizO8BalancingOptions *options) { QTest::mouseClick(options->cmdCancel, Qt::LeftButton); }));
    QTest::qWait(300);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isVisible());
    EXPECT_TRUE(QTest::qWaitFor(inFront, kFramesWait)) << "behind the main window after the options closed";

    // The tool again: the same window, in front.
    if (input.Available())
        input.Click(away);
    main.ABar2_ToolClick(QStringLiteral("butRBalancing"));
    QApplication::processEvents();
    EXPECT_EQ(reports().size(), 1);
    EXPECT_EQ(reports().value(0), report.data());
    EXPECT_TRUE(QTest::qWaitFor(inFront, kFramesWait));
    report->close();
}

// The graphic overview editor opened by its tool, framed, its file dialog
// answering with a picture of `size` written into `folder` as `name`; null
// when it did not open. The answering stays set until the caller's
// SetEditorDialogRunner(nullptr).
QPointer<frmGWEGraphEditor> FramesOpenEditorWithPicture(frmMain &main, FakeDialogs &files, const QTemporaryDir &folder,
                                                        const QString &name, QSize size)
{
    const QString file = folder.filePath(name);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!folder.isValid() || !picture.save(file))
        return nullptr;
    files.Answer = [file](const FileDialogRequest &) { return file; };
    SetEditorDialogRunner(&files);
    main.ABar2_ToolClick(QStringLiteral("butGraphViewEditor"));
    QPointer<frmGWEGraphEditor> editor = frmGWEGraphEditor::Open();
    if (editor == nullptr || !QTest::qWaitFor([&] { return FramesReady(editor); }, kFramesWait))
        return nullptr;
    return editor;
}

// The picture region dialog of the graphic overview editor, opened from the
// Database menu's editor and its picture tool: its frame, title bar
// included, centred on the screen, each time it opens.
TEST_F(WindowFrames, ThePictureRegionDialogOpensCentredOnTheScreen)
{
    frmMain &main = Main();
    QTemporaryDir folder;
    FakeDialogs files;
    QPointer<frmGWEGraphEditor> editor =
        FramesOpenEditorWithPicture(main, files, folder, QStringLiteral("plant.png"), QSize(400, 300));
    ASSERT_NE(editor, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(WithWindow<frmGWESelectPicture>(
            [&main] { main.ABar2_ToolClick(QStringLiteral("butPicture")); },
            [screen](frmGWESelectPicture *dialog) {
                ExpectFrameAt(dialog, [screen](QSize outer) { return CentredOn(screen, outer); }, 1);
                // Cancel, clicked, closes it.
                QPushButton *cancel = nullptr;
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    if (button->text().contains(QStringLiteral("Cancel")))
                        cancel = button;
                ASSERT_NE(cancel, nullptr);
                QTest::mouseClick(cancel, Qt::LeftButton);
                EXPECT_FALSE(dialog->isVisible());
                EXPECT_EQ(dialog->ReturnVal(), QStringLiteral("CANCEL"));
            }));
    }
    // A picture that fits the screen but whose dialog, title bar included,
    // would not (1000 x 940 on a 1024 pixel high screen): reduced, so that
    // the whole frame is on the screen.
    const QString tall = folder.filePath(QStringLiteral("tall.png"));
    QImage picture(1000, 940, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(tall));
    files.Answer = [tall](const FileDialogRequest &) { return tall; };
    EXPECT_TRUE(WithWindow<frmGWESelectPicture>([&main] { main.ABar2_ToolClick(QStringLiteral("butPicture")); },
                                                [](frmGWESelectPicture *dialog) {
                                                    const QRect whole = QGuiApplication::primaryScreen()->geometry();
                                                    ExpectFrameAt(dialog, [whole](QSize outer) {
                                                        return CentredOn(whole, outer);
                                                    }, 1);
                                                    const QRect frame = OuterScreenRect(dialog);
                                                    EXPECT_TRUE(whole.contains(frame)) << FramesText(frame).toStdString();
                                                }));
    SetEditorDialogRunner(nullptr);
    if (editor)
        editor->close();
}

// The calendar beside a date field's "..." button, as the route filter
// opens it (bottoms level), opened again and again: its frame ends level
// with the button's bottom, right of it; a fixed tool window.
TEST_F(WindowFrames, TheCalendarEndsLevelWithItsButton)
{
    frmMain &main = Main();
    QDialog field(&main);
    field.resize(420, 160);
    auto *dots = new QPushButton(QStringLiteral("..."), &field);
    dots->setGeometry(300, 100, 30, 24);
    field.show();
    ASSERT_TRUE(QTest::qWaitFor([&field] { return FramesReady(&field); }, kFramesWait));
    const QRect button = ClientOnScreen(dots);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const bool shown = WithWindow<frmCalendar>(
            [&field, dots] {
                frmCalendar calendar(&field);
                PlaceBesideButton(&calendar, dots, true);
                calendar.exec();
            },
            [button](frmCalendar *calendar) {
                ExpectFrameAt(calendar, [button](QSize outer) {
                    return QRect(QPoint(button.right() + 1, button.bottom() + 1 - outer.height()), outer);
                });
                EXPECT_GT(OuterScreenRect(calendar).height(), button.height());
                // A fixed tool window with its close box.
                ExpectBorder(calendar, kFixed);
                EXPECT_TRUE(calendar->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            });
        EXPECT_TRUE(shown);
    }
}

// Over the maximised main window the print preview's frame covers the main
// window's client area exactly; its border is fixed, without minimise and
// maximise boxes, and a resize puts it back.
TEST_F(WindowFrames, ThePrintPreviewCoversTheMaximisedMainWindowsClientArea)
{
    frmMain &main = Main();
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.isMaximized() && FramesReady(&main); }, kFramesWait));
    // The main window's place settles once the window manager has maximised it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MaximisedOn(main, screen); }, kFramesWait))
        << FramesText(OuterScreenRect(&main)).toStdString() << " " << FramesText(main.geometry()).toStdString();
    const bool shown = WithWindow<frmPrintPreview>([] { frmPrintPreview().exec(); }, [&main, screen](frmPrintPreview *preview) {
        const auto overClient = [&main](QSize) {
            return PreviewOuterGeometry(OuterScreenRect(&main), main.geometry(),
                                        QGuiApplication::primaryScreen()->availableGeometry());
        };
        ExpectFrameAt(preview, overClient);
        if (!FramesUnderWindowManager() || OuterScreenRect(&main).top() == screen.top())
            EXPECT_EQ(OuterScreenRect(preview).top(), main.geometry().top());
        EXPECT_TRUE(screen.contains(OuterScreenRect(preview))) << FramesText(OuterScreenRect(preview)).toStdString();
        const Qt::WindowFlags flags = preview->windowFlags();
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(preview->minimumSize(), preview->maximumSize());
        // Made larger, it goes back over the main window.
        preview->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        preview->resize(preview->size() + QSize(40, 30));
        ExpectFrameAt(preview, overClient);
    });
    EXPECT_TRUE(shown);
}

// The alarm settings of a direction, opened from the maximised hierarchy
// editor: the whole frame, title bar included, on the screen at the editor's
// top; the maximised editor stays where it is.
TEST_F(WindowFrames, AlarmSettingsOfTheMaximisedEditorOpenWithTheirTitleBarOnTheScreen)
{
    frmMain &main = Main();
    main.showMaximized();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // (The editor's place does not depend on how the main window's frame is drawn.)
    QTest::qWaitFor([&] { return MaximisedOn(main, screen); }, kFramesWait);
    ASSERT_TRUE(main.isMaximized());
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    auto *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    QApplication::processEvents();
    const QRect maximised = frame->geometry();
    const QString direction = FramesFirstDirection(editor);
    ASSERT_FALSE(direction.isEmpty());
    ASSERT_TRUE(editor->SelectNode(direction));
    ASSERT_TRUE(editor->cmdSpeedAlarm->isVisible());
    const bool shown = WithWindow<frmAlarmSetting>([editor] { QTest::mouseClick(editor->cmdSpeedAlarm, Qt::LeftButton); },
                                                   [&](frmAlarmSetting *alarm) {
                                                       // The editor's top is the client area's top: 0.
                                                       ExpectFrameAt(alarm, [alarm](QSize outer) {
                                                           return QRect(QPoint(OuterScreenRect(alarm).x(), 0), outer);
                                                       });
                                                       EXPECT_TRUE(screen.contains(OuterScreenRect(alarm)));
                                                   });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), maximised);
}

// The hierarchy editor as its tool opens it: a sizable child window with a
// minimise box and no maximise box; a double click on its title bar does not
// maximise it.
TEST_F(WindowFrames, TheHierarchyEditorIsSizableWithoutAMaximiseBox)
{
    frmMain &main = Main();
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    QApplication::processEvents();
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    auto *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);
    ExpectChildFrameBoxes(frame, true, false);
    const QRect r = frame->geometry();
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(r.width() / 2, 8));
    QApplication::processEvents();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), r);
    ASSERT_TRUE(UnloadWindow(editor));
    QApplication::processEvents();
}

// The K8 and K9 route-file windows: child windows with a fixed single border,
// without minimise and maximise boxes, centred in the client area; the place
// they store when they close is where they were.
TEST_F(WindowFrames, TheRouteFileWindowsHaveAFixedBorderWithoutBoxes)
{
    frmMain &main = Main();
    for (const char *tool : {"butToFromFile", "butToFromFileK8"}) {
        SCOPED_TRACE(tool);
        main.ABar2_ToolClick(QString::fromLatin1(tool));
        QApplication::processEvents();
        QMdiSubWindow *frame = main.MdiArea()->activeSubWindow();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(qobject_cast<frmVOVIZE9TransferFile *>(frame->widget()), nullptr);
        ExpectChildFrameBoxes(frame, false, true);
        EXPECT_EQ(frame->widget()->size(), QSize(576, 275)); // a client area of 8640 x 4125 twips
        const QRect area = main.MdiArea()->viewport()->rect();
        const QRect r = frame->geometry();
        EXPECT_EQ(r.topLeft(), QPoint(std::max(0, (area.width() - r.width()) / 2),
                                      std::max(0, (area.height() - r.height()) / 2)))
            << FramesText(r).toStdString();
        ExpectCloseBoxOnly(frame);
        ASSERT_TRUE(UnloadWindow(frame->widget()));
        QApplication::processEvents();
    }
}

// The band view and its band list, opened from the View menu the first
// time: sizable child windows with a title bar and a close box, without
// minimise and maximise boxes; a double click on the title bar leaves each as
// it is. The notepad opens directly below the band view, as wide and as high
// as its frame.
TEST_F(WindowFrames, TheBandViewAndItsListHaveNoMinimiseOrMaximiseBoxes)
{
    frmMain &main = Main();
    main.ABar2_ToolClick(QStringLiteral("butVBandView"));
    QApplication::processEvents();
    frmBandView *view = frmBandView::Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->BandList(), nullptr);
    for (QWidget *window : {static_cast<QWidget *>(view), static_cast<QWidget *>(view->BandList())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        ASSERT_NE(frame, nullptr);
        ExpectChildFrameBoxes(frame, false, false); // it can be resized
        ExpectCloseBoxOnly(frame);
        EXPECT_FALSE(frame->isMinimized());
    }
    // The notepad stands right below the band view, at its outer width.
    ASSERT_TRUE(frmNotePad::Exists());
    frmNotePad &notepad = frmNotePad::Instance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FramesReady(&notepad); }, kFramesWait));
    const QWidget *frame = OuterWindow(view);
    ExpectFrameAt(&notepad, [frame](QSize) {
        return QRect(OuterScreenRect(frame).bottomLeft() + QPoint(0, 1), frame->size());
    });
    // Sizable tool windows: the small caption bar, beside an ordinary child window's.
    auto *plots = new frmTrend;
    main.ShowAsChildWindow(plots);
    for (QWidget *window : {static_cast<QWidget *>(view), static_cast<QWidget *>(view->BandList())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        ExpectSmallCaptionBar(qobject_cast<QMdiSubWindow *>(window->parentWidget()),
                              OrdinaryTitleBar(qobject_cast<QMdiSubWindow *>(plots->parentWidget())));
    }
    view->close();
}

// The direction dialog, opened as the program opens it, leaves its place to
// the window manager: it asks for none, where the point dialog, which the
// program centres on its owner, does.
TEST_F(WindowFrames, TheDirectionDialogOpensWhereTheWindowManagerPlacesIt)
{
    if (!FramesUnderWindowManager())
        GTEST_SKIP() << "a place is asked of a window manager";
    frmMain &main = Main();
    bool asked = true;
    EXPECT_TRUE(WithWindow<frmEditItemDirection>([&main] { frmEditItemDirection(&main).exec(); },
                                                 [&asked](frmEditItemDirection *d) { asked = FramesAsksForItsPlace(d); }));
    EXPECT_FALSE(asked);
    bool pointAsked = false;
    EXPECT_TRUE(WithWindow<frmEditItemPoint>([&main] { frmEditItemPoint(&main).exec(); },
                                             [&pointAsked](frmEditItemPoint *d) { pointAsked = FramesAsksForItsPlace(d); }));
    EXPECT_TRUE(pointAsked) << "a dialog the program places asks for its place";
}

// The two Brisel windows, each opened twice by its tool: one window. The
// transfer-file window is a child window with a fixed border centred in the
// client area; the transfer window's frame, title bar included, is centred on
// the main window's client area; the balancing list, centred on the main
// window too, has a fixed border.
TEST_F(WindowFrames, TheBriselWindowsOpenOnceCentredOnTheMainWindow)
{
    frmMain &main = Main();
    // Without a meter the transfer window says so in a box: it is answered.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box != nullptr && box->isVisible())
                box->done(QMessageBox::Ok);
    });
    answer.start(20);
    const auto onMain = [&main](QSize outer) { return CentredOn(ClientOnScreen(&main), outer); };
    const auto visible = [](auto *kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        QList<T *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w); t != nullptr && t->isVisible())
                shown << t;
        return shown;
    };
    // The one window the tool shows, clicked twice, framed where it belongs.
    const auto openedTwice = [&](const char *tool, auto *kind) {
        for (int i = 0; i < 2; ++i)
            main.ABar2_ToolClick(QString::fromLatin1(tool));
        QApplication::processEvents();
        const auto shown = visible(kind);
        EXPECT_EQ(shown.size(), 1) << tool;
        if (shown.isEmpty())
            return decltype(kind)(nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return FramesReady(shown.first()); }, kFramesWait));
        ExpectFrameAt(shown.first(), onMain, 1);
        return shown.first();
    };
    // The transfer-file window: a child window of the main window with a
    // fixed border, no minimise or maximise box, centred in the client area.
    for (int i = 0; i < 2; ++i)
        main.ABar2_ToolClick(QStringLiteral("butJXFile"));
    QApplication::processEvents();
    EXPECT_TRUE(visible(static_cast<frmJXFileTransfer *>(nullptr)).isEmpty()) << "no window of its own";
    QList<QMdiSubWindow *> files;
    for (QMdiSubWindow *s : main.MdiArea()->subWindowList())
        if (qobject_cast<frmJXFileTransfer *>(s->widget()) != nullptr && s->isVisible())
            files << s;
    ASSERT_EQ(files.size(), 1);
    QMdiSubWindow *frame = files.first();
    EXPECT_EQ(main.MdiArea()->activeSubWindow(), frame);
    ExpectChildFrameBoxes(frame, false, true);
    const auto centred = [&main, frame] {
        const QRect area = main.MdiArea()->viewport()->rect();
        const QRect r = frame->geometry();
        return r.topLeft() == QPoint(std::max(0, (area.width() - r.width()) / 2),
                                     std::max(0, (area.height() - r.height()) / 2));
    };
    EXPECT_TRUE(QTest::qWaitFor(centred, kFramesWait)) << FramesText(frame->geometry()).toStdString();
    {
        const QRect r = frame->geometry();
        QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(r.width() / 2, 8));
        QApplication::processEvents();
        EXPECT_FALSE(frame->isMaximized());
        EXPECT_EQ(frame->geometry(), r);
    }
    ASSERT_TRUE(UnloadWindow(frame->widget()));
    QApplication::processEvents();
    frmBRISELTRansfer *meter = openedTwice("butJXInstrument", static_cast<frmBRISELTRansfer *>(nullptr));
    ASSERT_NE(meter, nullptr);

    // The balancing list as "Show balancing" opens it.
    meter->cmdShowBalancing->setEnabled(true);
    meter->Proceed_ALL_BAL();
    const QList<frmBRISELBalancing *> lists = visible(static_cast<frmBRISELBalancing *>(nullptr));
    ASSERT_EQ(lists.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FramesReady(lists.first()); }, kFramesWait));
    ExpectFrameAt(lists.first(), onMain, 1);
    EXPECT_EQ(lists.first()->minimumSize(), lists.first()->maximumSize());
    lists.first()->close();
    meter->reject();
    QApplication::processEvents();
}

// The quick view's notepad, at the first arrangement: its frame, title bar
// included, right below the quick view's frame, as wide as the trend window's
// and as high as the spectrum window's.
TEST_F(WindowFrames, TheQuickViewsNotepadOpensRightBelowIt)
{
    frmQuickView *view = OpenQuickView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->TrendWindow(), nullptr);
    ASSERT_NE(view->SpectrumWindow(), nullptr);
    ASSERT_TRUE(frmNotePad::Exists());
    frmNotePad *notepad = &frmNotePad::Instance();
    ASSERT_TRUE(QTest::qWaitFor([notepad] { return FramesReady(notepad); }, kFramesWait));
    ExpectFrameAt(notepad, [view](QSize) {
        const QRect above = OuterScreenRect(view);
        return QRect(above.left(), above.bottom() + 1, OuterRect(view->TrendWindow()).width(),
                     OuterRect(view->SpectrumWindow()).height());
    });
}

// The machine choice of the spreadsheet report, asked for by the quick view
// (the main window's Excel report tool): its frame, title bar included,
// centred over the quick view's frame.
TEST_F(WindowFrames, TheQuickReportChoiceOpensCentredOverTheQuickView)
{
    frmQuickView *view = OpenQuickView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([view] { return FramesReady(view); }, kFramesWait));
    const bool opened = WithWindow<frmExcelQuickReport>(
        [view] { view->ShowExcelReport(); },
        [view](frmExcelQuickReport *dialog) {
            ExpectFrameAt(dialog, [view](QSize outer) { return QRect(CentredOver(OuterScreenRect(view), outer), outer); },
                          1);
        });
    EXPECT_TRUE(opened);
}

// In the route editor, opened from the Database menu, a double click on a
// direction of a route opens its alarm dialog and its collection settings
// dialog: the collection dialog's frame 300 twips right of and below the
// alarm dialog's frame.
TEST_F(WindowFrames, TheRouteEditorsCollectionSettingsOpenBelowAndRightOfTheAlarmDialog)
{
    frmMain &main = Main();
    const bool opened = WithWindow<frmRouteEdit>(
        [&main] { main.ABar2_ToolClick(QStringLiteral("butDRouteEdit")); },
        [](frmRouteEdit *editor) {
            const auto click = [](QTreeWidget *tree, QTreeWidgetItem *item, bool twice) {
                tree->scrollToItem(item);
                const QPoint at = tree->visualItemRect(item).center();
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                if (twice)
                    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            };
            // A new route, named in its name dialog, with the first plant of
            // the database added.
            QTimer answer;
            answer.setInterval(5);
            QObject::connect(&answer, &QTimer::timeout, [] {
                if (auto *name = qobject_cast<frmRouteTip *>(QApplication::activeModalWidget())) {
                    name->Text1->setText(QStringLiteral("Weekly"));
                    name->Command1->click();
                }
            });
            answer.start();
            QTest::mouseClick(editor->cmdAdd, Qt::LeftButton);
            answer.stop();
            ASSERT_GT(editor->lvRoute->topLevelItemCount(), 0);
            click(editor->lvRoute, editor->lvRoute->topLevelItem(0), false);
            QTreeWidgetItem *plant = nullptr;
            for (QTreeWidgetItemIterator it(editor->tvTreeView); *it && plant == nullptr; ++it)
                if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')))
                    plant = *it;
            ASSERT_NE(plant, nullptr);
            click(editor->tvTreeView, plant, false);
            QTest::mouseClick(editor->cmdAddMachine, Qt::LeftButton);
            QTreeWidgetItem *direction = nullptr;
            for (int i = 0; i < editor->lvRoute->topLevelItemCount() && direction == nullptr; ++i) {
                click(editor->lvRoute, editor->lvRoute->topLevelItem(i), false);
                for (QTreeWidgetItemIterator it(editor->tvRoute); *it && direction == nullptr; ++it)
                    if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('D')))
                        direction = *it;
            }
            ASSERT_NE(direction, nullptr) << "no route with a direction";
            click(editor->tvRoute, direction, true);
            QWidget *alarm = nullptr;
            QWidget *collection = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    alarm = collection = nullptr;
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        if (!w->isVisible() || w == editor || !FramesReady(w))
                            continue;
                        if (qobject_cast<frmAlarmSetting *>(w))
                            alarm = w;
                        else if (w->parentWidget() == editor)
                            collection = w;
                    }
                    return alarm != nullptr && collection != nullptr;
                },
                kFramesWait));
            const int step = RouteTwipsToPixels(300);
            ExpectFrameAt(collection, [alarm, step](QSize outer) {
                return QRect(OuterScreenRect(alarm).topLeft() + QPoint(step, step), outer);
            });
            alarm->close();
            collection->close();
        });
    EXPECT_TRUE(opened);
}

// The windows of the quick view's group, of the list view's and the graphic
// overview's companions, opened from the View menu as a user opens them:
// tool-window frames with a close box only, which size, and which a double
// click on their title bar does not maximise.
TEST_F(WindowFrames, TheOverviewGroupsHaveToolWindowBordersWithACloseBoxOnly)
{
    frmMain &main = Main();
    // A trend window keeps the ordinary title bar.
    auto *plots = new frmTrend;
    main.ShowAsChildWindow(plots);
    auto *plotsFrame = qobject_cast<QMdiSubWindow *>(plots->parentWidget());
    ASSERT_NE(plotsFrame, nullptr);
    EXPECT_EQ(plotsFrame->style(), QApplication::style());
    const OrdinaryTitleBar ordinary(plotsFrame);
    const auto expectToolBorder = [ordinary](QWidget *window) {
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->objectName().toStdString());
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(frame->minimumSize(), frame->maximumSize()); // its border sizes
        ExpectCloseBoxOnly(frame);
        ExpectSmallCaptionBar(frame, ordinary);
    };

    main.ABar2_ToolClick(QStringLiteral("butVQuickView"));
    QApplication::processEvents();
    frmQuickView *quick = frmQuickView::Open();
    ASSERT_NE(quick, nullptr);
    for (QWidget *w : {static_cast<QWidget *>(quick), static_cast<QWidget *>(quick->TrendWindow()),
                       static_cast<QWidget *>(quick->SpectrumWindow()), quick->ManualEntryWindow(),
                       quick->BandTrendWindow()})
        expectToolBorder(w);
    ASSERT_TRUE(UnloadWindow(quick));
    QApplication::processEvents();

    main.ABar2_ToolClick(QStringLiteral("butVListView"));
    QApplication::processEvents();
    frmListView *list = frmListView::Open();
    ASSERT_NE(list, nullptr);
    expectToolBorder(list);
    expectToolBorder(list->MeasurementList());
    ASSERT_TRUE(UnloadWindow(list));
    QApplication::processEvents();

    QStringList messages;
    frmGraphView::SetMessageHook([&messages](const QString &text) { messages << text; });
    main.ABar2_ToolClick(QStringLiteral("butVGraphView"));
    QApplication::processEvents();
    ASSERT_NE(frmGraphView::Open(), nullptr);
    for (QWidget *w : {GraphViewTrend.data(), GraphViewSpectrum.data(), GraphViewManualTrend.data()})
        expectToolBorder(w);
    frmGraphView::Open()->lblBack_Click();
    QApplication::processEvents();
    frmGraphView::SetMessageHook({});
    EXPECT_EQ(messages, QStringList{QStringLiteral("Exiting form GraphView")});
    // The other child windows keep theirs, after the tool windows as before them.
    main.ShowAsChildWindow(new frmTrend);
    int others = 0;
    for (QMdiSubWindow *frame : main.findChildren<QMdiSubWindow *>())
        if (frame->widget() != nullptr && frame->widget()->property("orvToolWindowBorder").isNull()) {
            SCOPED_TRACE(frame->widget()->objectName().toStdString());
            EXPECT_EQ(frame->style(), QApplication::style());
            EXPECT_EQ(TitleBarHeightOf(frame), ordinary.height);
            ++others;
        }
    EXPECT_GE(others, 1);
}

// The graphic overview from a maximised main window, left with Esc on the
// database picture: the main window comes back at the frame it had, as an
// ordinary window, neither maximised nor full screen.
TEST_F(WindowFrames, TheViewerGivesAMaximisedMainWindowBackAsAnOrdinaryWindow)
{
    frmMain &main = Main();
    main.showMaximized();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MaximisedOn(main, screen); }, kFramesWait))
        << FramesText(OuterScreenRect(&main)).toStdString();
    const QRect before = OuterScreenRect(&main);

    QStringList messages;
    frmGraphView::SetMessageHook([&messages](const QString &text) { messages << text; });
    main.ABar2_ToolClick(QStringLiteral("butVGraphView"));
    QPointer<frmGraphView> viewer = frmGraphView::Open();
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.isFullScreen() && FramesReady(viewer); }, kFramesWait));
    QTest::keyClick(viewer, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer || !viewer->isVisible(); }, kFramesWait));
    frmGraphView::SetMessageHook({});
    EXPECT_EQ(messages, QStringList{QStringLiteral("Exiting form GraphView")});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.isFullScreen() && FramesReady(&main); }, kFramesWait));
    EXPECT_FALSE(main.isMaximized());
    ExpectFrameAt(&main, [before](QSize) { return before; });
    EXPECT_FALSE(main.isMaximized());
}

// The view loader, opened from the View menu: a fixed tool window whose
// title bar has its close box only.
TEST_F(WindowFrames, TheViewLoaderIsAFixedToolWindowWithACloseBoxOnly)
{
    frmMain &main = Main();
    const bool shown = WithWindow<frmViewLoad>([&main] { main.ABar2_ToolClick(QStringLiteral("butVSelection")); },
                                               [](frmViewLoad *loader) {
                                                   const Qt::WindowFlags flags = loader->windowFlags();
                                                   EXPECT_EQ(loader->windowType(), Qt::Tool);
                                                   EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
                                                   EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
                                                   EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
                                                   EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
                                                   EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
                                                   EXPECT_EQ(loader->minimumSize(), loader->maximumSize());
                                                   EXPECT_EQ(loader->size(), QSize(529, 378));
                                               });
    EXPECT_TRUE(shown);
}

// The note viewer of a transfer file, opened by Show on a note record of the
// transfer-file window as the user opens it: its frame, title bar included,
// at the stored place and size (20, 20 and 6540 x 4476 twips when nothing is
// stored), and stored again as its frame when it closes, so that it opens
// where the user left it.
TEST_F(WindowFrames, TheTransferNoteViewerOpensWithItsFrameWhereItWasLeft)
{
    frmMain &main = Main();
    const QString file = NewTransferFile(QStringLiteral("notes.tr3"));
    {
        DbConnection tr3;
        ASSERT_TRUE(tr3.OpenSqlite(file));
        ASSERT_TRUE(tr3.Insert(QStringLiteral("Data"),
                               {{QStringLiteral("FlagByte"), 2},
                                {QStringLiteral("MeasDate"), 45000.25},
                                {QStringLiteral("Specdata"), Utf16(QStringLiteral("{\\rtf1\\ansi Seal leaking\\par }"))},
                                {QStringLiteral("Destination"), QStringLiteral("Pump")}}));
    }
    UserSettings::Instance().Set(UserKey::TransferFileName, file);
    main.ABar2_ToolClick(QStringLiteral("ToolPXFromFile"));
    QPointer<frmFileTransfer> transfer = frmFileTransfer::Instance();
    ASSERT_NE(transfer, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FramesReady(transfer); }, kFramesWait));
    ASSERT_EQ(transfer->lvListView->topLevelItemCount(), 1);
    ASSERT_TRUE(transfer->cmdShow->isEnabled());
    const auto show = [&transfer] { QTest::mouseClick(transfer->cmdShow, Qt::LeftButton); };
    QRect left;
    EXPECT_TRUE(WithWindow<frmQMTextShow>(show, [&left](frmQMTextShow *viewer) {
        ExpectFrameAt(viewer, [](QSize) { return QRect(1, 1, 436, 298); });
        MoveOuter(viewer, QPoint(120, 90));
        ExpectFrameAt(viewer, [](QSize outer) { return QRect(QPoint(120, 90), outer); });
        left = OuterScreenRect(viewer);
        viewer->close();
    }));
    EXPECT_TRUE(WithWindow<frmQMTextShow>(show, [&left](frmQMTextShow *viewer) {
        ExpectFrameAt(viewer, [&left](QSize) { return left; });
        viewer->close();
    }));
    if (transfer)
        transfer->close();
}

// The machine plots launcher, opened from the View menu: a fixed border
// around its client area of 7305 x 4380 twips, without minimise and maximise
// boxes; a long direction name scrolls sideways in its list instead of being
// cut, and widens neither the list nor the window.
TEST_F(WindowFrames, TheMachinePlotsLauncherHasAFixedBorderAndScrollsLongNamesSideways)
{
    frmMain &main = Main();
    const QString longName = QStringLiteral("Horizontal, motor drive end, outboard bearing housing");
    ASSERT_TRUE(CurrentDatabase.Connection->Execute(QStringLiteral("UPDATE Direction SET Name = ?"), {longName}));
    const bool shown = WithWindow<frmTrendSpecView>(
        [&main] { main.ABar2_ToolClick(QStringLiteral("butVMachinePlots")); }, [&](frmTrendSpecView *launcher) {
            const Qt::WindowFlags flags = launcher->windowFlags();
            EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(launcher->size(), QSize(487, 292));
            EXPECT_EQ(launcher->minimumSize(), launcher->maximumSize());
            ExpectFrameAt(launcher, [&main](QSize outer) { return CentredOn(ClientOnScreen(&main), outer); }, 1);

            // A plant clicked, opened with the Right key, and its first
            // machine clicked, as a user picks them.
            QTreeWidget *tree = launcher->Tree();
            const auto click = [tree](QTreeWidgetItem *item) {
                tree->scrollToItem(item);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
            };
            QTreeWidgetItem *machine = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it && !machine; ++it) {
                if (!TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')))
                    continue;
                QTreeWidgetItem *plant = *it;
                click(plant);
                QTest::keyClick(tree, Qt::Key_Right);
                for (int i = 0; i < plant->childCount() && !machine; ++i)
                    if (TreeNodeKeyOf(plant->child(i)).startsWith(QLatin1Char('M')))
                        machine = plant->child(i);
            }
            ASSERT_NE(machine, nullptr);
            click(machine);
            QTreeWidget *list = launcher->List();
            ASSERT_GT(list->topLevelItemCount(), 0);
            QApplication::processEvents();
            QTreeWidgetItem *first = nullptr;
            for (int i = 0; i < list->topLevelItemCount() && !first; ++i)
                if (TreeNodeKeyOf(list->topLevelItem(i)).startsWith(QLatin1Char('D')))
                    first = list->topLevelItem(i);
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(first->text(0).endsWith(longName)) << first->text(0).toStdString();
            // The entry's cell holds its whole text; the list scrolls to it.
            const QModelIndex index = list->indexFromItem(first, 0);
            EXPECT_GE(list->visualRect(index).width(), list->sizeHintForIndex(index).width());
            EXPECT_GT(list->visualRect(index).width(), list->viewport()->width());
            EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(list->geometry(), QRect(246, 22, 237, 213));
            EXPECT_EQ(launcher->size(), QSize(487, 292));
        });
    EXPECT_TRUE(shown);
}

// Message boxes as the program shows them, each centred by its frame, title
// bar included, on its owner's window once the window manager has framed it:
// the main window's question before it closes, the note import's result over
// the import window, the Brisel window's missing meter over that window.
TEST_F(WindowFrames, MessageBoxesOpenCentredOnTheirOwners)
{
    frmMain &main = Main();
    const auto centredOnOwner = [](QMessageBox *box) {
        const QWidget *owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
        ASSERT_NE(owner, nullptr);
        ExpectFrameAt(box, [owner](QSize outer) { return CentredOn(ClientOnScreen(owner), outer); }, 1);
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notes = folder.filePath(QStringLiteral("notes.imp"));
    {
        QFile empty(notes);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly)); // nothing to import: the import ends well
    }
    FakeDialogs files;
    files.Answer = [notes](const FileDialogRequest &) { return notes; };
    SetEditorDialogRunner(&files);
    // Each box as its window gives it: its text, icon, buttons and the button Enter presses.
    struct Case
    {
        const char *text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton enter;
        std::function<void(const std::function<void(QMessageBox *)> &)> open; // runs the check on the box
    };
    const Case cases[] = {
        {"Exit this program?", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         [&](const auto &use) {
             EXPECT_TRUE(WithWindow<QMessageBox>([&main] { main.close(); }, [&](QMessageBox *box) {
                 EXPECT_EQ(box->parentWidget(), &main);
                 use(box);
                 QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton); // the program goes on
             }));
             EXPECT_TRUE(main.isVisible());
         }},
        {"Transfer OK !", QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok,
         [&](const auto &use) {
             EXPECT_TRUE(WithWindow<frmImport>([&main] { main.ABar2_ToolClick(QStringLiteral("butDImportData")); },
                                               [&](frmImport *import) {
                                                   EXPECT_TRUE(WithWindow<QMessageBox>(
                                                       [import] { QTest::mouseClick(import->Command1(), Qt::LeftButton); },
                                                       [&](QMessageBox *box) {
                                                           EXPECT_EQ(box->parentWidget(), import);
                                                           use(box);
                                                       }));
                                               }));
         }},
        {"USB CONECTION ERROR!", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         [&](const auto &use) {
             EXPECT_TRUE(WithWindow<QMessageBox>([&main] { main.ABar2_ToolClick(QStringLiteral("butJXInstrument")); },
                                                 [&](QMessageBox *box) {
                                                     EXPECT_NE(qobject_cast<frmBRISELTRansfer *>(box->parentWidget()),
                                                               nullptr);
                                                     use(box);
                                                 }));
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (auto *meter = qobject_cast<frmBRISELTRansfer *>(w); meter != nullptr && meter->isVisible())
                     meter->close();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        c.open([&c, &centredOnOwner](QMessageBox *box) {
            EXPECT_TRUE(box->text().contains(QString::fromLatin1(c.text))) << box->text().toStdString();
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->standardButtons(), c.buttons);
            // Enter presses the default button, or the push button that has the focus.
            QAbstractButton *enter = box->defaultButton();
            if (enter == nullptr)
                enter = qobject_cast<QAbstractButton *>(box->focusWidget());
            ASSERT_NE(enter, nullptr);
            EXPECT_EQ(box->standardButton(enter), c.enter);
            centredOnOwner(box);
        });
        QApplication::processEvents();
    }
    SetEditorDialogRunner(nullptr);
}

// The graph editor has no minimise box; minimised all the same, as a window
// manager's own title-bar box does it, it puts itself and the main window
// back at once.
TEST_F(WindowFrames, TheGraphEditorPutsItselfBackWhenMinimised)
{
    frmMain &main = Main();
    main.ABar2_ToolClick(QStringLiteral("butGraphViewEditor"));
    QPointer<frmGWEGraphEditor> editor = frmGWEGraphEditor::Open();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FramesReady(editor); }, kFramesWait));
    EXPECT_FALSE(editor->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    editor->showMinimized(); // what the window manager's box asks
    const auto back = [&] {
        return editor && editor->isVisible() && !editor->isMinimized() && !main.isMinimized()
               && editor->windowHandle()->isExposed() && main.windowHandle()->isExposed();
    };
    EXPECT_TRUE(QTest::qWaitFor(back, kFramesWait));
    // And it stays so.
    QTest::qWait(100);
    EXPECT_TRUE(back());
    if (editor)
        editor->close();
}

// The notes history report as its tool opens it: a machine chosen, the
// settings frame takes the place of the "No settings" label and the window
// keeps its size and its place.
TEST_F(WindowFrames, TheNotesHistoryReportKeepsItsSizeWhenAMachineIsChosen)
{
    frmMain &main = Main();
    const auto onMain = [&main](QSize outer) { return CentredOn(ClientOnScreen(&main), outer); };
    EXPECT_TRUE(WithWindow<frmHistoryReport>([&main] { main.ABar2_ToolClick(QStringLiteral("butRMachineReport")); },
                                             [&](frmHistoryReport *report) {
                                                 ExpectFrameAt(report, onMain, 1);
                                                 const QSize before = report->size();
                                                 ASSERT_TRUE(report->Label4->isVisible());
                                                 const QRect label = report->Label4->geometry();
                                                 FramesChooseFirstMachine(report->tvTreeView);
                                                 ASSERT_TRUE(report->Frame1->isVisible());
                                                 EXPECT_FALSE(report->Label4->isVisible());
                                                 EXPECT_EQ(report->Frame1->geometry(), label);
                                                 EXPECT_EQ(report->size(), before);
                                                 ExpectFrameAt(report, onMain, 1);
                                             }));
}

// The update window as Help's check opens it, no server answering: no title
// bar, a fixed size, centred on the main window.
TEST_F(WindowFrames, TheUpdateWindowOpensCentredOnTheMainWindowWithAFixedSize)
{
    frmMain &main = Main();
    // A server that takes the connection and never answers keeps the window up
    // until it has been looked at, however slowly the window manager maps it;
    // it then goes, and the check fails.
    auto mute = std::make_unique<FakeFtpServer>(QStringLiteral("updater"), QStringLiteral("pw"),
                                                FakeFtpServer::Mode::Silent);
    UserSettings::Instance().Set(UserKey::UpdateHost, QStringLiteral("127.0.0.1:%1").arg(mute->Port()));
    // The program folder as the program's start names it.
    UserSettings::Instance().Set(UserKey::AppPath, ProgramFolder());
    UserSettings::Instance().Set(UserKey::UpdateRequireTls, false);
    const auto onMain = [&main](QSize outer) { return CentredOn(ClientOnScreen(&main), outer); };
    bool looked = false;
    // The failure's box is answered once the window has been looked at.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&looked] {
        if (!looked)
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box != nullptr && box->isVisible())
                box->done(QMessageBox::Ok);
    });
    answer.start(20);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (looked)
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<frmFTPDownload *>(w); window != nullptr && window->isVisible()
                                                                  && window->windowHandle() != nullptr
                                                                  && window->windowHandle()->isExposed()) {
                looked = true;
                ExpectFrameAt(window, onMain, 1);
                ExpectBorder(window, kFixed);
                mute.reset();
            }
    });
    look.start(5);
    main.ABar2_ToolClick(QStringLiteral("butHUpdate"));
    EXPECT_TRUE(looked) << "the update window did not show";
}

// The translation editor as its tool opens it over a message table: sizable,
// with a maximise box and no minimise box, centred on the main window.
TEST_F(WindowFrames, TheTranslationEditorOpensCentredOnTheMainWindow)
{
    frmMain &main = Main();
    ASSERT_TRUE(OpenEnglishMessageTable());
    EXPECT_TRUE(WithWindow<frmTranslateORV>([&main] { main.ABar2_ToolClick(QStringLiteral("butTranslate")); },
                                            [&main](frmTranslateORV *editor) {
                                                EXPECT_FALSE(editor->LoadFailed());
                                                editor->AskRestart = [](const QString &) { return false; };
                                                ExpectFrameAt(editor, [&main](QSize outer) {
                                                    return CentredOn(ClientOnScreen(&main), outer);
                                                }, 1);
                                                ExpectBorder(editor, Border{Border::Sizable, false, true});
                                            }));
    CloseEnglishMessageTable();
}

// Every window and message box whose design gives it a title, opened as the
// program opens it, shows its whole title in the window manager's title bar
// at its default size (at the screen's resolution: the wm runs at 96, 100 and
// 120 dots per inch). Windows whose title fits keep their sizes: the
// placement and size checks of the other cases run at 100.
TEST_F(WindowFrames, TitlesShowWholeAsTheWindowManagerDrawsThem)
{
    if (!FramesUnderWindowManager())
        GTEST_SKIP() << "the title bar is the window manager's";
    frmMain &main = Main();
    const auto tool = [&main](const char *name) {
        return [&main, name] { main.ABar2_ToolClick(QString::fromLatin1(name)); };
    };
    const std::function<void(QWidget *)> whole = ExpectTitleShownWhole;
    // The window of class T that `open` shows, its title checked.
    const auto shows = [&whole]<typename T>(const std::function<void()> &open, T * = nullptr) {
        return WithWindow<T>(open, whole);
    };
    // The window of class T that a click on `button` of the window of class
    // Opener shows (the opener opened by `open`).
    const auto fromButton = [&whole]<typename T, typename Opener>(const std::function<void()> &open,
                                                                   QPushButton *Opener::*button, T * = nullptr) {
        bool shown = false;
        const bool opened = WithWindow<Opener>(open, [&](Opener *opener) {
            whole(opener);
            ASSERT_TRUE((opener->*button)->isEnabled());
            shown = WithWindow<T>([opener, button] { QTest::mouseClick(opener->*button, Qt::LeftButton); }, whole);
        });
        return opened && shown;
    };
    // A tool window of the spectrum window of the newest measurement with a
    // stored time signal, shown by `open` on that window.
    const auto fromSpectrum = []<typename T>(const std::function<void(frmSpectru *)> &open,
                                             const std::function<void(QWidget *)> &use, T * = nullptr) {
        frmSpectru *spectrum = FramesSpectrumWithTimeSignal();
        if (spectrum == nullptr)
            return false;
        const bool shown = WithWindow<T>([&] { open(spectrum); }, use);
        UnloadWindow(spectrum);
        return shown;
    };
    EXPECT_TRUE(WriteBearingLibrary(QStringLiteral("SKF"), {QStringLiteral("6205")}, 3.58, 5.42, 0.4, 2.36));
    struct Case
    {
        const char *name;
        std::function<bool()> run;
    };
    const Case cases[] = {
        // Options, databases and the hierarchy.
        {"hierarchy names", [&] { return shows([&main] { main.ShowHierarchyNames(); }, (frmHierachyNames *)nullptr); }},
        {"language", [&] { return shows([] { frmSelectLanguage(nullptr).exec(); }, (frmSelectLanguage *)nullptr); }},
        {"About", [&] { return shows(tool("butHAbout"), (frmAbout *)nullptr); }},
        {"change database", [&] { return shows(tool("butDChange"), (frmChangeBase *)nullptr); }},
        {"add database", [&] { return shows([] { frmAddDatabase(nullptr).exec(); }, (frmAddDatabase *)nullptr); }},
        {"registration", [&] { return shows(tool("butDRegistration"), (frmRegister *)nullptr); }},
        {"template library", [&] { return shows(tool("butSetTemplate"), (frmTemplate *)nullptr); }},
        {"name dialog, from the hierarchy editor's Add on a plant",
         [&] { return FramesFromEditorButton<frmEditItem>(main, QLatin1Char('I'), whole, &frmDatabaseEdit::cmdAdd); }},
        {"name dialog, from the hierarchy editor's Rename on a machine",
         [&] {
             return FramesFromEditorButton<frmEditItem>(main, QLatin1Char('M'), whole, &frmDatabaseEdit::cmdRename);
         }},
        {"point dialog, from the hierarchy editor's Add on a machine",
         [&] {
             return FramesFromEditorButton<frmEditItemPoint>(main, QLatin1Char('M'), whole, &frmDatabaseEdit::cmdAdd);
         }},
        {"direction dialog, from the hierarchy editor's Add on a point",
         [&] {
             return FramesFromEditorButton<frmEditItemDirection>(main, QLatin1Char('S'), whole,
                                                                 &frmDatabaseEdit::cmdAdd);
         }},
        {"the hierarchy editor's question before a machine is deleted",
         [&] {
             return FramesFromEditorButton<QMessageBox>(main, QLatin1Char('M'), whole, &frmDatabaseEdit::cmdDelete);
         }},
        {"reference speed, from the hierarchy editor's speed button on a machine",
         [&] { return FramesFromEditorButton<frmRefSpeed>(main, QLatin1Char('M'), whole); }},
        {"speed ratios, from the hierarchy editor's ratio button on a machine",
         [&] {
             return FramesFromEditorButton<frmMultiply>(main, QLatin1Char('M'), whole, &frmDatabaseEdit::cmdMultiply);
         }},
        {"electrical motor, from the hierarchy editor's motor button on a machine",
         [&] {
             return FramesFromEditorButton<frmElectricMotor>(main, QLatin1Char('M'), whole,
                                                             &frmDatabaseEdit::cmdMotorBearing);
         }},
        {"belt drive, from the hierarchy editor's belt button on a machine",
         [&] { return FramesFromEditorButton<frmBelt>(main, QLatin1Char('M'), whole, &frmDatabaseEdit::cmdBeltGear); }},
        {"shaft speed, from the hierarchy editor's bearing button on a point",
         [&] {
             return FramesFromEditorButton<frmShaftSpeed>(main, QLatin1Char('S'), whole,
                                                          &frmDatabaseEdit::cmdMotorBearing);
         }},
        {"gear mesh, from the hierarchy editor's gear button on a point",
         [&] { return FramesFromEditorButton<frmGear>(main, QLatin1Char('S'), whole, &frmDatabaseEdit::cmdBeltGear); }},
        {"point speed reference, from the hierarchy editor's speed button on a point",
         [&] { return FramesFromEditorButton<frmTuratie>(main, QLatin1Char('S'), whole); }},
        {"alarm settings and the ISO 10816 chart, from a direction's alarm settings",
         [&] {
             return FramesFromEditorButton<frmAlarmSetting>(main, QLatin1Char('D'), [&](frmAlarmSetting *alarm) {
                 whole(alarm);
                 EXPECT_TRUE(WithWindow<frmISO>([alarm] { QTest::mouseClick(alarm->Command1, Qt::LeftButton); }, whole));
             });
         }},
        {"manual-entry settings, from a process point's settings button",
         [&] { return FramesFromEditorButton<frmMESetting>(main, QLatin1Char('H'), whole); }},
        {"bearing library, its search and its new model",
         [&] {
             return fromButton(tool("butSetBearingLibrary"), &frmBearingLibrary::Command9, (frmSearchBearing *)nullptr)
                    && fromButton(tool("butSetBearingLibrary"), &frmBearingLibrary::Command4, (frmEditBearing *)nullptr);
         }},
        {"the bearing library's question before a model is deleted",
         [&] {
             return fromButton(tool("butSetBearingLibrary"), &frmBearingLibrary::Command6, (QMessageBox *)nullptr);
         }},
        // Routes and instruments.
        {"route editor and its route name dialog",
         [&] { return fromButton(tool("butDRouteEdit"), &frmRouteEdit::cmdAdd, (frmRouteTip *)nullptr); }},
        {"route filter", [&] { return shows(tool("butSetFilter"), (frmRouteFilter *)nullptr); }},
        {"inspection codes", [&] { return shows(tool("butSetInspCode"), (frmRouteInspectionCode *)nullptr); }},
        {"external parameters", [&] { return shows(tool("butTExternalParam"), (frmExternalParam *)nullptr); }},
        {"manual points route view", [&] { return shows(tool("ButManualPointRoute"), (frmMainViewRoute *)nullptr); }},
        {"K8 off-route measurements", [&] { return shows(tool("butREVIV2INS"), (frmVADIZO8_OFF_ROUTE_FROM_QM *)nullptr); }},
        {"K9 off-route measurements", [&] { return shows(tool("butREVIV1INS"), (frmVOVIZE9_OFF_ROUTE_FROM_QM *)nullptr); }},
        {"K9 route transfer", [&] { return shows(tool("butFromTremo"), (frmVOVIZE9TransferRoute *)nullptr); }},
        {"K8 route transfer", [&] { return shows(tool("butFromK8"), (frmVADIZO8TransferRoute *)nullptr); }},
        {"Lumex card unload and its card folder",
         [&] {
             return fromButton(tool("butRouteFromCard"), &frmTransferLXCardRoute::cmdSelect,
                               (frmSelectCardPath *)nullptr);
         }},
        {"Pendix transfer", [&] { return shows(tool("ToolPXFromInstrument"), (frmTransPX *)nullptr); }},
        {"transfer-file import", [&] { return shows(tool("ToolPXFromFile"), (frmFileTransfer *)nullptr); }},
        {"route transfer report",
         [&] { return shows([] { frmRouteTransferError(nullptr).exec(); }, (frmRouteTransferError *)nullptr); }},
        // Views and reports.
        {"view load", [&] { return shows(tool("butVSelection"), (frmViewLoad *)nullptr); }},
        {"machine plots", [&] { return shows(tool("butVMachinePlots"), (frmTrendSpecView *)nullptr); }},
        {"machine description report", [&] { return shows(tool("butRMachineDesc"), (frmMachineReport *)nullptr); }},
        {"unmeasured machines", [&] { return shows(tool("butRUnmeasured"), (frmReportUnmeasured *)nullptr); }},
        {"diagnosis", [&] { return shows(tool("butRDiag"), (frmDiag *)nullptr); }},
        {"job report", [&] { return shows(tool("butRJobReport"), (frmJobReport *)nullptr); }},
        {"notes history report", [&] { return shows(tool("butRMachineReport"), (frmHistoryReport *)nullptr); }},
        {"total value report", [&] { return shows(tool("butTotalReport"), (frmReportTotal *)nullptr); }},
        {"transfer report", [&] { return shows(tool("butRTransferReport"), (frmTransferReport *)nullptr); }},
        {"note import", [&] { return shows([&main] { frmImport(&main).exec(); }, (frmImport *)nullptr); }},
        {"balancing report and its options",
         [&] {
             return WithWindow<frmK8BalancingReport>(tool("butRBalancing"), [&](frmK8BalancingReport *report) {
                 whole(report);
                 FramesChooseFirstMachine(report->tvTreeView);
                 ASSERT_TRUE(report->cmdBody->isEnabled());
                 EXPECT_TRUE(WithWindow<VadizO8BalancingOptions>(
                     [report] { QTest::mouseClick(report->cmdBody, Qt::LeftButton); }, whole));
             });
         }},
        // The spectrum window's tool windows.
        {"defect frequencies, from a spectrum window's tools",
         [&] { return fromSpectrum([&main](frmSpectru *) { main.ABar2_ToolClick(QStringLiteral("butSDefectList")); }, whole, (frmEditAngle *)nullptr); }},
        {"time-signal player, from a spectrum window's Play Sound",
         [&] {
             const FramesPlayerBoxesAnswered answered;
             return fromSpectrum(
                 [](frmSpectru *spectrum) {
                     if (QToolButton *play = FramesPlayButton(spectrum))
                         QTest::mouseClick(play, Qt::LeftButton);
                 },
                 whole, (frmPlayWave *)nullptr);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.run()) << "did not open";
        main.CloseAllWindows();
    }
}
