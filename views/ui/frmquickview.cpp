/*
 * Drives a group of overview windows from one tree. A click, an expansion, a collapse or a key
 * release ends in HandleNodeClick, which skips a key it has just handled and otherwise fills the
 * trend, spectrum, manual-entry or band-trend pane by the key's letter. Load must run first: it
 * makes the panes and fills the tree, and clicks are dropped while m_isLoading is set. The trend,
 * manual-entry and band-trend panes share one place, where ShowPane swaps them. m_carriedDate
 * takes a cursor date from node to node until the machine changes. closeEvent saves the places,
 * then unloads the panes.
 */
#include "views/ui/frmquickview.h"

#include "common/bandtrendpane.h"
#include "common/capabilities.h"
#include "common/inisettings.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/overviewservices.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementheader.h"
#include "database/narrowband.h"
#include "database/spectrumstore.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/frmexcelquickreport.h"
#include "reports/ui/frmnotepad.h"
#include "views/ui/overviewwindows.h"
#include "spectrum/bandreference.h"
#include "spectrum/spectrumstate.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/trendwindows.h"

#include <QApplication>
#include <cmath>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr double kNoCursorDate = 72686.0; // 1 January 2099: the newest measurement

// The slot is made on the first call, so a hook can be set before a quick view exists. It starts
// empty, and SendAllToSpreadsheet then asks with a message box.
frmQuickView::QuestionHook &QuestionHookSlot()
{
    static frmQuickView::QuestionHook hook;
    return hook;
}



// The connection pointer is read anew on each call and is not checked, so CurrentDatabase must
// have a connection before a node is handled.
DbConnection &QuickviewDb()
{
    return *CurrentDatabase.Connection;
}

bool MetricUnits()
{
    return UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
}

void SetQuickViewPane(QObject *window, bool on)
{
    if (QuickViewPane *pane = As<QuickViewPane>(window))
        pane->setIsQuickView(on);
}

// The band of node "B" + `bandId` under direction `directionId`, point
// `pointId` and machine `machineId`: its row of NarrowBand, its centre from the
// reference frequencies of the machine and point, and the measured speed and
// overall unit of the direction's newest spectrum.
BandPaneRequest BandRequestOf(qint32 directionId, qint32 pointId, qint32 machineId, qint32 bandId)
{
    BandPaneRequest band;
    band.DirectionID = directionId;
    band.BandID = bandId;
    // The newest spectrum gives the measured speed, the overall value's unit
    // and the speed estimate (the highest line above 1.5 Hz).
    const qint32 dataId = GetLatestDataID(QuickviewDb(), directionId).ValueOr(0);
    SpectrumHeader header;
    // Stays 0 when there is no spectrum or its data cannot be read; GetBandFrequency is called
    // with that 0 all the same.
    qint32 speedEstimate = 0;
    // Id 0 covers both a failed lookup and a direction without spectra. MeasSpeed and UnitStr then
    // keep the defaults of the request.
    if (dataId != 0 && ReadSpectrumHeader(QuickviewDb(), dataId, MetricUnits(), header)) {
        band.MeasSpeed = header.MeasSpeed;
        band.UnitStr = header.OverallUnitText + QLatin1Char(' ') + header.OverallDetectionText;
        StoredSpectrum spectrum;
        // The line number is raised by one before scaling: HighestLine 99 with a LineSpacing of
        // 0.25 gives 100 * 0.25 = 25. By default nearbyint rounds halves to the even number, so
        // 24.5 becomes 24.
        if (ReadSpectrumData(QuickviewDb(), dataId, spectrum))
            speedEstimate = qint32(std::nearbyint((spectrum.HighestLine + 1) * double(spectrum.LineSpacing)));
    }
    BandReferenceTable table;
    GetBandFrequency(QuickviewDb(), machineId, pointId, table, speedEstimate);
    // Both stay 0 when no row has this band's ID, which leaves Freq unset and DefectNo at 0.
    qint16 speedType = 0;
    float multiply = 0;
    if (const DbResult<std::vector<NarrowBandDefinition>> rows = ReadNarrowBands(QuickviewDb(), directionId)) {
        for (const NarrowBandDefinition &row : *rows) {
            if (row.ID != bandId)
                continue;
            band.Gap = row.Gap;
            band.AlarmW = row.Warning;
            band.AlarmD = row.Danger;
            band.BandName = row.BandName;
            band.CalcType = row.SpeedCalcID;
            speedType = row.SpeedTypeID;
            multiply = row.Multiply;
        }
    }
    band.ShaftSpeed = table.Frequency(BandSpeedType::PointShaftSpeed);
    // A speed type outside the table leaves the centre at 0: the pane keeps its previous one.
    if (speedType >= 1 && speedType <= BandReferenceTable::RowCount)
        band.Freq = table.Frequency(speedType) * multiply;
    // Carries the speed type as it was read, even one outside the table, where Freq is left alone.
    // With a table frequency of 25 and a Multiply of 3, Freq is 75.
    band.DefectNo = speedType;
    band.LF = table.Frequency(BandSpeedType::LineFrequency);
    band.Multiply = multiply;
    return band;
}

} // namespace

// Builds only the tree and its connections. m_isLoading is true from the start, so the signals do
// nothing until Load has filled the tree.
frmQuickView::frmQuickView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQuickView"));
    RegisterOpenWindow(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvTreeView"));
    m_tree->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    // Key events go to the tree widget itself, not to its viewport, and eventFilter compares the
    // watched object with m_tree.
    m_tree->installEventFilter(this);
    // The item a signal brings is not used: HandleNodeClick works on the tree's current item.
    // Expanding some other node therefore changes nothing while the current node stays the same.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { HandleNodeClick(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] { HandleNodeClick(); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this] { HandleNodeClick(); });
}

// A window deleted without a close event still resets the flag here, though its places are not
// saved. After closeEvent the flag is left alone, as it may already belong to a newer quick view.
frmQuickView::~frmQuickView()
{
    if (!m_unloaded)
        QuickViewOpen = false;
}

// Null before Load and again once the trend window is destroyed, because the QPointer clears
// itself. HandleNodeClick, EmptyPlots and closeEvent test for this.
frmTrend *frmQuickView::TrendWindow() const
{
    return qobject_cast<frmTrend *>(m_trendWindow.data());
}

frmSpectru *frmQuickView::SpectrumWindow() const
{
    return qobject_cast<frmSpectru *>(m_spectrumWindow.data());
}

frmQuickView *frmQuickView::Open()
{
    const QList<frmQuickView *> open = OpenWindowsOf<frmQuickView>();
    return open.isEmpty() ? nullptr : open.first();
}

// Setting an empty hook brings the message box back.
void frmQuickView::SetQuestionHook(QuestionHook hook)
{
    QuestionHookSlot() = std::move(hook);
}

void frmQuickView::Load()
{
    m_isLoading = true;
    QuickViewOpen = true;
    UpdateOverviewCommandBar();
    setWindowTitle(GetMessageText(QStringLiteral("Quick View"), 10003));
    // With no last key, the first node clicked after a load counts as new.
    m_lastNodeKey.clear();
    m_notepadMachineId = 0;
    m_carriedDate = kNoCursorDate;
    m_carriedDateMachineId = 0;
    // The first direction shown gets the default plot kind. ShowDirection then clears the flag, so
    // later directions keep the kind the trend window has.
    m_plotKindPending = true;
    SetBandToolState(QStringLiteral("popWindow"), QStringLiteral("butWArrQuickView"), BandToolState::Visible, true);

    // The panes: a spectrum and a trend window of the quick view's own, and
    // the manual-entry and band-trend panes their services make.
    auto *spectrumWindow = new frmSpectru;
    // frmViewLoad also asks for this flag: it does not tile the windows while a quick view's
    // spectrum is open.
    spectrumWindow->setIsQuickView(true);
    m_spectrumWindow = spectrumWindow;
    auto *trendWindow = new frmTrend;
    trendWindow->setIsQuickView(true);
    m_trendWindow = trendWindow;
    // Without the service m_manual stays null, and ShowManualPoint falls back to the empty trend.
    // The band-trend pane below follows the same rule with ShowBand.
    if (ManualEntryPanes *panes = TheService<ManualEntryPanes>())
        m_manual = qobject_cast<QWidget *>(panes->CreateManualEntryPane());
    if (BandTrendPanes *panes = TheService<BandTrendPanes>())
        m_band = qobject_cast<QWidget *>(panes->CreateBandTrendPane());
    SetQuickViewPane(m_manual, true);
    SetQuickViewPane(m_band, true);
    // The group's windows are tool windows: a sizable border and a close box only.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(trendWindow),
                       static_cast<QWidget *>(spectrumWindow), m_manual.data(), m_band.data()})
        UseToolWindowBorder(w);

    // The group's frames, hidden until each has its place.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(trendWindow),
                       static_cast<QWidget *>(spectrumWindow), m_manual.data(), m_band.data()})
        AddOverviewChild(w);

    // Places: the saved ones, or the first-time arrangement.
    const std::optional<QRect> own = ReadOverviewPlace(UserKey::QuickViewPlace);
    const std::optional<QRect> spectrum = ReadOverviewPlace(UserKey::QuickSpectrumPlace);
    const std::optional<QRect> trend = ReadOverviewPlace(UserKey::QuickTrendPlace);
    // The three places count only together: when the trend's is missing, the saved places of the
    // other two are dropped too and the whole group is arranged anew.
    const bool firstTime = !own || !spectrum || !trend;
    if (firstTime) {
        QuickWindowArrangeFirstTime();
    } else {
        // The main window may have another size than when the places were saved, so each one is
        // fitted to the present client area.
        const QSize client = OverviewClientSize();
        OverviewFrame(this)->setGeometry(ClampedToClient(*own, client));
        OverviewFrame(SpectrumWindow())->setGeometry(ClampedToClient(*spectrum, client));
        OverviewFrame(TrendWindow())->setGeometry(ClampedToClient(*trend, client));
    }
    // The manual-entry and band-trend panes wait, hidden, in the trend's place.
    PlacePanesOnTrend();
    SetChildWindowVisible(m_manual, false);
    SetChildWindowVisible(m_band, false);

    // The quick view, then its spectrum and trend windows in front of it
    // and of the windows open before, each in its place in the group.
    {
        // The guards last to the end of this block and so cover all three showings and the first
        // load of the spectrum window.
        const KeptInPlace keepQuick(OverviewFrame(this)), keepSpectrum(OverviewFrame(SpectrumWindow())),
            keepTrend(OverviewFrame(TrendWindow()));
        ShowOverviewChild(this);
        // Lets the quick view's pending events run before the next window is shown. A node click
        // among them is dropped, because m_isLoading is still true.
        QCoreApplication::processEvents();
        ShowOverviewChild(SpectrumWindow());
        SpectrumWindow()->Load(SpectrumPlotKind::Spectrum, 0);
        ShowOverviewChild(TrendWindow());
    }
    LoadTree();

    // QuickWindowArrangeFirstTime has just set this to true, so a first opening always shows the
    // notepad. It is placed once more below, since the earlier placing ran before it was shown.
    if (UserSettings::Instance().Get(UserKey::QuickViewNotepad)) {
        ShowOverviewNotepad();
        if (firstTime)
            PlaceNotepadAsFirstTime();
    }
    m_isLoading = false;
    // Shown again last, after the notepad, so that the tree can take the keyboard.
    ShowOverviewChild(this);
    m_tree->setFocus();
}

// Filling the tree can raise its signals, which the flag keeps from HandleNodeClick. The flag ends
// up false whatever it was before the call.
void frmQuickView::LoadTree()
{
    m_isLoading = true;
    FillOverviewTree(m_tree);
    m_isLoading = false;
}

void frmQuickView::Refresh_Notepad()
{
    SyncMachineWindows(m_notepadMachineId);
}

// ---------------------------------------------------------------- places

void frmQuickView::PlacePanesOnTrend()
{
    // Reads the trend's frame as it stands, so the trend must have its place before this is
    // called.
    const QRect trend = OverviewFrame(TrendWindow())->geometry();
    for (QWidget *pane : {m_manual.data(), m_band.data()}) {
        if (pane != nullptr)
            OverviewFrame(pane)->setGeometry(trend);
    }
}

// The notepad gets the trend's width and the spectrum's height, so both frames must be placed
// first.
void frmQuickView::PlaceNotepadAsFirstTime()
{
    const QRect trend = OverviewFrame(TrendWindow())->geometry();
    const QRect spectrum = OverviewFrame(SpectrumWindow())->geometry();
    PlaceNotepadBelow(OverviewFrame(this)->geometry(), trend.width(), spectrum.height());
}

// A client area of 1000 by 800 gives the quick view 0, 0, 500, 400 and the trend 500, 0, 500, 400.
// The spectrum starts at the trend's left edge, below its height, and is 800 / 2 - 3 = 397 high.
void frmQuickView::QuickWindowArrangeFirstTime()
{
    UserSettings::Instance().Set(UserKey::QuickViewNotepad, true);
    const QSize client = OverviewClientSize();
    const int w = client.width(), h = client.height();
    PlaceChildWindow(this, 0, 0, w / 2, h / 2);
    PlaceChildWindow(TrendWindow(), w / 2, 0, w / 2, h / 2);
    // Read back rather than computed, so that the spectrum starts below the height the trend's
    // frame really took.
    const QRect trend = OverviewFrame(TrendWindow())->geometry();
    PlaceChildWindow(SpectrumWindow(), trend.left(), trend.height(), trend.width(), h / 2 - 3);
    PlaceNotepadAsFirstTime();
}

// Unlike the first-time arrangement this leaves the notepad setting alone and asks whether the
// notepad is shown now, which decides how wide the spectrum becomes.
void frmQuickView::QuickWindowArrange()
{
    const QSize client = OverviewClientSize();
    const int w = client.width(), h = client.height();
    PlaceChildWindow(this, 0, 0, w / 2, h / 2);
    PlaceChildWindow(TrendWindow(), w / 2, 0, w / 2, h / 2);
    PlaceChildWindow(m_manual, w / 2, 0, w / 2, h / 2);
    // Every band-trend window goes onto the trend's place, the quick view's own and any other.
    for (frmBandTrend *band : OpenWindowsOf<frmBandTrend>())
        PlaceChildWindow(band, w / 2, 0, w / 2, h / 2);
    const QRect trend = OverviewFrame(TrendWindow())->geometry();
    if (NotepadShown) {
        PlaceChildWindow(SpectrumWindow(), trend.left(), trend.height(), trend.width(), h / 2 - 3);
        PlaceNotepadAsFirstTime();
    } else {
        // With no notepad to its left the spectrum takes the full width: 1000 by 397 in a client
        // area of 1000 by 800.
        PlaceChildWindow(SpectrumWindow(), 0, trend.height(), w, h / 2 - 3);
    }
    m_tree->setFocus();
}

// ---------------------------------------------------------------- spreadsheets

void frmQuickView::ShowExcelReport()
{
    QuickReportChoice *dialog = TheService<QuickReportChoice>();
    MachineSpreadsheets *sheets = TheService<MachineSpreadsheets>();
    // Both services are needed before the dialog opens, so the user is not asked to pick machines
    // for a report nobody can make.
    if (dialog == nullptr || sheets == nullptr)
        return;
    const QList<qint32> machines = dialog->ChooseQuickReportMachines(this);
    if (!machines.isEmpty())
        sheets->Send2ExcelSelectedMachine(machines);
    // The shared list is emptied after a cancelled choice as well as after a report.
    QuickReportMachines.clear();
}

void frmQuickView::SendAllToSpreadsheet()
{
    MachineSpreadsheets *sheets = TheService<MachineSpreadsheets>();
    if (sheets == nullptr)
        return;
    const QString question = QStringLiteral("Send all trend plot and spectra to EXCEL?");
    bool yes = false;
    // A hook replaces the box altogether and its answer is final.
    if (QuestionHookSlot())
        yes = QuestionHookSlot()(question);
    else {
        // A plain Yes/No box: no icon.
        QMessageBox box(QMessageBox::NoIcon, ProgramTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        yes = box.exec() == QMessageBox::Yes;
    }
    if (yes)
        sheets->Send2ExcelWHOLEMachine();
}

// ---------------------------------------------------------------- node clicks

void frmQuickView::ShowPane(QWidget *pane)
{
    // Only windows whose visibility has to change are touched, so moving between two nodes of one
    // kind does not hide and show the pane again. Panes that were never made are skipped.
    for (QWidget *w : {static_cast<QWidget *>(m_trendWindow.data()), m_manual.data(), m_band.data()}) {
        if (w != nullptr && OverviewFrame(w)->isVisible() != (w == pane))
            SetChildWindowVisible(w, w == pane);
    }
}

// Direction 0 and measurement 0 stand for nothing to show. The direction must be set before
// RefreshTREND, which loads by it.
void frmQuickView::EmptyPlots()
{
    if (TrendWindow()) {
        TrendWindow()->setDirectionID(0);
        TrendWindow()->RefreshTREND();
    }
    if (SpectrumWindow())
        SpectrumWindow()->Load(SpectrumPlotKind::Spectrum, 0);
}

// With a date carried from machine 7, another node of machine 7 keeps it, while a node of machine
// 9 puts kNoCursorDate in its place and records 9.
void frmQuickView::ApplyMachineChangeRule(qint32 machineId)
{
    if (machineId != m_carriedDateMachineId) {
        m_carriedDateMachineId = machineId;
        m_carriedDate = kNoCursorDate;
    }
}

void frmQuickView::HandleNodeClick()
{
    // Either plot window can be closed on its own, which makes its pointer null; the click is then
    // dropped.
    if (m_isLoading || m_isKeyDown || TrendWindow() == nullptr || SpectrumWindow() == nullptr)
        return;
    QTreeWidgetItem *node = m_tree->currentItem();
    if (node == nullptr)
        return;
    const QString key = TreeNodeKeyOf(node);
    if (key != m_lastNodeKey) {
        // ShowDirection, and ShowManualPoint when it has its pane, replace this with the trend's
        // cursor date. A band node uses the note's date if the machine is the same.
        if (frmNotePad::Exists())
            m_carriedDate = frmNotePad::Instance().NoteDate();
        QChar letter;
        qint32 id = 0;
        if (!OverviewNodeKey(node, &letter, &id)) {
            // A key whose number does not read: nothing to show.
            ShowPane(TrendWindow());
            EmptyPlots();
        } else if (letter == QLatin1Char('R') || letter == QLatin1Char('I') || letter == QLatin1Char('M') ||
                   letter == QLatin1Char('S')) {
            ShowPane(TrendWindow());
            if (letter == QLatin1Char('I'))
                FillTreeMachines(QuickviewDb(), m_tree, id, CurrentFilter.RRID);
            else if (letter == QLatin1Char('M'))
                LoadBandDefinitions(QuickviewDb(), m_tree, id, CurrentFilter.RRID);
            EmptyPlots();
            // A machine node has the id itself and a point finds it one level up; the root and
            // plant nodes set 0. The carried date's machine is not touched here, so passing
            // through these nodes does not count as a machine change.
            m_notepadMachineId = letter == QLatin1Char('M')   ? id
                                 : letter == QLatin1Char('S') ? AncestorKeyNumber(node, 1)
                                                              : 0;
            Refresh_Notepad();
        } else if (letter == QLatin1Char('H') || letter == QLatin1Char('T') || letter == QLatin1Char('Z')) {
            ShowManualPoint(node, id);
        } else if (letter == QLatin1Char('D')) {
            ShowPane(TrendWindow());
            ShowDirection(node, id);
        } else if (letter == QLatin1Char('B')) {
            ShowBand(node, id);
        }
        // Stored for an unreadable key too, so a further signal for the same node does nothing.
        // One mouse click can raise both a click and an expansion.
        m_lastNodeKey = key;
    }
    m_tree->setFocus();
}

void frmQuickView::ShowDirection(QTreeWidgetItem *node, qint32 directionId)
{
    // The date has to be read before the window is given the new direction. For another machine
    // the rule below replaces it with kNoCursorDate.
    m_carriedDate = TrendWindow()->CursorDate();
    m_notepadMachineId = AncestorKeyNumber(node, 2);
    ApplyMachineChangeRule(m_notepadMachineId);
    TrendWindow()->setDirectionID(directionId);
    if (m_plotKindPending) {
        TrendWindow()->setTipDesen(DefaultTrendPlotKind());
        m_plotKindPending = false;
    }
    // Without a trend there is no cursor to pick a measurement, so the spectrum is emptied and the
    // notepad is not refreshed.
    if (!TrendWindow()->RefreshTREND()) {
        if (SpectrumWindow())
            SpectrumWindow()->Load(SpectrumPlotKind::Spectrum, 0);
        return;
    }
    // The cursor on the carried date loads its measurement into the spectrum pane.
    TrendWindow()->setCursorDate(m_carriedDate);
    // The trend window refreshes the notepad itself here, after its cursor is set; the other
    // branches use this class's own Refresh_Notepad, which passes a machine and no date.
    TrendWindow()->Refresh_Notepad();
}

void frmQuickView::ShowManualPoint(QTreeWidgetItem *node, qint32 pointId)
{
    auto *pane = As<ManualEntryPane>(m_manual.data());
    if (pane == nullptr) {
        // No manual-entry trend yet: the plots go empty.
        ShowPane(TrendWindow());
        EmptyPlots();
    } else {
        ShowPane(m_manual);
        // Must come before EmptyPlots, which takes the direction away from the trend window. The
        // machine rule runs after the pane is filled, so it affects only nodes chosen later.
        m_carriedDate = TrendWindow()->CursorDate();
        pane->ShowPointOf(pointId, m_carriedDate);
        EmptyPlots();
    }
    m_notepadMachineId = AncestorKeyNumber(node, 1);
    ApplyMachineChangeRule(m_notepadMachineId);
    Refresh_Notepad();
}

void frmQuickView::ShowBand(QTreeWidgetItem *node, qint32 bandId)
{
    auto *pane = As<BandTrendPane>(m_band.data());
    if (pane == nullptr) {
        // No band-trend pane: the plots go empty.
        ShowPane(TrendWindow());
        EmptyPlots();
        return;
    }
    ShowPane(m_band);
    // A band hangs under its direction, point and machine, one level each.
    const qint32 directionId = AncestorKeyNumber(node, 1);
    const qint32 pointId = AncestorKeyNumber(node, 2);
    const qint32 machineId = AncestorKeyNumber(node, 3);
    // The cursor goes to the carried date, or to the newest band value for another machine.
    ApplyMachineChangeRule(machineId);
    // BandRequestOf leaves CursorDate open; it is filled in here, after the machine rule.
    BandPaneRequest band = BandRequestOf(directionId, pointId, machineId, bandId);
    band.CursorDate = m_carriedDate;
    pane->ShowBandOf(band);
}

// ---------------------------------------------------------------- events

bool frmQuickView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The system repeats a held key as press and release pairs: only the
        // first press and the last release count.
        if (key->isAutoRepeat())
            return false;
        if (event->type() == QEvent::KeyPress) {
            m_isKeyDown = true;
            // The modifiers must be Ctrl alone, so Ctrl+Shift+A goes on to the tree.
            if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
                SendAllToSpreadsheet();
                // The question took the key's release.
                m_isKeyDown = false;
                return true;
            }
        } else {
            // Cleared before the call below, as HandleNodeClick returns at once while the flag is
            // set.
            m_isKeyDown = false;
            // The tree moves its selection on the press; the release loads it once.
            HandleNodeClick();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmQuickView::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Set before anything is torn down, so a second close event that arrives meanwhile is just
    // accepted.
    m_unloaded = true;
    QuickViewOpen = false;
    UpdateOverviewCommandBar();
    // The places are written while the frames still exist; unloading the panes comes further down.
    WriteOverviewPlace(UserKey::QuickViewPlace, OverviewFrame(this)->geometry());
    if (SpectrumWindow())
        WriteOverviewPlace(UserKey::QuickSpectrumPlace, OverviewFrame(SpectrumWindow())->geometry());
    if (TrendWindow())
        WriteOverviewPlace(UserKey::QuickTrendPlace, OverviewFrame(TrendWindow())->geometry());
    // Read before CloseOverviewNotepad, so the next Load knows whether the notepad was open.
    UserSettings::Instance().Set(UserKey::QuickViewNotepad, NotepadShown);
    SetBandToolState(QStringLiteral("popWindow"), QStringLiteral("butWArrQuickView"), BandToolState::Visible, false);
    // These are QPointers because unloading one window may destroy another of the list, whose
    // entry then turns null and is skipped. The quick-view flag is cleared on all of them before
    // the first is unloaded.
    const QList<QPointer<QWidget>> panes{m_trendWindow.data(), m_spectrumWindow.data(), m_manual, m_band};
    for (const QPointer<QWidget> &pane : panes)
        SetQuickViewPane(pane.data(), false);
    for (const QPointer<QWidget> &pane : panes) {
        if (pane)
            UnloadWindow(pane.data());
    }
    CloseOverviewNotepad();
    event->accept();
}

frmQuickView *OpenQuickView()
{
    return ShowOverviewWindow<frmQuickView>();
}
