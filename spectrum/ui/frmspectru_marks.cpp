// The spectrum window's user marks, its comment box, the plot double-click,
// the plot pop-up and the machine windows that follow it.

#include "spectrum/ui/frmspectru.h"

#include "common/commandbarcontrol.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"
#include "database/measurementannotations.h"
#include "database/measurementinstrument.h"
#include "spectrum/popupmenu.h"
#include "spectrum/spectrumplot.h"
#include "spectrum/usermarklist.h"

#include <algorithm>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace {

// What the comment column holds on the file databases (and on Oracle).
constexpr qsizetype kStoredCommentLength = 255;

// Callers get one pointer to test: null stands for no open connection. The object stays owned by
// CurrentDatabase, so the pointer is fetched anew where it is needed and not kept.
DbConnection *Connection()
{
    return CurrentDatabase.Connection ? &*CurrentDatabase.Connection : nullptr;
}

// All four tests are strict, so a point on the border counts as outside. With MarginLeft 600,
// ScaleWidth 9000 and MarginRight 300, x has to lie between 600 and 8700, both excluded.
bool InPlotArea(const SpectrumPlotGeometry &g, float x, float y)
{
    return g.MarginLeft < x && x < g.ScaleWidth - g.MarginRight && g.MarginTop < y &&
           y < g.ScaleHeight - g.MarginBottom;
}

// Index 0 spectrum and time signal (the Data row's comment), 1 envelope; -1 another kind.
int CommentSlot(quint8 kind)
{
    if (kind == SpectrumPlotKind::Spectrum || kind == SpectrumPlotKind::TimeSignal)
        return 0;
    return kind == SpectrumPlotKind::Envelope ? 1 : -1;
}

} // namespace

// --- the measurement named in messages ------------------------------------------------

QString frmSpectru::MeasurementText(quint8 kind) const
{
    // The default branch also names a kind outside the enumerated ones as a spectrum, so the text
    // is not left without its first word. A result reads like "Envelope
    // Plant\Machine\Point\Direction" followed by the date.
    QString what;
    switch (kind) {
    case SpectrumPlotKind::TimeSignal:
        what = GetMessageText(QStringLiteral("Time signal"), 8008);
        break;
    case SpectrumPlotKind::Envelope:
        what = GetMessageText(QStringLiteral("Envelope"), 8009);
        break;
    default:
        what = GetMessageText(QStringLiteral("Spectrum"), 33);
        break;
    }
    const QString sep = QStringLiteral("\\");
    return what + QLatin1Char(' ') + R.PlantName + sep + R.MachineName + sep + R.PointName + sep + R.DirectionName +
           QLatin1Char(' ') + PlotDateText(R.DateStorage);
}

// --- user marks ------------------------------------------------------------------------

bool frmSpectru::MarksPending(quint8 kind) const
{
    // The range test has to come first: kind - 1 is the index into m_pendingMarks, and kind 0
    // would index before its start.
    return kind >= 1 && kind <= 3 && !m_pendingMarks[kind - 1].empty();
}

// The change comes as a function, not as a finished list, because it runs on two texts: the list
// this window holds and the one in the database row, which can differ. It may run again in a later
// call after a failed write, so it must capture by value and not rely on the caller's locals.
void frmSpectru::ChangeMarks(quint8 kind, const std::function<QString(const QString &)> &change)
{
    if (kind < 1 || kind > 3)
        return;
    // A reference into R, so the assignments below change the list the window draws from.
    QString &list = OfKind(kind, R.TimeMarks, R.EnvelopeMarks, R.SpectrumMarks);
    const qint32 row = OfKind(kind, R.TimeSignalID, R.EnvelopeID, R.SpectruID);
    const MarkTable table = kind == SpectrumPlotKind::TimeSignal ? MarkTable::TimeSignalData
        : kind == SpectrumPlotKind::Envelope                     ? MarkTable::EnvelopeData
                                                                 : MarkTable::Data;
    // The window shows its change whatever the store says.
    const QString shown = change(list);
    // The new change joins those whose write failed earlier, and the whole queue is tried again.
    // If adding A failed and B is now removed, the next write adds A and then removes B.
    auto &pending = m_pendingMarks[kind - 1];
    pending.push_back(change);
    DbConnection *db = Connection();
    // Without a row or a connection there is nothing to write to: the change lives in the window
    // alone and is not queued for later.
    if (row == 0 || db == nullptr) {
        list = shown;
        pending.clear();
    } else {
        // The replay works on its own copy of the queue, oldest change first, because a later
        // change can depend on the result of an earlier one.
        const auto changes = pending;
        const auto all = [changes](const QString &stored) {
            QString l = stored;
            for (const auto &c : changes)
                l = c(l);
            return l;
        };
        QString stored;
        const WriteOutcome outcome = ChangeLabelDetails(*db, table, row, all, &stored);
        if (outcome.IsWritten()) {
            // The window takes over the text handed back by the write, not its own version, as the
            // row may have held other marks than this list.
            list = stored;
            pending.clear();
        } else {
            // The queue is left filled here, so MarksPending reports the kind and the next change
            // to its marks retries the write.
            list = shown;
            ShowWarning(this, GetMessageText(QStringLiteral("The marks of %1 could not be stored:"), 13006)
                                      .arg(MeasurementText(kind)) +
                                  QLatin1Char(' ') + outcome.Reason);
        }
    }
    Desenare(0);
}

void frmSpectru::BeginMark()
{
    float &start = OfKind(V.TypeGrafic, V.TimeMarkStart, V.EnvelopeMarkStart, V.SpectrumMarkStart);
    float &pointer = OfKind(V.TypeGrafic, V.TimeMarkPointer, V.EnvelopeMarkPointer, V.SpectrumMarkPointer);
    // -1 means no mark is begun. A start already set stays where it is, so a second double-click
    // does not move it.
    if (start != -1)
        return;
    start = Cursor();
    // A mark finished before the pointer moves ends where it began, on the plot.
    pointer = start;
}

void frmSpectru::FinishPendingMark()
{
    const quint8 kind = V.TypeGrafic;
    if (kind < 1 || kind > 3)
        return;
    float &start = OfKind(kind, V.TimeMarkStart, V.EnvelopeMarkStart, V.SpectrumMarkStart);
    float &end = OfKind(kind, V.TimeMarkEnd, V.EnvelopeMarkEnd, V.SpectrumMarkEnd);
    const float pointer = OfKind(kind, V.TimeMarkPointer, V.EnvelopeMarkPointer, V.SpectrumMarkPointer);
    // Works only between BeginMark and the end of the mark; a plain click with no start set
    // changes nothing.
    if (start == -1 || end != -1)
        return;
    end = pointer;
    // The mark's height is kept as a fraction of the plot's height, so it does not depend on the
    // window's size: Y 1500 of 6000 gives 0.25. Before the geometry has a height, one is derived
    // from the picture box; 400 high counts as 6000.
    const double h = D.Geometry.ScaleHeight > 0 ? D.Geometry.ScaleHeight : m_pic->height() * 15.0;
    const QString line = UserMarkLine(UserMarkPrefix(kind), start, end, float(double(V.Y) / h));
    // Start and end are cleared before ChangeMarks, which redraws and may show a warning. A click
    // handled in the meantime then finds no open mark and cannot store this one twice.
    start = -1;
    end = -1;
    D.Overlays.lblCursorTS.Visible = false;
    for (OverlayLine &l : D.Overlays.LineTS)
        l.Visible = false;
    ChangeMarks(kind, [line](const QString &stored) { return AppendUserMark(stored, line); });
}

void frmSpectru::picSpectru_Click()
{
    if (InPlotArea(D.Geometry, V.MouseDownX, V.Y)) {
        // Finishing a mark can redraw and show a warning, and the window may be gone afterwards.
        // The guarded pointer turns null in that case, and the members must not be touched any
        // more.
        const QPointer<frmSpectru> self(this);
        FinishPendingMark();
        if (self.isNull())
            return;
    }
    // Reached for clicks outside the plot area too; these just leave an open mark unfinished.
    Refresh_Notepad();
}

void frmSpectru::lblCursorTS_T_MouseDown(int index, int button, float x, float y)
{
    if (index < 0 || index >= int(D.MarkLabels.size()))
        return;
    // A copy, so it stays valid if a redraw rebuilds MarkLabels. Line and text are both
    // remembered, since the edit and remove commands need the pair to find the mark in the stored
    // list.
    const UserMarkPlacement mark = D.MarkLabels[size_t(index)];
    V.SelectedMarkIndex = qint16(mark.Line);
    m_selectedMarkTag = mark.Tag;
    if (button != 2) {
        // Other buttons act as if the label were not there: the position inside the label is
        // shifted to plot coordinates. A label whose left edge is at 1200, pressed at x 30, passes
        // on 1230.
        picSpectru_MouseDown(button, 0, float(mark.Rect.left()) + x, float(mark.Rect.top()) + y);
        return;
    }
    WindowOpener *opener = TheWindowOpener();
    if (opener == nullptr)
        return;
    // The edit box is filled before the band opens, so that it shows the text of the mark just
    // pressed.
    if (CommandBarControl *bar = opener->CommandTools())
        bar->SetText(QStringLiteral("popSLabelTS"), QStringLiteral("Tool8041"),
                     UserMarkEditText(mark.Tag, UserMarkPrefix(V.TypeGrafic)));
    opener->PopUpBand(QStringLiteral("popSLabelTS"));
}

void frmSpectru::EditLblCursorTS(const QString &text)
{
    const quint8 kind = V.TypeGrafic;
    // A line of 0 or an empty text means no mark is selected; RemoveLblCursorTS and
    // DeleteLblCursorTS leave that state behind.
    if (kind < 1 || kind > 3 || V.SelectedMarkIndex <= 0 || m_selectedMarkTag.isEmpty())
        return;
    const QString prefix = UserMarkPrefix(kind);
    const int line = V.SelectedMarkIndex;
    const QString tag = m_selectedMarkTag;
    bool changed = false;
    const QString edited = EditUserMark(tag, 1, tag, prefix, text, &changed);
    if (!changed)
        return; // the same text: nothing is stored
    ChangeMarks(kind, [line, tag, prefix, text](const QString &stored) {
        return EditUserMark(stored, line, tag, prefix, text);
    });
    // The selection follows the edit; with the old text a second edit of the same mark would look
    // for a line that no longer reads so.
    m_selectedMarkTag = edited;
}

void frmSpectru::RemoveLblCursorTS()
{
    const quint8 kind = V.TypeGrafic;
    if (kind < 1 || kind > 3 || V.SelectedMarkIndex <= 0 || m_selectedMarkTag.isEmpty())
        return;
    const int line = V.SelectedMarkIndex;
    const QString tag = m_selectedMarkTag;
    // The selection is dropped once line and text are copied, so a repeated command returns at the
    // check above and does not look for the removed mark.
    V.SelectedMarkIndex = 0;
    m_selectedMarkTag.clear();
    ChangeMarks(kind, [line, tag](const QString &stored) { return RemoveUserMark(stored, line, tag); });
}

void frmSpectru::DeleteLblCursorTS()
{
    const quint8 kind = V.TypeGrafic;
    if (kind < 1 || kind > 3)
        return;
    V.SelectedMarkIndex = 0;
    m_selectedMarkTag.clear();
    // The stored text is ignored, so marks in the row that this window has not loaded go as well.
    // Changes queued earlier lose their effect, as this one runs last and returns an empty list.
    ChangeMarks(kind, [](const QString &) { return QString(); });
}

// --- the machine windows -----------------------------------------------------------------

void frmSpectru::Refresh_Notepad()
{
    // The other machine windows follow only when a spectrum or an envelope with more than one line
    // is loaded here.
    if (R.SpectrumLines.size() > 1 || R.EnvelopeLines.size() > 1)
        SyncMachineWindows(R.MachID, R.DateStorage);
}

// --- comment ---------------------------------------------------------------------------------

void frmSpectru::txtComment_Change(const QString &text)
{
    // Runs on a text change and just records it; the write is left to SaveComments. Spectrum and
    // time signal share slot 0, so text typed under one replaces the pending text of the other.
    const int slot = CommentSlot(V.TypeGrafic);
    if (slot < 0)
        return;
    const qint32 row = slot == 0 ? R.CommentDataID : R.EnvelopeCommentDataID;
    std::optional<PendingComment> &pending = m_pendingComment[size_t(slot)];
    // The text already warned about is carried over for the same row, so typing on does not lose
    // it; another row starts with none.
    const QString warned = pending && pending->DataID == row ? pending->Warned : QString();
    pending = PendingComment{row, text, warned};
    // The comment follows the box at once: the exports and the copied picture read it.
    (slot == 0 ? R.SpectrumComment : R.EnvelopeComment) = text;
    V.CommentChanged = true;
}

void frmSpectru::SaveComments()
{
    DbConnection *db = Connection();
    for (int slot = 0; slot < 2; ++slot) {
        std::optional<PendingComment> &pending = m_pendingComment[size_t(slot)];
        if (!pending)
            continue;
        QString &stored = m_storedComment[size_t(slot)];
        // Compared and stored without outer blanks, so a comment that gained just a trailing space
        // causes no write.
        const QString text = pending->Text.trimmed();
        // A comment the user did not change leaves the row as another window may have written it.
        if (pending->DataID == 0 || text == stored || db == nullptr) {
            pending.reset();
            continue;
        }
        const WriteOutcome saved = slot == 0 ? SaveDataComments(*db, pending->DataID, text)
                                             : SaveEnvelopeComments(*db, pending->DataID, text);
        if (saved.IsWritten()) {
            // The baseline must follow the write. With "a" stored and "b" just written, typing "a"
            // again would otherwise compare equal and be dropped.
            stored = text;
            pending.reset();
            continue;
        }
        // Kept for the next redraw, load or close; said once for each text.
        if (pending->Warned != text) {
            // Noted before the message appears, so a further save while it is open does not repeat
            // it. For a refused text of 256 characters the length limit is given as the reason; at
            // 255 the database's own reason stands.
            pending->Warned = text;
            // A comment the column cannot hold is refused by the database in its own words.
            const QString reason = saved.IsRefused() && text.size() > kStoredCommentLength
                ? GetMessageText(QStringLiteral("A comment holds at most 255 characters."), 13007)
                : saved.Reason;
            ShowWarning(this, GetMessageText(QStringLiteral("The comment of %1 could not be stored:"), 13005)
                                      .arg(MeasurementText(slot == 0 ? SpectrumPlotKind::Spectrum
                                                                     : SpectrumPlotKind::Envelope)) +
                                  QLatin1Char(' ') + reason);
        }
    }
    // Derived from both slots, so the flag stays set as long as one comment still waits for its
    // write.
    V.CommentChanged = m_pendingComment[0].has_value() || m_pendingComment[1].has_value();
}

// --- the instrument's filters ----------------------------------------------------------------

void frmSpectru::ReadInstrumentInfo()
{
    QString filter;
    DbConnection *db = Connection();
    // The tests run left to right, so the connection is not dereferenced when null. On failure the
    // text is emptied, and the filter of an earlier measurement does not linger.
    const bool found = db != nullptr && R.SpectruID != 0 && InstrumentFilterText(*db, R.SpectruID, filter);
    R.FilterText = found ? filter : QString();
}

// --- double-click on the plot ------------------------------------------------------------------

void frmSpectru::picSpectru_DblClick()
{
    const SpectrumPlotGeometry &g = D.Geometry;
    const float x = V.MouseDownX, y = V.Y;
    const double w = g.ScaleWidth, h = g.ScaleHeight;
    const quint8 kind = V.TypeGrafic;
    // The strip below the plot begins right of the left margin. The bottom left corner therefore
    // belongs to the amplitude strip tested next, which runs the full height.
    if (g.MarginLeft < x && x < w - g.MarginRight && h - g.MarginBottom < y && y < h) {
        imgFreqRange_Click(); // below the plot: the whole span
        return;
    }
    if (0 < x && x < g.MarginLeft && 0 < y && y < h) {
        // Left of the plot: the amplitude scale back to automatic.
        if (kind >= 1 && kind <= 3) {
            AutomaticScaleOfKind();
            Desenare(0);
        }
        return;
    }
    if (!InPlotArea(g, x, y))
        return;
    if (kind == SpectrumPlotKind::Spectrum || kind == SpectrumPlotKind::Envelope) {
        // States 0 and 1 both go to 2, and 2 goes back to 0, so a window that began in state 1
        // returns to 0 after two double-clicks.
        if (V.ToggledWindowState == 0 || V.ToggledWindowState == 1)
            V.ToggledWindowState = 2;
        else if (V.ToggledWindowState == 2)
            V.ToggledWindowState = 0;
        // In the quick view the state is still toggled, but the frame is left alone.
        if (!V.IsQuickView) {
            QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
            // Inside the MDI area the state belongs to the surrounding subwindow; a window
            // standing on its own takes it itself.
            if (frame == nullptr)
                frame = this;
            frame->setWindowState(V.ToggledWindowState == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
        }
    }
    // Reached for the time signal too, which skips the resizing. The mark begun here is completed
    // by FinishPendingMark on a click in the plot.
    BeginMark();
}

// Sets the range and releases the fixed flag of the shown kind together, leaving the other kinds
// as they are. It does not redraw; the caller has to.
void frmSpectru::AutomaticScaleOfKind()
{
    switch (V.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        V.SpectruRange = ScaleWithCaption(V.RMS, V.Unit);
        V.SpectrumScaleFixed = false;
        break;
    case SpectrumPlotKind::TimeSignal:
        V.TimeRange = ScaleWithCaption(R.TimeMaxAbs, V.Unit);
        V.TimeScaleFixed = false;
        break;
    case SpectrumPlotKind::Envelope:
        V.EnvelopeRange = ScaleWithCaption(R.EnvelopePeakValue, R.EnvelopeUnitText);
        V.EnvelopeScaleFixed = false;
        break;
    default:
        break;
    }
}

// --- the plot pop-up ------------------------------------------------------------------------------

void frmSpectru::ShowPlotPopup()
{
    // The subwindow is raised when there is one, since raising this widget inside it would not
    // bring the frame to the front.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    (frame != nullptr ? frame : static_cast<QWidget *>(this))->raise();
    WindowOpener *opener = TheWindowOpener();
    if (opener == nullptr)
        return;
    if (CommandBarControl *bar = opener->CommandTools()) {
        const UserSettings &settings = UserSettings::Instance();
        PopSpectruInputs in;
        in.TypeGrafic = V.TypeGrafic;
        in.ShowGrid = V.ShowGrid;
        in.ShowBaseline = ShowBaseline();
        in.CalculatedSpeed = V.FindBestShaftSpeed;
        in.MeasuredShaftSpeed = R.MeasuredShaftSpeed;
        in.DatabaseShaftSpeed = R.DatabaseShaftSpeed;
        in.SavedShaftSpeed = SavedShaftSpeed();
        in.CursorShaftSpeed = V.CursorShaftSpeed;
        in.GraphViewShown = GraphViewActive;
        in.FrequencyInHz = FrequencyInHz();
        in.SpectrumLinkLevel = SpectrumLinkLevel;
        in.HarmonicCount = SpectrumHarmonicCount;
        in.SidebandCount = SpectrumSidebandCount;
        in.HarmonicsNos = ProgramSettings.ShaftSpeedHarmonics;
        in.SincroCursor = settings.Get(UserKey::SpectrumSincroCursor);
        in.MainCursorMove = std::max(StoredMainCursorMode(), int(MainCursorModeKind::Peak)); // no byte: peak
        // Stays without a value for other kinds, without a connection or when the read fails, so
        // an unknown flag remains distinct from false.
        in.SpeedNotCalculated.reset();
        if (V.TypeGrafic == SpectrumPlotKind::Spectrum) {
            if (DbConnection *db = Connection()) {
                const DbResult<bool> flag = ReadMachineSpeedFlag(*db, R.MachID);
                if (flag)
                    in.SpeedNotCalculated = *flag;
            }
        }
        PreparePopSpectru(*bar, in);
    }
    // Opened after the bar has received its inputs; without a bar the band is still requested,
    // unprepared.
    opener->PopUpBand(QStringLiteral("popSpectru"));
}
