/*
 * Hosts a WaterfallPlot in a child window and turns keys, commands and label clicks into changes
 * of the plot's view. The loaded traces (Data) and the zoom, offset and trace choice (View) live
 * in the plot; the window itself keeps the direction and the copy picture. A derived ShowWaterfall
 * fills Data and then calls LoadFinished, which completes the data and resets the zoom. Loading
 * and drawing are separate steps: DrawGraphWaterfall(1) paints, and callers that change Data or
 * View outside the opening sequence call it themselves.
 */
#include "trend/ui/frmwaterfall.h"

#include "common/machinewindowsync.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/ui/keypreview.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "trend/ui/trendwindows.h"
#include "trend/ui/waterfallplot.h"
#include "trend/ui/waterfallwindows.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>

namespace {

// 7620 x 4350 twips, the frame included.
const QSize kDefaultSize(508, 290);

bool WaterfallMetricSetting()
{
    return UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
}

// Inside an MDI area the parent is the QMdiSubWindow that carries the frame, so that is the widget
// to resize. Without one the window stands for itself.
QWidget *WaterfallFrame(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return sub;
    return w;
}

} // namespace

WaterfallWindow::WaterfallWindow(const WaterfallStyle &style, QWidget *parent)
    : QWidget(parent)
{
    RegisterOpenWindow(this);
    // Closing destroys the window, so a pointer kept elsewhere does not survive a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(p);
    // As a child widget the window would not paint its palette's background colour without this.
    setAutoFillBackground(true);
    m_plot = new WaterfallPlot(style, this);
    m_plot->setObjectName(QStringLiteral("picDraw"));
    // Clicks on the plot must not take the focus from the window, which has the key handling.
    m_plot->setFocusPolicy(Qt::NoFocus);
    m_plot->CanDraw = [this] { return m_plot->Data.TraceCount > 0; };
    m_plot->ShowPopup = [this] { ShowPopup(); };
    m_plot->DateLabelClicked = [this](int k) {
        m_plot->View.SelectedTrace = qint16(k);
        DrawGraphWaterfall(1);
    };
    // Load.
    m_plot->View.OffsetX = WaterfallOffsetX;
    m_plot->View.OffsetY = WaterfallOffsetY;
    // True stands for Hz, as in setFreqUnitChange.
    m_plot->View.FreqUnitChange = true;
    m_plot->CursorLine = 0;
    // The window is not visible yet, so Qt holds the resize event back until it is shown. By then
    // the derived class is complete and its LayoutLabels can run.
    resize(kDefaultSize);
    // The arrow keys act whichever control has the focus.
    KeyPreview::Install(this, [this](QKeyEvent *key) { return key->type() == QEvent::KeyPress && WaterfallKey(key); });
}

WaterfallWindow::~WaterfallWindow() = default;

const WaterfallData &WaterfallWindow::Data() const
{
    return m_plot->Data;
}

const WaterfallView &WaterfallWindow::View() const
{
    return m_plot->View;
}

// ShowWaterfall loads but does not draw. On a new window the first resize does that; on one
// already visible a call of DrawGraphWaterfall(1) has to follow.
void WaterfallWindow::setDirectionID(qint32 directionId)
{
    m_directionId = directionId;
    ShowWaterfall();
}

bool WaterfallWindow::FreqUnitChange() const
{
    return m_plot->View.FreqUnitChange;
}

void WaterfallWindow::setFreqUnitChange(bool inHz)
{
    m_plot->View.FreqUnitChange = inHz;
    DrawGraphWaterfall(1);
}

qint32 WaterfallWindow::MachineID() const
{
    return m_plot->Data.MachineID;
}

float WaterfallWindow::ZoomIn() const
{
    return m_plot->View.ZoomIn;
}

void WaterfallWindow::setZoomIn(float)
{
    ZoomInWaterfall(true);
}

void WaterfallWindow::setZoomOut(float)
{
    ZoomInWaterfall(false);
}

// Both ShowWaterfall versions end here, also when no database was open, so these steps must cope
// with data without traces. The data is completed first because the zoom reset reads it.
void WaterfallWindow::LoadFinished()
{
    FinishWaterfallLoad(m_plot->Data);
    ResetWaterfallZoom(m_plot->View, m_plot->Data);
    for (const QString &tool : ZoomTools())
        SetBandToolState(PopupBandName(), tool, BandToolState::Enabled, true);
}

// One step in or out within the loaded frequency range. Both zoom tools are enabled again after
// it, whichever way it went.
void WaterfallWindow::ZoomInWaterfall(bool zoomIn)
{
    ZoomWaterfall(m_plot->View, m_plot->Data.FreqRange, zoomIn);
    for (const QString &tool : ZoomTools())
        SetBandToolState(PopupBandName(), tool, BandToolState::Enabled, true);
    DrawGraphWaterfall(1);
}

// Gives back the default window size as well as the zoom. The closing draw is needed even though a
// resize draws too: that one comes before the zoom is reset, and an unchanged size sends no resize
// event.
void WaterfallWindow::ZoomDefault()
{
    ResizeToDefault();
    ZoomWaterfallDefault(m_plot->View, m_plot->Data.FreqRange);
    DrawGraphWaterfall(1);
}

// The labels are laid out after each screen drawing, so their texts follow the loaded data.
// Without traces target 2 leaves m_copy as it was.
void WaterfallWindow::DrawGraphWaterfall(int target)
{
    if (target == 1) {
        m_plot->DrawScreen();
        LayoutLabels();
    } else if (target == 2 && m_plot->Data.TraceCount > 0) {
        m_copy = m_plot->CopyImage(size());
    }
}

// The path is given the window's width less 180 pixels, for example 328 for a width of 508, so the
// text depends on the current size.
QString WaterfallWindow::TextCaption() const
{
    return WaterfallCaptionPath(m_plot->Data, width() - 180);
}

void WaterfallWindow::MouseMOVEWaterFall(int button, int shift, double x, double y)
{
    m_plot->MouseMOVEWaterFall(button, shift, x, y);
}

void WaterfallWindow::MoveCursor(int direction)
{
    m_plot->MoveCursor(direction);
}

// Left passes direction 2 and Right direction 1 to the cursor. Up steps the selected trace by +1
// and Down by -1, with the trace count as the bound; the picture is then redrawn and the cursor
// hidden.
void WaterfallWindow::Form_KeyDown(int keyCode)
{
    switch (keyCode) {
    case 37: MoveCursor(2); break;
    case 39: MoveCursor(1); break;
    case 38:
    case 40:
        StepSelectedTrace(m_plot->View, keyCode == 38 ? 1 : -1, m_plot->Data.TraceCount);
        m_plot->CursorLine = 1;
        DrawGraphWaterfall(1);
        m_plot->HideCursor();
        break;
    default: break;
    }
}

void WaterfallWindow::ShowPopup()
{
    raise();
    PopupWaterfallBand(PopupBandName(), PopupTools());
}

// The picture is made afresh at the window's present size. The clipboard is cleared before the
// null check, so with no picture to offer it ends up empty.
void WaterfallWindow::Copy2Clip()
{
    DrawGraphWaterfall(2);
    if (QClipboard *cb = QGuiApplication::clipboard()) {
        cb->clear();
        if (!m_copy.isNull())
            cb->setImage(m_copy);
    }
}

void WaterfallWindow::Refresh_Notepad()
{
    // Traces is read from index 1, which the count check guarantees to exist. Machine 0 means that
    // none is loaded.
    if (m_plot->Data.TraceCount > 0 && m_plot->Data.MachineID != 0)
        SyncMachineWindows(m_plot->Data.MachineID, m_plot->Data.Traces[1].MeasDate);
}

void WaterfallWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_plot->setGeometry(0, 0, width(), height());
    DrawGraphWaterfall(1);
    // The title is set here because the room for the machine path changes with the width.
    setWindowTitle(CaptionPrefix() + TextCaption());
}

// Shared by the key preview and keyPressEvent. The Qt key is first translated to its Windows code,
// so Qt::Key_Left arrives as 37; codes outside 37 to 40 return false and stay available to others.
bool WaterfallWindow::WaterfallKey(QKeyEvent *event)
{
    const int key = WindowsKey(event->key());
    if (key < 37 || key > 40)
        return false;
    Form_KeyDown(key);
    return true;
}

void WaterfallWindow::keyPressEvent(QKeyEvent *event)
{
    if (WaterfallKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool WaterfallWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Refresh_Notepad();
    // The default size is the frame's: known once the window stands in it.
    if (e->type() == QEvent::Show && !m_shownOnce) {
        // The flag limits this to the first showing, so hiding and showing again keeps the size
        // the user gave the window. The constructor is too early, as the sub-window may not be the
        // parent yet.
        m_shownOnce = true;
        ResizeToDefault();
    }
    return QWidget::event(e);
}

void WaterfallWindow::ResizeToDefault()
{
    WaterfallFrame(this)->resize(kDefaultSize);
}

// ------------------------------------------------------------------ frmWaterfall

frmWaterfall::frmWaterfall(QWidget *parent)
    : WaterfallWindow(SpectraWaterfallStyle(), parent)
{
    auto label = [this](const char *name, Qt::Alignment align) {
        auto *l = new QLabel(m_plot);
        l->setObjectName(QString::fromLatin1(name));
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        // Without tracking, Qt reports moves only while a button is held, and the hover frame in
        // eventFilter would not appear.
        l->setMouseTracking(true);
        l->installEventFilter(this);
        return l;
    };
    m_label2 = label("Label2", Qt::AlignRight);
    m_label3 = label("Label3", Qt::AlignLeft);
    // The labels put on their box when the mouse moves over them; the plot takes both off once the
    // mouse is over it again.
    m_plot->PlotHovered = [this] {
        m_label2->setFrameShape(QFrame::NoFrame);
        m_label3->setFrameShape(QFrame::NoFrame);
    };
    LayoutLabels();
}

// At 15 twips to the pixel, 585 x 255 becomes 39 x 17 and the left edges 30 and 690 become 2 and
// 46.
void frmWaterfall::LayoutLabels()
{
    // (30, 30) and (690, 30), 585 x 255 twips.
    m_label2->setGeometry(2, 2, 39, 17);
    m_label3->setGeometry(46, 2, 39, 17);
    m_label2->setText(m_plot->Data.UnitCaption);
    m_label3->setText(m_plot->Data.DetectionCaption);
}

// Follows the units of the loaded data, not the present setting, so the menu matches the caption
// on Label2.
QString frmWaterfall::UnitMenuName() const
{
    return m_plot->Data.MetricUnits ? QStringLiteral("mnuSpecUnitMM") : QStringLiteral("mnuSpectUnitIN");
}

// Returning true keeps the event from the label itself. A press of any mouse button opens the
// menu, and the user's choice comes back through ChooseAlarmUnit or ChooseTipAverage.
bool frmWaterfall::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_label2 || watched == m_label3) {
        auto *label = static_cast<QLabel *>(watched);
        if (e->type() == QEvent::MouseMove) {
            label->setFrameShape(QFrame::Box);
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress) {
            PopupBand(watched == m_label2 ? UnitMenuName() : QStringLiteral("mnuAverage"));
            return true;
        }
    }
    return WaterfallWindow::eventFilter(watched, e);
}

// The choice stays in m_choice and goes into later loads too, including those of another
// direction. The detection half keeps its value. Since the window is already on screen, the redraw
// is explicit.
void frmWaterfall::setAlarmUnit(qint32 quantity)
{
    m_choice.AlarmUnit = quantity;
    m_choice.UnitsChosen = true;
    ShowWaterfall();
    DrawGraphWaterfall(1);
}

void frmWaterfall::setTipAverage(quint8 detection)
{
    m_choice.TipAverage = detection;
    m_choice.UnitsChosen = true;
    ShowWaterfall();
    DrawGraphWaterfall(1);
}

// Override cursors stack in Qt, so each set needs its restore. With the database closed the load
// is skipped and Data keeps its contents.
void frmWaterfall::ShowWaterfall()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DbConnection *db = CurrentDatabase.Connection.get();
    if (db != nullptr && db->IsOpen())
        getWaterfallArray(*db, m_directionId, WaterfallMetricSetting(), m_choice, m_plot->Data);
    QApplication::restoreOverrideCursor();
    LoadFinished();
    LayoutLabels();
}

QString frmWaterfall::CaptionPrefix() const
{
    return QStringLiteral("Spectra - ");
}

QString frmWaterfall::PopupBandName() const
{
    return QStringLiteral("popWaterfall");
}

QStringList frmWaterfall::PopupTools() const
{
    return {QStringLiteral("butWCopy"),           QStringLiteral("butWShowNotepad"), QStringLiteral("butWShowPicture"),
            QStringLiteral("butWShowMachineDesc"), QStringLiteral("butWRPMHZ"),       QStringLiteral("butWZoomDefault")};
}

// Kept apart from PopupTools because LoadFinished and ZoomInWaterfall enable these tools on their
// own.
QStringList frmWaterfall::ZoomTools() const
{
    return {QStringLiteral("butWZoomIn"), QStringLiteral("butWZoomOut")};
}

// ------------------------------------------------------------------ frmWaterfallENV

frmWaterfallENV::frmWaterfallENV(QWidget *parent)
    : WaterfallWindow(EnvelopeWaterfallStyle(ProgramSettings.dBScale), parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(p);
}

void frmWaterfallENV::ShowWaterfall()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read once, so that the plot's style and the loaded values use the same scale. The style is
    // replaced on every load because the setting may have changed since the window was made.
    const bool inDb = ProgramSettings.dBScale;
    m_plot->Style = EnvelopeWaterfallStyle(inDb);
    DbConnection *db = CurrentDatabase.Connection.get();
    if (db != nullptr && db->IsOpen())
        getEnvelopeWaterfallArray(*db, m_directionId, WaterfallMetricSetting(), inDb, m_plot->Data);
    QApplication::restoreOverrideCursor();
    LoadFinished();
}

QString frmWaterfallENV::CaptionPrefix() const
{
    return QStringLiteral("Envelope -");
}

QString frmWaterfallENV::PopupBandName() const
{
    return QStringLiteral("popWaterfallEN");
}

QStringList frmWaterfallENV::PopupTools() const
{
    return {QStringLiteral("butWENCopy"),           QStringLiteral("butWENShowNotepad"),
            QStringLiteral("butWENShowPicture"),    QStringLiteral("butWENShowMachineDesc"),
            QStringLiteral("butWENRPMHZ"),          QStringLiteral("butWENZoomDefault")};
}

QStringList frmWaterfallENV::ZoomTools() const
{
    return {QStringLiteral("butWENZoomIn"), QStringLiteral("butWENZoomOut")};
}
