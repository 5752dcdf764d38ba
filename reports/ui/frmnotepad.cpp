#include "reports/ui/frmnotepad.h"

#include "common/programicons.h"
#include "common/ui/lockkeys.h"
#include "common/ui/windowregistry.h"

#include "common/capabilities.h"
#include "common/inisettings.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/rtf.h"
#include "common/types.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "common/ui/warning.h"
#include "database/hierarchyeditdata.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "reports/printersettings.h"
#include "reports/ui/editorcommands.h"
#include "reports/ui/frmimport.h"
#include "reports/ui/frmprintpreview.h"
#include "reports/ui/frmtexteditor.h"
#include "reports/ui/reportwindows.h"

#include <QAction>
#include <QBackingStore>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Calls `changed` when Caps Lock or Num Lock is released in any window of the
// program, or the program becomes active: the keyboard's lights may have
// changed then (and only then; reading them asks the display server).
class LockKeyWatch : public QObject
{
public:
    LockKeyWatch(QObject *parent, std::function<void()> changed) : QObject(parent), m_changed(std::move(changed)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationActivate) {
            m_changed();
        } else if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            if (!key->isAutoRepeat() && (key->key() == Qt::Key_CapsLock || key->key() == Qt::Key_NumLock))
                m_changed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_changed;
};

constexpr double kTwips = 15.0; // twips per pixel
const char *const kToolKeys[] = {"tlbOpen",  "tlbSaveAs", "tlbPrint",     "tlbPrintPreview", "tlbUndo",
                                 "tlbRedo",  "tlbCut",    "tlbCopy",      "tlbPaste",        "tlbDate",
                                 "tlbTime",  "tlbPicture", "tlbBalancing", "tlbSaveContents", "tlbBold",
                                 "tlbItalic", "tlbUnderline", "tlbColor", "tlbLeft",         "tlbCenter",
                                 "tlbRight", "tlbBullets"};

QPointer<frmNotePad> &TheWindow()
{
    static QPointer<frmNotePad> window;
    return window;
}

DbConnection &NotepadDb()
{
    return *CurrentDatabase.Connection;
}

// A day's texts in the user's short and long date formats.
struct DayTexts
{
    QString Short, Long;
};

// The texts of a serial's calendar day, counted without the time zone (a
// local date-time asks the zone's rules for every date). Each day is
// formatted once for the locale: a trend's cursor steps over the same dates
// again and again, and the window shows each date twice.
DayTexts TextsOfDay(double serial)
{
    static QLocale formatted;
    static QHash<qint64, DayTexts> texts;
    if (const QLocale locale; locale != formatted || texts.size() >= 512) {
        texts.clear();
        formatted = locale;
    }
    const QDate date = SerialCalendarDate(serial);
    auto found = texts.constFind(date.toJulianDay());
    if (found == texts.constEnd())
        found = texts.insert(date.toJulianDay(), DayTexts{formatted.toString(date, QLocale::ShortFormat),
                                                          formatted.toString(date, QLocale::LongFormat)});
    return *found;
}

QString ShortDate(double serial)
{
    return TextsOfDay(serial).Short;
}

QString LongDate(double serial)
{
    return TextsOfDay(serial).Long;
}

// The date panel's label. Its text changes at every step of a trend's cursor,
// and the dates come back as the cursor moves to and fro: the label keeps the
// pixels of the dates it has shown, drawn by itself in the pixel format of its
// window, and paints a date it has kept by copying them instead of laying out
// and drawing its text again. Kept pixels serve only while all else they were
// drawn from stays as it was (size, font, palette and its colour group,
// style, frame, alignment, margins, hover and focus), and only for a label
// that fills its own background with an opaque brush (nothing beneath shows
// through) in a window whose pixels are a picture at a whole pixel ratio.
class NotePadDateLabel : public QLabel
{
public:
    explicit NotePadDateLabel(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }
    // Draws and keeps the pixels of the present text if they can be kept and
    // are not kept yet; called outside the window's painting (the label
    // cannot draw itself elsewhere while it is being painted).
    void KeepLook()
    {
        LookState state;
        if (!isVisible() || !StateOf(state))
            return;
        if (!(state == m_state)) {
            m_looks.clear();
            m_state = state;
        }
        if (m_looks.contains(text()))
            return;
        if (m_looks.size() >= kKeptLooks)
            m_looks.clear();
        const int ratio = int(state.Ratio);
        QImage look(size() * ratio, state.Format);
        look.setDevicePixelRatio(state.Ratio);
        render(&look, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        m_looks.insert(text(), std::move(look));
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        LookState state;
        if (!m_looks.isEmpty() && StateOf(state) && state == m_state) {
            if (const auto found = m_looks.constFind(text()); found != m_looks.constEnd()) {
                // Into the window's own pixels only: the label drawn anywhere
                // else (its kept pixels, a grab, a print) is drawn afresh.
                QPainter painter(this);
                if (painter.isActive() &&
                    painter.paintEngine()->paintDevice() == window()->backingStore()->paintDevice()) {
                    painter.drawImage(QPoint(), *found);
                    return;
                }
            }
        }
        QLabel::paintEvent(e);
    }

private:
    static constexpr qsizetype kKeptLooks = 64;
    struct LookState
    {
        QSize Size;
        qreal Ratio = 0;
        QImage::Format Format = QImage::Format_Invalid;
        qint64 Palette = 0;
        int Group = 0;
        QFont Font;
        const QStyle *Style = nullptr;
        int Frame = 0, LineWidth = 0, MidLineWidth = 0, Margin = 0, Indent = 0;
        int Alignment = 0;
        QMargins Contents;
        int Direction = 0;
        bool Enabled = false, Hovered = false, Focused = false;
        bool operator==(const LookState &) const = default;
    };
    // False where the label's pixels are not to be kept.
    bool StateOf(LookState &s) const
    {
        QBackingStore *store = window()->backingStore();
        QPaintDevice *device = store != nullptr ? store->paintDevice() : nullptr;
        const qreal ratio = devicePixelRatio();
        const QPalette &colours = palette();
        if (device == nullptr || device->devType() != QInternal::Image || static_cast<QImage *>(device)->isNull() ||
            ratio != std::floor(ratio) || size().isEmpty() || !autoFillBackground() ||
            !colours.brush(backgroundRole()).isOpaque() || testAttribute(Qt::WA_StyledBackground) ||
            textFormat() != Qt::PlainText || !pixmap().isNull())
            return false;
        s.Size = size();
        s.Ratio = ratio;
        s.Format = static_cast<QImage *>(device)->format();
        s.Palette = colours.cacheKey();
        s.Group = colours.currentColorGroup();
        s.Font = font();
        s.Style = style();
        s.Frame = frameStyle();
        s.LineWidth = lineWidth();
        s.MidLineWidth = midLineWidth();
        s.Margin = margin();
        s.Indent = indent();
        s.Alignment = int(alignment());
        s.Contents = contentsMargins();
        s.Direction = layoutDirection();
        s.Enabled = isEnabled();
        s.Hovered = underMouse();
        s.Focused = hasFocus();
        return true;
    }
    LookState m_state;
    QHash<QString, QImage> m_looks;
};

// The box of the date panel: the panel's label fills it, and the box is as
// wide as the longest date of the user's format (or the widest text the label
// has shown), so that a new date does not lay the status bar and the window out
// again. A label's new text asks its parent for a layout; the box has none and
// only grows when a text does not fit.
class NotePadDateBox : public QWidget
{
public:
    explicit NotePadDateBox(QWidget *parent) : QWidget(parent), m_label(new NotePadDateLabel(this))
    {
        QDate longest;
        int widest = 0;
        const QFontMetrics metrics(m_label->font());
        for (const int year : {2000, 2088})
            for (int month = 1; month <= 12; ++month)
                for (const int day : {8, 28}) {
                    const QDate date(year, month, day);
                    const int width = metrics.horizontalAdvance(QLocale().toString(date, QLocale::ShortFormat));
                    if (width > widest) {
                        widest = width;
                        longest = date;
                    }
                }
        m_label->setText(QLocale().toString(longest, QLocale::ShortFormat));
        Fit();
        m_label->clear();
    }
    QLabel *Label() const { return m_label; }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show) {
            Fit();
            // A new text asks for a layout before it is painted.
            m_label->KeepLook();
        }
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        m_label->setGeometry(rect());
        QWidget::resizeEvent(e);
    }

private:
    void Fit()
    {
        // A text the box has been fitted to in the label's present font has
        // nothing to add (the box only grows): its measuring is spared.
        const QString text = m_label->text();
        if (m_label->font() != m_fittedFont || m_fitted.size() > 1000) {
            m_fitted.clear();
            m_fittedFont = m_label->font();
        }
        if (m_fitted.contains(text))
            return;
        const QSize hint = m_label->sizeHint();
        setMinimumSize(qMax(minimumWidth(), hint.width()), qMax(minimumHeight(), hint.height()));
        m_fitted.insert(text);
    }
    QSet<QString> m_fitted;
    QFont m_fittedFont;
    NotePadDateLabel *m_label;
};

QWidget *MainWindow()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}

} // namespace

frmNotePad::frmNotePad(QWidget *owner)
    : QMainWindow(owner != nullptr ? owner : MainWindow(), Qt::Tool)
{
    setObjectName(QStringLiteral("frmNotePad"));
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    setFont(font);
    BuildControls();
    // The frame, title bar included, is never smaller than 8300 x 4500 twips.
    HoldLeastOuterSize(this, QSize(static_cast<int>(std::ceil(8300 / kTwips)), static_cast<int>(std::ceil(4500 / kTwips))));
    // In the list of open windows, so that the last plot window it serves
    // unloads it (UnloadServingWindows), and closing every window closes it.
    RegisterOpenWindow(this);
    JoinMachineWindowSync(MachineWindowRole::Notepad, this,
                          MachineWindowHooks{
                              [] { return NotepadShown; },
                              [this] { SaveContinutNotepad(); },
                              [this](double date) { setNoteDate(date); },
                              [this](qint32 machine) { setNrMach(machine); },
                              [this] { return NrMach(); },
                              [this] { RefaceNotepad(); },
                          });
}

frmNotePad::~frmNotePad()
{
    LeaveMachineWindowSync(this);
}

frmNotePad &frmNotePad::Instance()
{
    // An unloaded window is gone for good, though Qt deletes it a moment later.
    if (!Exists())
        TheWindow() = new frmNotePad();
    return *TheWindow();
}

bool frmNotePad::Exists()
{
    return !TheWindow().isNull() && !IsUnloaded(TheWindow());
}

void frmNotePad::setNoteDate(double date)
{
    m_noteDate = std::isfinite(date) ? std::floor(date) : 0;
}

namespace {

struct EditorCommands
{
    QStringList keys;
    NoteEditorCommand run;
    QSet<QString> keySet; // the keys, for the look-ups of every state refresh
    quint64 generation = 0; // counts the installations, for the windows' enabling tables
};

EditorCommands &InstalledEditorCommands()
{
    static EditorCommands commands;
    return commands;
}

// Whether the control of `key` has a command behind it.
bool CommandAvailable(const QString &key)
{
    const EditorCommands &c = InstalledEditorCommands();
    return key == QLatin1String("tlbSaveContents") || (c.run && c.keySet.contains(key));
}

} // namespace

void SetNoteEditorCommands(const QStringList &keys, NoteEditorCommand run)
{
    EditorCommands &installed = InstalledEditorCommands();
    installed = EditorCommands{keys, std::move(run), QSet<QString>(keys.begin(), keys.end()), installed.generation + 1};
    if (frmNotePad::Exists())
        frmNotePad::Instance().EnableButtonsActiveBar();
}

void frmNotePad::BuildControls()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char *key : kToolKeys) {
        // Pictures as the text editor's; the texts (tips) come with the menus'.
        QAction *a = m_toolbar->addAction(EditorToolIcon(NotePadCommandTable(), QString::fromLatin1(key)), QString());
        a->setObjectName(QString::fromLatin1(key));
        m_tools.insert(QString::fromLatin1(key), a);
        connect(a, &QAction::triggered, this, [this, k = QString::fromLatin1(key)] { ToolClick(k); });
    }
    for (const char *key : {"tlbBold", "tlbItalic", "tlbUnderline"})
        m_tools.value(QString::fromLatin1(key))->setCheckable(true);

    const auto menu = [this](const char *name) {
        QMenu *m = menuBar()->addMenu(QString());
        m->setObjectName(QString::fromLatin1(name));
        m_menus.insert(QString::fromLatin1(name), m);
        return m;
    };
    const auto item = [this](QMenu *m, const char *name) {
        QAction *a = m->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        m_menuItems.insert(QString::fromLatin1(name), a);
        connect(a, &QAction::triggered, this, [this, k = QString::fromLatin1(name)] {
            const EditorCommands &c = InstalledEditorCommands();
            if (c.run && c.keys.contains(k))
                c.run(*this, k);
        });
        return a;
    };
    QMenu *file = menu("mnuFile");
    for (const char *n : {"mnuOpen", "mnuSaveAs", "mnuPrint", "mnuPrintPreview"})
        item(file, n);
    file->addSeparator();
    connect(item(file, "mnuCLose"), &QAction::triggered, this, &QWidget::close);
    QMenu *edit = menu("mnuEdit");
    for (const char *n : {"mnuUndo", "mnuRedo", "mnuCut", "mnuCopy", "mnuPaste", "mnuClear"})
        item(edit, n);
    QMenu *insert = menu("mnuInsert");
    for (const char *n : {"mnuDate", "mnuTime", "mnuPicture"})
        item(insert, n);
    QMenu *format = menu("mnuFormat");
    item(format, "mnuFont")->setText(QStringLiteral("Font"));
    for (const char *n : {"mnuBold", "mnuItalic", "mnuUnderline", "mnuColor", "mnuLeft", "mnuCenter", "mnuRight",
                          "mnuBullets"})
        item(format, n);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 5, 5, 0);
    m_notes = new QTextEdit(central);
    m_notes->setObjectName(QStringLiteral("rtfBoxNotes"));
    m_all = new QTextEdit(central);
    m_all->setObjectName(QStringLiteral("rtfBoxAll"));
    m_all->hide();
    layout->addWidget(m_notes);
    layout->addWidget(m_all);
    setCentralWidget(central);
    m_wait = new QLabel(GetMessageText(QStringLiteral("Save contents!"), 0) + QStringLiteral("\n")
                            + GetMessageText(QStringLiteral("Please wait..."), 0),
                        central);
    m_wait->setObjectName(QStringLiteral("txtWait"));
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setAutoFillBackground(true);
    m_wait->setBackgroundRole(QPalette::Button);
    m_wait->setFrameShape(QFrame::Panel);
    m_wait->resize(qRound(2685 / kTwips), qRound(540 / kTwips));
    m_wait->hide();

    connect(m_notes, &QTextEdit::textChanged, this, [this] {
        // Whatever changes the box outside a load, it no longer shows a stored note as it was read.
        if (m_contentsReady)
            m_shownNote.reset();
        if (m_contentsReady && !m_contentsChanged)
            m_contentsChanged = true;
    });
    connect(m_notes, &QTextEdit::cursorPositionChanged, this, &frmNotePad::RefreshNotepadState);
    m_notes->installEventFilter(this);
    installEventFilter(this); // the lock-key panels follow the keyboard when the window comes to the front
    // ... and when Caps Lock or Num Lock is released in another of the
    // program's windows, or the program comes to the front again.
    qApp->installEventFilter(new LockKeyWatch(this, [this] { UpdateKeyPanels(); }));

    // The status panels, in order; a click reports the index.
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->installEventFilter(this);
    const auto button = [this, bar](int index, const char *key, const char *icon, QStyle::StandardPixmap fallback) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(key));
        // The desktop's icon theme, else the style's own picture.
        b->setIcon(ProgramIcon(QString::fromLatin1(icon), style()->standardIcon(fallback)));
        b->setAutoRaise(false);
        b->setFixedWidth(qRound(529 / kTwips));
        // Checked is the panel's inset look: the clicked panel keeps it until
        // the next press on the status bar.
        b->setCheckable(true);
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, b, index] {
            b->setChecked(true);
            PanelClick(index);
        });
        bar->addWidget(b);
        m_panelButtons.insert(index, b);
    };
    const auto label = [this, bar](int index, const char *key, int stretch) {
        auto *l = new QLabel(bar);
        l->setObjectName(QString::fromLatin1(key));
        bar->addWidget(l, stretch);
        m_panels.insert(index, l);
        return l;
    };
    button(1, "butBOF", "go-first", QStyle::SP_MediaSkipBackward);
    button(2, "butPrev", "go-previous", QStyle::SP_ArrowLeft);
    // The date and the eighth panel share what the window's width leaves
    // them, down to the width of their texts, so that narrow windows do not
    // draw the step buttons over the date.
    auto *dateBox = new NotePadDateBox(bar);
    dateBox->Label()->setObjectName(QStringLiteral("lblDate"));
    dateBox->Label()->setAlignment(Qt::AlignCenter);
    bar->addWidget(dateBox, 2);
    m_panels.insert(3, dateBox->Label());
    m_panels.value(3)->setFrameShape(QFrame::Panel);
    m_panels.value(3)->setFrameShadow(QFrame::Sunken);
    // The date changes at every step of a trend's cursor: a label that fills
    // its own background (the status bar's, plain) is painted again alone,
    // without the status bar and the window beneath it.
    m_panels.value(3)->setAutoFillBackground(true);
    button(4, "butNext", "go-next", QStyle::SP_ArrowRight);
    button(5, "butEOF", "go-last", QStyle::SP_MediaSkipForward);
    label(6, "butSep", 0);
    button(7, "butShowAll", "view-list-text", QStyle::SP_FileDialogDetailedView);
    label(8, "panel8", 1);
    label(9, "CAPS", 0)->setText(QStringLiteral("CAPS"));
    label(10, "INS", 0)->setText(QStringLiteral("INS"));
    label(11, "NUM", 0)->setText(QStringLiteral("NUM"));
    label(12, "panel12", 0);
    UpdateKeyPanels();

    // The enabling table of EnableButtonsActiveBar.
    const auto rule = [this](QAction *action, ControlNeed need) { m_controlRules.append({action, need, false}); };
    for (const char *key : kToolKeys) {
        const QByteArrayView k(key);
        const ControlNeed need = k == "tlbSaveAs" || k == "tlbPrint" || k == "tlbPrintPreview" ? ControlNeed::Machine
                                 : k == "tlbBalancing"                                       ? ControlNeed::Balancing
                                                                                              : ControlNeed::Editing;
        rule(m_tools.value(QString::fromLatin1(key)), need);
    }
    rule(m_menuItems.value(QStringLiteral("mnuOpen")), ControlNeed::Editing);
    for (const char *name : {"mnuSaveAs", "mnuPrint", "mnuPrintPreview"})
        rule(m_menuItems.value(QString::fromLatin1(name)), ControlNeed::Machine);
    for (const char *name : {"mnuEdit", "mnuInsert", "mnuFormat"})
        m_menuRules.append(MenuRule{m_menus.value(QString::fromLatin1(name)), {}, {}});
    for (int i : {1, 2, 4, 5, 7})
        m_stepButtons.append(PanelButton(i));
}

void frmNotePad::Load()
{
    Panel(3)->clear();
    m_allNotesView = NotepadAllNotesSetting();
    m_contentsReady = true;
    InitiateTranslate();
    m_isBalancing = false;
    NotepadShown = true;
    if (m_allNotesView) {
        m_positionKey = QStringLiteral("AllNote");
        RefaceAllNotes(m_nrMach);
        m_loadedMachId = m_nrMach;
        m_notes->hide();
        m_all->setVisible(m_nrMach != 0);
        RefreshNotepadState();
    } else {
        m_positionKey = QStringLiteral("NotePad");
        CheckWindowTools(CheckingWindow::Notepad, true);
    }
    UpdateKeyPanels();
    m_contentsChanged = false;

    UserSettings &settings = UserSettings::Instance();
    using Edge = UserSettings::Edge;
    const double width = settings.PositionTwips(m_positionKey, Edge::Width, 7900);
    const double height = settings.PositionTwips(m_positionKey, Edge::Height, 5600);
    // Without a kept place the window opens in the bottom right corner of the
    // main window's child area, where it hides the least of the plots.
    const QSize size(std::max(qRound(width / kTwips), static_cast<int>(std::ceil(8300 / kTwips))),
                     std::max(qRound(height / kTwips), static_cast<int>(std::ceil(4500 / kTwips))));
    const QPoint corner = DefaultWindowPlace(size, Qt::BottomRightCorner);
    double left = settings.PositionTwips(m_positionKey, Edge::Left, qRound(corner.x() * kTwips));
    double top = settings.PositionTwips(m_positionKey, Edge::Top, qRound(corner.y() * kTwips));
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect s = screen->geometry();
        left = std::clamp(left, 0.0, 0.95 * s.width() * kTwips);
        top = std::clamp(top, 0.0, 0.95 * s.height() * kTwips);
    }
    // The stored place and size are the frame's, title bar included.
    SetOuterGeometry(this, QRect(QPoint(qRound(left / kTwips), qRound(top / kTwips)), size));
    show();
}

void frmNotePad::InitiateTranslate()
{
    const auto menuText = [this](const char *name, qint32 number, const char *english, bool dots = false) {
        const QString text = GetMessageText(QString::fromLatin1(english), number) + (dots ? QStringLiteral("...") : QString());
        if (QMenu *m = m_menus.value(QString::fromLatin1(name)))
            m->setTitle(text);
        else if (QAction *a = m_menuItems.value(QString::fromLatin1(name)))
            a->setText(text);
    };
    menuText("mnuFile", 268, "File");
    menuText("mnuEdit", 36, "Edit");
    menuText("mnuInsert", 269, "Insert");
    menuText("mnuFormat", 270, "Format");
    menuText("mnuOpen", 271, "Open", true);
    menuText("mnuSaveAs", 261, "Save as", true);
    menuText("mnuPrint", 272, "Print", true);
    menuText("mnuPrintPreview", 273, "Preview");
    menuText("mnuCLose", 274, "Close and save");
    menuText("mnuUndo", 275, "Undo");
    menuText("mnuRedo", 276, "Redo");
    menuText("mnuCut", 277, "Cut");
    menuText("mnuCopy", 58, "Copy");
    menuText("mnuPaste", 121, "Paste");
    menuText("mnuClear", 173, "Clear");
    menuText("mnuDate", 279, "Date");
    menuText("mnuTime", 280, "Time");
    menuText("mnuPicture", 126, "Picture");
    menuText("mnuBold", 282, "Bold");
    menuText("mnuItalic", 283, "Italic");
    menuText("mnuUnderline", 284, "Underline");
    menuText("mnuColor", 67, "Color");
    menuText("mnuLeft", 285, "Left");
    menuText("mnuCenter", 286, "Center");
    menuText("mnuRight", 287, "Right");
    menuText("mnuBullets", 288, "Bullets");
    // Each tool button's tip is its menu entry's text.
    for (const char *key : kToolKeys) {
        const QString tool = QString::fromLatin1(key);
        QString text;
        if (const QAction *entry = m_menuItems.value(QStringLiteral("mnu") + tool.mid(3)))
            text = entry->text();
        else if (tool == QLatin1String("tlbSaveContents"))
            text = GetMessageText(QStringLiteral("Save contents"), 0);
        else if (tool == QLatin1String("tlbBalancing"))
            text = GetMessageText(QStringLiteral("Balancing report"), 0);
        if (QAction *a = m_tools.value(tool)) {
            a->setText(text);
            a->setToolTip(text);
        }
    }
    PanelButton(1)->setToolTip(GetMessageText(QStringLiteral("Go to first"), 293));
    PanelButton(2)->setToolTip(GetMessageText(QStringLiteral("Go to previous"), 294));
    PanelButton(4)->setToolTip(GetMessageText(QStringLiteral("Go to next"), 296));
    PanelButton(5)->setToolTip(GetMessageText(QStringLiteral("Go to last"), 297));
    PanelButton(7)->setToolTip(GetMessageText(QStringLiteral("Show all notes"), 9178));
}

void frmNotePad::RefaceNotepad()
{
    if (!NotepadShown)
        return;
    // Another machine's note dates, note and balancing mark are read under
    // one lock of the file, given back before a warning lets events run. Of
    // the same machine a reload reads one statement: the day's note with its
    // balancing mark, or the balancing mark alone.
    if (m_nrMach != 0 && m_nrMach != m_loadedMachId)
        m_reads.emplace(NotepadDb());
    const auto release = qScopeGuard([this] {
        m_reads.reset();
        m_readBalancing.reset();
    });
    if (m_nrMach == 0) {
        m_captionTag = GetMessageText(QStringLiteral("Notepad"), 55);
        setWindowTitle(m_captionTag);
        m_notes->hide();
        m_loadedMachId = 0;
        m_loadedNoteDate = 0;
        BlankAllNotes();
        m_all->hide();
    } else if (!m_allNotesView) {
        BlankAllNotes();
        m_all->hide();
        m_notes->show();
        if (m_nrMach != m_loadedMachId) {
            const DbResult<::NoteDateList> list = ListNoteDates(NotepadDb(), m_nrMach);
            if (!list) {
                NotepadReadWarning(DbErrorText(list.Error()));
                return;
            }
            m_noteDateList = list->Dates;
            m_noteDateIndex = 1;
            if (m_noteDateList.size() > 1)
                m_noteDate = m_noteDateList[1];
            m_loadedNoteDate = NoDateSerial;
            UpdateCaption(list->PlantName, list->MachineName);
            m_loadedMachId = m_nrMach;
        }
        if (m_loadedNoteDate != m_noteDate)
            LoadNoteOfDay();
    } else if (m_nrMach != m_loadedMachId) {
        const DbResult<::NoteDateList> list = ListNoteDates(NotepadDb(), m_nrMach);
        if (list) {
            m_noteDateList = list->Dates;
            m_noteDateIndex = 1;
            if (m_noteDateList.size() > 1)
                m_noteDate = m_noteDateList[1];
            m_loadedNoteDate = NoDateSerial;
            m_loadedMachId = m_nrMach;
        }
        m_notes->hide();
        m_all->show();
        RefaceAllNotes(m_nrMach);
    }
    RefreshNotepadState();
}

void frmNotePad::NotepadReadWarning(const QString &text)
{
    m_reads.reset();
    ShowWarning(this, text);
}

void frmNotePad::BlankAllNotes()
{
    // A box already blank is left alone: setting its text again rebuilds its document.
    if (m_all->document()->characterCount() != 2 || m_all->toPlainText() != QLatin1String(" "))
        m_all->setPlainText(QStringLiteral(" "));
}

void frmNotePad::LoadNoteOfDay()
{
    // A day without a note shows today's note.
    const DbResult<ShownDayNote> shown = ReadShownDayNote(NotepadDb(), m_nrMach, m_noteDate);
    if (!shown) {
        NotepadReadWarning(DbErrorText(shown.Error()));
        return;
    }
    const QByteArray &text = shown->Notes;
    m_noteDate = std::floor(shown->Date);
    m_readBalancing = DayBalancing{m_nrMach, m_noteDate, shown->IsBalancing};
    // The box keeps a note it shows unedited when the day's stored note is the
    // same (days without a note of their own all show today's): only the day moves.
    if (m_shownNote && !m_contentsChanged && *m_shownNote == text) {
        // A cursor already at the end with nothing selected stays; moving it
        // there again repaints the box for nothing.
        const QTextCursor cursor = m_notes->textCursor();
        if (cursor.atEnd() && !cursor.hasSelection())
            m_notes->ensureCursorVisible();
        else
            m_notes->moveCursor(QTextCursor::End);
        m_loadedNoteDate = m_noteDate;
        return;
    }
    m_shownNote.reset();
    // Not painted while it is filled.
    m_notes->setUpdatesEnabled(false);
    m_contentsReady = false;
    QTextDocument *doc = m_notes->document();
    doc->clear();
    if (IsRtf(text))
        ReadRtf(*doc, text);
    else if (!text.trimmed().isEmpty())
        m_notes->setPlainText(QString::fromUtf8(text));
    m_notes->moveCursor(QTextCursor::End);
    m_contentsChanged = false;
    m_contentsReady = true;
    m_notes->setUpdatesEnabled(true);
    m_loadedNoteDate = m_noteDate;
    m_shownNote = text;
}

void frmNotePad::ShowSaveNotice()
{
    // A notice, not a pause: it goes away by itself.
    m_wait->move((centralWidget()->width() - m_wait->width()) / 2, (centralWidget()->height() - m_wait->height()) / 2);
    m_wait->show();
    m_wait->raise();
    QTimer::singleShot(700, m_wait, &QWidget::hide);
}

void frmNotePad::SaveContinutNotepad()
{
    if (!m_contentsChanged || GraphViewActive || m_nrMach == 0)
        return;
    double date = m_noteDate;
    const WriteOutcome saved = SaveDayNote(NotepadDb(), m_nrMach, date, WriteRtf(*m_notes->document()));
    if (!saved.IsWritten()) {
        ShowWarning(this, GetMessageText(QStringLiteral("The note of machine %1 for %2 was not stored. %3"), 14384)
                              .arg(m_nrMach)
                              .arg(LongDate(m_noteDate), saved.Reason));
        return; // stays marked as changed
    }
    ShowSaveNotice();
    m_contentsChanged = false;
}

void frmNotePad::Goto(int target)
{
    if (!m_allNotesView)
        SaveContinutNotepad();
    const int n = static_cast<int>(m_noteDateList.size()) - 1;
    if (target >= 1 && target <= n) {
        m_noteDateIndex = target;
        m_noteDate = m_noteDateList[target];
    }
    if (m_allNotesView)
        GotoNoteInAllNotes();
    RefaceNotepad();
}

void frmNotePad::GotoBOF()
{
    Goto(static_cast<int>(m_noteDateList.size()) - 1);
}
void frmNotePad::GotoPrev()
{
    Goto(m_noteDateIndex + 1);
}
void frmNotePad::GotoNext()
{
    Goto(m_noteDateIndex - 1);
}
void frmNotePad::GotoEOF()
{
    Goto(1);
}

void frmNotePad::RefaceAllNotes(qint32 machineId)
{
    QTextDocument *doc = m_all->document();
    doc->clear();
    if (machineId == 0)
        return;
    const DbResult<::NoteDateList> list = ListNoteDates(NotepadDb(), machineId);
    if (!list) {
        NotepadReadWarning(DbErrorText(list.Error()));
        return;
    }
    UpdateCaption(list->PlantName, list->MachineName);
    QTextCursor cursor(doc);
    QTextCharFormat header;
    header.setForeground(Qt::black);
    header.setFontFamilies({QStringLiteral("Tahoma")});
    header.setFontPointSize(10);
    header.setFontWeight(QFont::Bold);
    bool first = true;
    for (qsizetype i = list->Dates.size() - 1; i >= 1; --i) {
        double day = list->Dates[i];
        const DbResult<QByteArray> note = ReadMachineNotes(NotepadDb(), machineId, day);
        if (!note || note->isNull())
            continue;
        if (!first)
            cursor.insertBlock();
        first = false;
        QTextBlockFormat left;
        left.setAlignment(Qt::AlignLeft);
        cursor.setBlockFormat(left);
        cursor.insertText(QStringLiteral("[") + ShortDate(list->Dates[i]) + QStringLiteral("]"), header);
        cursor.insertBlock();
        InsertRtf(cursor, *note);
    }
    GotoNoteInAllNotes();
}

void frmNotePad::GotoNoteInAllNotes()
{
    const QTextCursor found = m_all->document()->find(QStringLiteral("[") + ShortDate(m_noteDate) + QStringLiteral("]"));
    if (!found.isNull())
        m_all->setTextCursor(found);
}

void frmNotePad::UpdateCaption(const QString &plantName, const QString &machineName)
{
    QString plant = plantName, machine = machineName;
    if (plant.isEmpty() && machine.isEmpty() && m_nrMach != 0) {
        // A machine without notes: its names from the hierarchy.
        const DbResult<MachineNote> names = ReadMachineNote(NotepadDb(), m_nrMach);
        if (names) {
            plant = names->PlantName.trimmed();
            machine = names->MachineName.trimmed();
        }
    }
    const QString full = GetMessageText(QStringLiteral("Notepad editor"), 22) + QStringLiteral(" - ") + plant
        + QStringLiteral("\\") + machine;
    const QString middle = plant + QStringLiteral("\\") + machine;
    const QString shortText = QStringLiteral("...\\") + machine;
    const QFontMetrics metrics(font());
    const int room = width() - 180;
    m_captionTag = metrics.horizontalAdvance(full) < room ? full
        : metrics.horizontalAdvance(middle) < room        ? middle
                                                          : shortText;
    setWindowTitle(m_captionTag);
}

void frmNotePad::RefreshNotepadState()
{
    if (m_notes->isReadOnly() != GraphViewActive)
        m_notes->setReadOnly(GraphViewActive);
    if (!m_contentsReady)
        return;
    // The date panel's tool tip is set only when it changes: setting it sends
    // the panel an event each time.
    const DayTexts day = m_nrMach != 0 ? TextsOfDay(m_noteDate) : DayTexts();
    const QString &tip = day.Long;
    Panel(3)->setText(m_nrMach != 0 ? day.Short : GetMessageText(QStringLiteral("No data"), 265));
    if (Panel(3)->toolTip() != tip)
        Panel(3)->setToolTip(tip);
    EnableButtonsActiveBar();
}

void frmNotePad::SettleControlRules()
{
    const quint64 generation = InstalledEditorCommands().generation;
    if (m_rulesGeneration == generation)
        return;
    m_rulesGeneration = generation;
    for (ControlRule &r : m_controlRules)
        r.Available = CommandAvailable(r.Action->objectName());
    for (MenuRule &r : m_menuRules)
        r.Items.clear(); // settled at their next refresh
}

void frmNotePad::EnableButtonsActiveBar()
{
    const bool m = m_nrMach != 0;
    const bool a = m_allNotesView;
    if (!GraphViewActive && m) {
        // The reload that read the day's note read its balancing mark with it.
        if (m_readBalancing && m_readBalancing->MachineID == m_nrMach && m_readBalancing->Day == NoteDay(m_noteDate)) {
            m_isBalancing = m_readBalancing->IsBalancing;
        } else {
            const DbResult<bool> balancing = HasBalancingRecord(NotepadDb(), m_nrMach, m_noteDate);
            m_isBalancing = balancing.ValueOr(false);
        }
    } else if (!GraphViewActive) {
        m_isBalancing = false;
    }
    const bool editing = !GraphViewActive && m && !a;
    // The table of when each control is on, for the controls with a command
    // (the balancing report needs the balancing-report printer).
    const bool balancing = editing && m_isBalancing && HasService<BalancingReportPrinter>();
    SettleControlRules();
    for (const ControlRule &r : m_controlRules) {
        const bool on = r.Need == ControlNeed::Editing ? editing : r.Need == ControlNeed::Machine ? m : balancing;
        r.Action->setEnabled(on && r.Available);
    }
    if (GraphViewActive)
        m_menus.value(QStringLiteral("mnuFile"))->setEnabled(true);
    for (MenuRule &r : m_menuRules) {
        const QList<QAction *> items = r.Menu->actions();
        if (items != r.Items) {
            r.Items = items;
            r.Available.resize(items.size());
            for (qsizetype i = 0; i < items.size(); ++i)
                r.Available[i] = CommandAvailable(items[i]->objectName());
        }
        bool any = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            items[i]->setEnabled(editing && r.Available[i]);
            any = any || items[i]->isEnabled();
        }
        r.Menu->setEnabled(any);
    }
    for (QToolButton *b : m_stepButtons)
        b->setVisible(m);
}

void frmNotePad::UpdateKeyPanels()
{
    // Insert mode is the editor's own; Caps Lock and Num Lock come from the
    // keyboard's lights where the display tells them, else the panels stay plain.
    Panel(10)->setEnabled(!m_notes->overwriteMode());
    const std::optional<LockKeyState> keys = ReadLockKeys();
    Panel(9)->setEnabled(!keys || keys->CapsLock);
    Panel(11)->setEnabled(!keys || keys->NumLock);
}

bool frmNotePad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && (watched == statusBar() || std::find(m_panelButtons.cbegin(), m_panelButtons.cend(), watched)
                                          != m_panelButtons.cend())) {
        for (QToolButton *b : std::as_const(m_panelButtons))
            b->setChecked(false); // every button panel raised again
    }
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::WindowActivate)
        UpdateKeyPanels();
    if (watched == m_notes && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            m_notes->setOverwriteMode(!m_notes->overwriteMode());
            UpdateKeyPanels();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmNotePad::SwitchView()
{
    m_allNotesView = !m_allNotesView;
    if (!m_allNotesView) {
        Panel(8)->clear();
        m_loadedNoteDate = NoDateSerial; // the stored note, not what was typed in the other view
        RefaceNotepad();
    } else {
        m_notes->hide();
        m_all->show();
        SaveContinutNotepad();
        RefaceAllNotes(m_nrMach);
        RefreshNotepadState();
        Panel(8)->setText(GetMessageText(QStringLiteral("All notes"), 53));
    }
    Panel(3)->setText(ShortDate(m_noteDate));
}

void frmNotePad::PanelClick(int index)
{
    switch (index) {
    case 1:
        GotoBOF();
        break;
    case 2:
        GotoPrev();
        break;
    case 4:
        GotoNext();
        break;
    case 5:
        GotoEOF();
        break;
    case 7:
        SwitchView();
        break;
    default:
        break;
    }
}

void frmNotePad::ToolClick(const QString &key)
{
    if (key == QLatin1String("tlbSaveContents")) {
        SaveContinutNotepad();
        return;
    }
    const EditorCommands &c = InstalledEditorCommands();
    if (c.run && c.keys.contains(key))
        c.run(*this, key);
}

void frmNotePad::closeEvent(QCloseEvent *event)
{
    const QRect outer = OuterRect(this);
    hide();
    SaveContinutNotepad();
    NotepadShown = false;
    CheckWindowTools(CheckingWindow::Notepad, false);
    m_loadedMachId = 0;
    UserSettings &settings = UserSettings::Instance();
    using Edge = UserSettings::Edge;
    settings.SetPositionTwips(m_positionKey, Edge::Left, qRound(outer.x() * kTwips));
    settings.SetPositionTwips(m_positionKey, Edge::Top, qRound(outer.y() * kTwips));
    settings.SetPositionTwips(m_positionKey, Edge::Width, qRound(outer.width() * kTwips));
    settings.SetPositionTwips(m_positionKey, Edge::Height, qRound(outer.height() * kTwips));
    event->accept();
}

void frmNotePad::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_notes->setVisible(m_nrMach != 0 && !m_allNotesView && NotepadShown);
    m_all->setVisible(m_nrMach != 0 && m_allNotesView && NotepadShown);
    if (!m_captionTag.isEmpty())
        setWindowTitle(m_captionTag);
}

// ---------------------------------------------------------------- commands

namespace {

class SystemPrinters : public PrinterInformation
{
public:
    bool HasDefaultPrinter() const override { return !QPrinterInfo::defaultPrinter().isNull(); }
    std::optional<qint32> DefaultPaperKind() const override
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return std::nullopt;
        const int id = info.defaultPageSize().windowsId();
        return id > 0 ? std::optional<qint32>(id) : std::optional<qint32>(0);
    }
};

void ToggleNotepad()
{
    if (NotepadShown) {
        NotepadShown = false;
        if (frmNotePad::Exists())
            frmNotePad::Instance().close();
        return;
    }
    NotepadShown = true;
    frmNotePad &w = frmNotePad::Instance();
    w.setTypeContents(0);
    w.Load();
    // The window takes the machine and day the other windows last pointed at,
    // then those of the window in front, which points it at its own.
    if (SyncedNoteDate() != NoDateSerial)
        w.setNoteDate(SyncedNoteDate());
    w.setNrMach(SyncedMachineId());
    w.RefaceNotepad();
    if (WindowOpener *opener = TheWindowOpener())
        if (PlotMachineSource *front = As<PlotMachineSource>(opener->ActiveChildWindow()))
            front->Refresh_Notepad();
}

void ShowPrinterSetup()
{
    const bool installed = PrinterSettings().PrinterAvailable;
    if (!installed)
        ShowWarning(MainWindow(), GetMessageText(QStringLiteral("No printer is installed. The paper and margins chosen "
                                                                "here are used for reports saved as PDF."),
                                                 13100));
    QPrinter printer(QPrinter::HighResolution);
    if (installed)
        printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    else
        printer.setOutputFormat(QPrinter::PdfFormat);
    const PrinterSettingsRecord &s = PrinterSettings();
    if (s.PaperKind > 0)
        printer.setPageSize(QPageSize(QPageSize::id(s.PaperKind)));
    constexpr double twipsPerMillimetre = 1440.0 / 25.4;
    printer.setPageMargins(QMarginsF(s.LeftMargin / twipsPerMillimetre, s.TopMargin / twipsPerMillimetre,
                                     s.RightMargin / twipsPerMillimetre, s.BottomMargin / twipsPerMillimetre),
                           QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer, MainWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ReadPrinterSettings();
    TakePageLayout(printer.pageLayout());
}

} // namespace

void RegisterReportCommands()
{
    static const SystemPrinters printers;
    SetPrinterInformation(&printers);
    ReadPrinterSettings();
    RegisterCommand(QStringLiteral("ToggleNotepad"), std::function<void()>(ToggleNotepad));
    static struct : NotepadToggle {
        void ToggleNotepad() override { ::ToggleNotepad(); }
    } toggle;
    ProvideService<NotepadToggle>(&toggle);
    RegisterCommand(QStringLiteral("ShowPrinterSetup"), std::function<void()>(ShowPrinterSetup));
    ProvidePrintPreviewService();
    RegisterTextEditorCommands();
    InstallNoteEditorCommands();
    RegisterNoteImportCommands();
    RegisterReportWindowCommands();
}

