/*
 * Shows a coast-down record read from a transfer file as a Bode plot, in a single window that is
 * reused. A caller sets the path and the record ID and then calls RefaceRunOut, which decodes and
 * checks the record, swaps the finished curve into the BodeView and ends in Grafic. Grafic copies
 * settings and captions into the plot's style and redraws; grid, speed unit and resizing go
 * through it as well. The curve is kept in the BodeView alone, and the accessors here read and
 * write it there.
 */
#include "trend/ui/frmpxrunout.h"

#include "common/messages.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "database/measurementcommon.h"
#include "database/transferfile.h"
#include "trend/trendplot.h"
#include "trend/ui/bodeview.h"
#include "trend/ui/trendwindows.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPointer>

namespace {

// Kept apart from the window, so that PXRunOutOpen can answer without creating one.
bool &OpenFlag()
{
    static bool open = false;
    return open;
}

} // namespace

bool PXRunOutOpen()
{
    return OpenFlag();
}

// The QPointer notices when the window has been destroyed, and the next call then makes a new one.
frmPXRunOut *TheTransferCoastDownWindow()
{
    static QPointer<frmPXRunOut> window;
    if (window.isNull())
        window = new frmPXRunOut;
    return window;
}

frmPXRunOut::frmPXRunOut(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setFocusPolicy(Qt::StrongFocus);
    m_bode = new BodeView(this);
    m_bode->setObjectName(QStringLiteral("picAmpl"));
    m_bode->TransferCursor = true;
    m_bode->ShowPopup = [this] { ShowPopup(); };
    m_bode->FullScaleChanged = [this] { Grafic(); };
    // Read once, at creation. RefaceRunOut hands the value on from curve to curve, so the window
    // keeps its unit system as long as it lives.
    m_bode->Curve.IsMetric = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    m_bode->Colours = SavedRunOutColours();

    m_menu = new QMenu(QStringLiteral("PopUp"), this);
    m_menu->setObjectName(QStringLiteral("mnuPopUp"));
    m_copy = m_menu->addAction(QStringLiteral("Copy"));
    m_copy->setObjectName(QStringLiteral("mnuCopy2Clip"));
    m_menu->addSeparator();
    m_grid = m_menu->addAction(QStringLiteral("Grid"));
    m_grid->setObjectName(QStringLiteral("mnuGrid"));
    m_grid->setCheckable(true);
    m_rpm = m_menu->addAction(QStringLiteral("RPM"));
    m_rpm->setObjectName(QStringLiteral("mnuRunRPM"));
    connect(m_copy, &QAction::triggered, this, &frmPXRunOut::Copy2Clip);
    connect(m_grid, &QAction::triggered, this, [this] {
        // The action has already changed its check mark.
        setShowGrid(m_grid->isChecked());
    });
    connect(m_rpm, &QAction::triggered, this, &frmPXRunOut::mnuRunRPM_Click);
    resize(570, 264); // 8550 x 3960 twips
}

void frmPXRunOut::showEvent(QShowEvent *event)
{
    // Loading: margins without a tool bar, the menu's captions, the grid item checked.
    BodeStyle &s = m_bode->Style;
    s.TopMargin = 312;
    s.Divisions = 20;
    s.TransferLayout = true;
    s.DegText = QStringLiteral("deg");
    m_copy->setText(GetMessageText(QStringLiteral("Copy"), 58));
    m_grid->setText(GetMessageText(QStringLiteral("Grid"), 59));
    m_grid->setChecked(true);
    // closeEvent takes this back.
    OpenFlag() = true;
    QWidget::showEvent(event);
}

const CoastDownCurve &frmPXRunOut::Curve() const
{
    return m_bode->Curve;
}

double frmPXRunOut::DateStorage() const
{
    return m_bode->Curve.DateStorage;
}

void frmPXRunOut::setDateStorage(double date)
{
    m_bode->Curve.DateStorage = date;
}

quint8 frmPXRunOut::TipUnit() const
{
    return m_bode->Curve.TipUnit;
}

// The present caption is passed in along with the code. Nothing is redrawn here; the plot gets the
// new caption with the next Grafic.
void frmPXRunOut::setTipUnit(quint8 code)
{
    CoastDownCurve &c = m_bode->Curve;
    c.UnitCaption = TransferUnitCaption(code, c.IsMetric, c.UnitCaption);
    c.TipUnit = code;
}

// Path and record ID must be set beforehand. Every failure returns before the shown curve is
// touched.
bool frmPXRunOut::RefaceRunOut()
{
    TransferFileOptions options;
    options.RecordID = m_runOutId;
    const auto decoded = DecodeTransferFile(m_path, options);
    const QString file = QDir::toNativeSeparators(m_path);
    if (decoded.Status == DecodeStatus::Refused) {
        ShowWarning(this, GetMessageText(QStringLiteral("%1 cannot be shown: %2"), 14403).arg(file, decoded.RefusedReason));
        return false;
    }
    // The file was readable but does not hold this record, so there is no warning.
    if (decoded.Records.isEmpty())
        return false;
    const MeasurementRecord &row = decoded.Records.constFirst().Measurement;
    // Each point takes 12 of SpecData, so 100 points need a size of at least 1200. The product is
    // formed in qsizetype, where a large count cannot overflow 32 bits, and a negative count is
    // refused first.
    if (row.NoLines < 0 || row.SpecData.size() < qsizetype(row.NoLines) * 12) {
        ShowWarning(this, GetMessageText(QStringLiteral("Record %1 of %2 holds fewer points than it counts (%3); it cannot be shown."), 14404)
                              .arg(m_runOutId)
                              .arg(file)
                              .arg(row.NoLines));
        return false;
    }
    // The new record is built apart and replaces the shown one whole.
    CoastDownCurve c;
    // A reference into the BodeView, so it has to be read before the move below replaces that
    // curve.
    const CoastDownCurve &old = m_bode->Curve;
    c.IsMetric = old.IsMetric;
    c.UnitCaption = old.UnitCaption;
    c.IDRunOut = m_runOutId;
    c.DateStorage = row.MeasDate;
    c.AverageCode = row.AverageCode;
    c.AverageCaption = TransferAverageCaption(row.AverageCode);
    c.UnitCaption = TransferUnitCaption(quint8(row.UnitCode), c.IsMetric, c.UnitCaption);
    c.TipUnit = quint8(row.UnitCode);
    SetCoastDownPoints(c, row.NoLines, row.SpecData);
    m_bode->Curve = std::move(c);
    setWindowTitle(GeneralDateText(row.MeasDate));
    Grafic();
    return true;
}

// A date of 0 means that no record has been loaded, and the plot is told not to draw one. The
// speed unit is asked for anew each time because it is shared and may have changed elsewhere.
void frmPXRunOut::Grafic()
{
    BodeStyle &s = m_bode->Style;
    const CoastDownCurve &c = m_bode->Curve;
    s.Divisions = 20;
    s.ShowGrid = m_showGrid;
    s.InHz = FrequencyInHz();
    s.Drawn = c.DateStorage != 0;
    s.UnitLabel = c.UnitCaption;
    s.AverageLabel = c.AverageCaption;
    s.LongDate = TrendLongDate(c.DateStorage);
    s.LongTime = TrendLongTime(c.DateStorage);
    m_bode->Redraw();
}

void frmPXRunOut::PutCursor(float speed)
{
    m_bode->PutCursor(speed);
}

bool frmPXRunOut::ShowGrid() const
{
    return m_showGrid;
}

void frmPXRunOut::setShowGrid(bool on)
{
    m_showGrid = on;
    Grafic();
}

// The clipboard is emptied even when there is no picture, so an earlier copy is not mistaken for
// this one.
void frmPXRunOut::Copy2Clip()
{
    const QImage picture = m_bode->Shown();
    if (QClipboard *cb = QGuiApplication::clipboard()) {
        cb->clear();
        if (!picture.isNull())
            cb->setImage(picture);
    }
}

void frmPXRunOut::Form_KeyDown(int keyCode)
{
    m_bode->KeyStep(keyCode);
}

void frmPXRunOut::ShowPopup()
{
    // The item names the unit a click would switch to: RPM while Hz is shown, and the other way
    // round.
    m_rpm->setText(FrequencyInHz() ? RpmText() : HzText());
    m_menu->popup(QCursor::pos());
}

// setChecked does not raise the action's triggered signal, so the grid has to be switched here
// explicitly.
void frmPXRunOut::mnuGrid_Click()
{
    m_grid->setChecked(!m_grid->isChecked());
    setShowGrid(m_grid->isChecked());
}

// Changes the shared unit and also stores it in the user settings, so the choice outlasts this
// window.
void frmPXRunOut::mnuRunRPM_Click()
{
    const bool inHz = !FrequencyInHz();
    SetFrequencyInHz(inHz);
    m_rpm->setText(inHz ? RpmText() : HzText());
    UserSettings::Instance().Set(UserKey::FrequencyDisplay, inHz ? FrequencyUnit::Hz : FrequencyUnit::Cpm);
    Grafic();
}

void frmPXRunOut::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bode->setGeometry(0, 0, width(), height());
    // Until a record has been loaded only the geometry follows the window.
    if (m_bode->Curve.DateStorage != 0)
        Grafic();
}

void frmPXRunOut::keyPressEvent(QKeyEvent *event)
{
    Form_KeyDown(WindowsKey(event->key()));
    QWidget::keyPressEvent(event);
}

// The window is hidden and not destroyed, so the points are dropped here while date, unit and
// captions stay. Each series keeps a single zero instead of becoming empty. RefaceRunOut has to
// run again before there is a curve to see.
void frmPXRunOut::closeEvent(QCloseEvent *event)
{
    CoastDownCurve &c = m_bode->Curve;
    c.NoLines = 0;
    c.Speeds = {0.0f};
    c.Amplitudes = {0.0f};
    c.Phases = {0.0f};
    OpenFlag() = false;
    event->accept();
}
