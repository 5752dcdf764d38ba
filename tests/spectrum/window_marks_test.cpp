// User marks, the comment box, the instrument's filters, the plot
// double-click, the zoom tool, the speed arrows and the change-unit dialog of
// the spectrum window.

#include "recordingbar.h"
#include "window_fixture.h"

#include "common/windowopener.h"

#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "database/measurementsettings.h"
#include "spectrum/usermarklist.h"
#include "spectrum/ui/frmchangeunit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace spectrumtest;

namespace {

// A value of the file as the sqlite3 program reads it.
QString Sqlite(const QString &sql)
{
    // A second process opens the database file, so a value is seen here when it has reached the
    // file, not merely the program's own connection. The sqlite3 program has to be on the search
    // path. If it fails to finish within 20 seconds the test is marked failed, but whatever output
    // has come is still returned.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {CurrentDatabase.Connection->FilePath(), sql});
    EXPECT_TRUE(p.waitForFinished(20000));
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    // One line feed goes and no more, so a value that itself ends in line feeds keeps them. A
    // NULL, an empty string and a row that is not there all come back as an empty string.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

// The table name goes into the SQL as text because a table name cannot be a bound parameter. An
// empty result does not prove that the row exists, see Sqlite.
QString StoredMarks(const char *table, qint32 id)
{
    // The list's own CR LF survive as CR LF; sqlite3 ends its output with LF.
    return Sqlite(QStringLiteral("SELECT CAST(LabelDetails AS TEXT) FROM %1 WHERE DataID = %2")
                      .arg(QLatin1String(table))
                      .arg(id));
}

// Collects the program's warnings in a list, so a test can count them and read their text, and
// gives every test the mouse sequence that draws a mark. The warning hook, the default locale and
// the speed-step clock outlive a single test, which is why TearDown puts back all three whether or
// not the test touched them.
class SpectrumMarks : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The hook keeps a pointer to this fixture, so it must be taken off before the fixture is
        // destroyed.
        SetWarningHook([this](const QString &text) { warnings << text; });
    }
    void TearDown() override
    {
        // These resets come before the base class tears down. They stand here and not at the end
        // of the tests because a failed ASSERT leaves a test early. The clock matters most: the
        // test that sets it hands over a lambda that refers to one of its own local variables.
        SetWarningHook(nullptr);
        QLocale::setDefault(QLocale::c());
        frmSpectru::SetSpeedStepClock(nullptr);
        WindowTest::TearDown();
    }
    // A mark from `from` to `to` (the kind's unit) at 40 % of the plot's height:
    // a click at `from`, a double-click there, a move (unless `move` is false)
    // and a click at `to`.
    static void DrawMark(frmSpectru *w, float from, float to, bool move = true)
    {
        // Turns a value in the unit of the shown kind into a horizontal plot position. It asks for
        // the kind at each call, and a kind that is neither time signal nor envelope is converted
        // as a spectrum.
        auto x = [w](float v) {
            switch (w->TypeGrafic()) {
            case SpectrumPlotKind::TimeSignal:
                return w->GetX_TS(v);
            case SpectrumPlotKind::Envelope:
                return w->GetX_EN(v);
            default:
                return w->GetX_SP(v);
            }
        };
        const float y = float(w->Drawing().Geometry.ScaleHeight * 0.4);
        // The handlers are called directly, in the order in which a double-click reaches them. The
        // double-click handler takes no coordinates, so the press before it has to leave the place
        // behind.
        w->picSpectru_MouseDown(1, 0, x(from), y);
        w->picSpectru_MouseUp(1, 0, x(from), y);
        w->picSpectru_Click();
        w->picSpectru_DblClick();
        QApplication::processEvents();
        // A double-click in the plot also switches the window's size state, as DoubleClickZones
        // checks. The height is therefore read again once the waiting events have run, and x(to)
        // is likewise worked out only now. Reusing the first y could put the end of the mark at
        // another relative height.
        const float y2 = float(w->Drawing().Geometry.ScaleHeight * 0.4);
        if (move)
            w->picSpectru_MouseMove(0, 0, x(to), y2);
        w->picSpectru_MouseDown(1, 0, x(to), y2);
        w->picSpectru_MouseUp(1, 0, x(to), y2);
        w->picSpectru_Click();
    }
    QStringList warnings;
};

} // namespace

// The opener set here records the pop-ups asked for and the state given to their entries, so the
// test can read both without a menu on the screen.
TEST_F(SpectrumMarks, TheRightButtonPreparesThePopUpForTheWindowAndItsMachine)
{
    PopupOpener main;
    SetWindowOpener(&main);
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    // 1000 twips inside both margins, about 66 pixels at 15 twips to a pixel, so the press falls
    // within the plot and not on its border.
    const float x = g.MarginLeft + 1000, y = g.MarginTop + 1000;
    w->picSpectru_MouseDown(2, 0, x, y);
    ASSERT_EQ(main.popped, QStringList{QStringLiteral("popSpectru")});
    EXPECT_EQ(main.bar.Get("popSShaftSpeedTool", "butSShaftSpeedCalculated").enabled, std::optional<bool>(true));
    EXPECT_EQ(main.bar.Get("popSShaftSpeedTool", "butSShaftSpeedMeasured").caption,
              std::optional<QString>(QStringLiteral("Measured (25.00 Hz)")));

    // The machine's speed is not to be calculated: its calculated source is offered no more.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Machine SET FlagLogic = -1 WHERE MachineID = ?"), {fx.machineA}));
    // The window is not reloaded between the two presses, so the entry can only turn off if the
    // machine's flag is looked up again at each press.
    w->picSpectru_MouseDown(2, 0, x, y);
    EXPECT_EQ(main.bar.Get("popSShaftSpeedTool", "butSShaftSpeedCalculated").enabled, std::optional<bool>(false));

    // The right button on a mark's label puts its text into the mark pop-up.
    DrawMark(w, 100, 200);
    ASSERT_EQ(w->Drawing().MarkLabels.size(), 1u);
    // The first argument is the index of the label, the second the button. The left button picks
    // the mark, and EditLblCursorTS then acts on the picked one.
    w->lblCursorTS_T_MouseDown(0, 1, 1, 1);
    w->EditLblCursorTS(QStringLiteral("belt"));
    w->lblCursorTS_T_MouseDown(0, 2, 1, 1);
    EXPECT_EQ(main.popped.last(), QStringLiteral("popSLabelTS"));
    EXPECT_EQ(main.bar.texts.value(QStringLiteral("popSLabelTS/Tool8041")), QStringLiteral("belt"));
    SetWindowOpener(nullptr);
}

// Runs the whole life of a mark, from drawing through naming to removal, for three kinds under two
// locales. Each of the six runs ends with an empty list in its row; the second locale uses the
// same rows again and counts on starting from no marks.
TEST_F(SpectrumMarks, MarksAreStoredInTheRowOfTheirKindInEitherDecimalSeparator)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 env = fx.AddEnvelope(fx.dirH);
    // Marks of the time signal go to a row of TimeSignalData with its own DataID, although the
    // window is opened with the spectrum's. The newest row is taken as the one that belongs to
    // this measurement.
    const qint32 ts = fx.Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM TimeSignalData"))->toInt();
    // What one run needs: key opens the window and table is where the marks must arrive. From and
    // to are in the unit of the kind.
    struct Kind
    {
        quint8 kind;
        qint32 key;
        const char *table;
        float from, to;
    };
    const Kind kinds[] = {
        {SpectrumPlotKind::Spectrum, id, "Data", 100.0f, 200.0f},
        {SpectrumPlotKind::TimeSignal, id, "TimeSignalData", 0.5f, 1.0f},
        {SpectrumPlotKind::Envelope, env, "EnvelopeData", 40.0f, 80.0f},
    };
    for (const QLocale &locale : {QLocale(QLocale::German), QLocale::c()}) {
        QLocale::setDefault(locale);
        const bool comma = locale.decimalPoint() == QLatin1String(",");
        for (const Kind &k : kinds) {
            SCOPED_TRACE(std::string(k.table) + (comma ? " comma" : " point"));
            // For the time signal the window opens with the spectrum's key and is switched by the
            // toolbar button afterwards; the ASSERT on TypeGrafic makes sure the switch took place
            // before anything is drawn.
            frmSpectru *w = ShowWindow(k.kind, k.key);
            if (k.kind == SpectrumPlotKind::TimeSignal)
                w->ToolbarButton(2)->trigger();
            ASSERT_EQ(w->TypeGrafic(), k.kind);
            const qint32 row = k.kind == SpectrumPlotKind::TimeSignal ? ts : k.key;
            const QString prefix = UserMarkPrefix(k.kind);

            DrawMark(w, k.from, k.to);
            QString stored = StoredMarks(k.table, row);
            std::vector<UserMark> marks = ParseUserMarks(stored, prefix);
            ASSERT_EQ(marks.size(), 1u) << stored.toStdString();
            // This checks both directions. Under the German locale the numbers carry a comma;
            // under the C locale no comma may occur anywhere, so the list cannot use one as a
            // separator either.
            EXPECT_EQ(stored.contains(QLatin1Char(',')), comma);
            // The value goes to a plot position and back, so it is compared with a tolerance of a
            // fiftieth of the mark's width: 2 for the spectrum's 100 to 200, 0.01 for the time
            // signal's 0.5 to 1.
            EXPECT_NEAR(marks[0].Start, k.from, (k.to - k.from) / 50);
            EXPECT_NEAR(marks[0].End, k.to, (k.to - k.from) / 50);
            EXPECT_NEAR(marks[0].Height, 0.4, 0.02);
            EXPECT_EQ(marks[0].Text, QString());
            ASSERT_EQ(w->Drawing().MarkLabels.size(), 1u); // drawn, with a label to pick it by

            // A mark finished without a move between: it ends where it began, and is drawn.
            DrawMark(w, k.to, k.to, false);
            marks = ParseUserMarks(StoredMarks(k.table, row), prefix);
            ASSERT_EQ(marks.size(), 2u);
            // Exact equality is right here, since start and end come from the same position and
            // must not drift apart on the way.
            EXPECT_EQ(marks[1].Start, marks[1].End);
            ASSERT_EQ(w->Drawing().MarkLabels.size(), 2u);

            // Picked by its label, given a text, removed; then all go.
            w->lblCursorTS_T_MouseDown(0, 1, 1, 1);
            // The semicolon and the at sign are dropped from the text before it is stored while
            // the blank stays, so "gear;@ mesh" comes back as "gear mesh".
            w->EditLblCursorTS(QStringLiteral("gear;@ mesh"));
            marks = ParseUserMarks(StoredMarks(k.table, row), prefix);
            ASSERT_EQ(marks.size(), 2u);
            EXPECT_EQ(marks[0].Text, QStringLiteral("gear mesh"));
            // Now the second mark is picked, so the one left over must be the first. Its text, set
            // just before, shows that the right mark was removed.
            w->lblCursorTS_T_MouseDown(1, 1, 1, 1);
            w->RemoveLblCursorTS();
            marks = ParseUserMarks(StoredMarks(k.table, row), prefix);
            ASSERT_EQ(marks.size(), 1u);
            EXPECT_EQ(marks[0].Text, QStringLiteral("gear mesh"));
            w->DeleteLblCursorTS();
            // Removing all marks must empty the column and leave no remnant of the list in it; the
            // next locale's run starts from this row.
            EXPECT_EQ(StoredMarks(k.table, row), QString());
            EXPECT_TRUE(w->Drawing().MarkLabels.empty());
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
            delete w;
        }
    }
}

TEST_F(SpectrumMarks, TwoWindowsOnOneMeasurementKeepEachOthersMarks)
{
    // Both windows load the row while it has no marks. If a window wrote back just its own list,
    // the third mark would be stored without the one at 200 that the other window had added, so
    // each store has to build on what the row holds at that moment.
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *a = ShowWindow(SpectrumPlotKind::Spectrum, id);
    frmSpectru *b = ShowWindow(SpectrumPlotKind::Spectrum, id);
    DrawMark(a, 100, 150);
    DrawMark(b, 200, 250);
    DrawMark(a, 300, 350);
    const std::vector<UserMark> marks = ParseUserMarks(StoredMarks("Data", id), QStringLiteral("SP"));
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_NEAR(marks[0].Start, 100, 5);
    EXPECT_NEAR(marks[1].Start, 200, 5);
    EXPECT_NEAR(marks[2].Start, 300, 5);
    // The window that stored last shows all three.
    EXPECT_EQ(a->Drawing().MarkLabels.size(), 3u);
}

// The window is already loaded when its row goes, so storing the mark finds nothing to update. The
// mark has to survive in the window's record, be flagged as pending, and cause one warning that
// gives the full path of the measurement.
TEST_F(SpectrumMarks, AMarkOfAMeasurementDeletedMeanwhileStaysShownAndIsNamed)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("DELETE FROM Data WHERE DataID = ?"), {id}));
    DrawMark(w, 100, 200);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Plant 1\\Fan\\P1\\Horizontal")));
    EXPECT_TRUE(w->MarksPending(SpectrumPlotKind::Spectrum));
    EXPECT_EQ(ParseUserMarks(w->Record().SpectrumMarks, QStringLiteral("SP")).size(), 1u);
}

TEST_F(SpectrumMarks, CommentsAreStoredTrimmedOnlyWhenEditedAndOnlyTheirOwnRow)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 ts = fx.Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM TimeSignalData"))->toInt();
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET UserComments = 'first' WHERE DataID = ?"), {id}));

    // Loading and closing writes nothing, even over what another window stored meanwhile.
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    EXPECT_EQ(w->txtComment()->text(), QStringLiteral("first"));
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET UserComments = 'other' WHERE DataID = ?"), {id}));
    // A redraw and a close are the two occasions at which a pending comment could be written.
    // Nothing was typed, so neither may put the loaded "first" over the newer "other".
    w->Desenare(0);
    w->close();
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT UserComments FROM Data WHERE DataID = %1").arg(id)), QStringLiteral("other"));
    delete w;

    // Typed in the time-signal view: stored trimmed in the spectrum's row at the next redraw.
    w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    w->ToolbarButton(2)->trigger();
    ASSERT_EQ(w->TypeGrafic(), SpectrumPlotKind::TimeSignal);
    w->txtComment()->setText(QStringLiteral("  loose foot  "));
    // This call stands for the typing. It marks the comment as changed, and the next Desenare
    // writes it and clears CommentChanged.
    w->txtComment_Change(w->txtComment()->text());
    w->Desenare(0);
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT UserComments FROM Data WHERE DataID = %1").arg(id)),
              QStringLiteral("loose foot"));
    // The sqlite3 program prints NULL as nothing, so coalesce is needed to tell a column never
    // written from one written with an empty text.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT coalesce(UserComments, 'null') FROM TimeSignalData WHERE DataID = %1").arg(ts)),
              QStringLiteral("null"));
    EXPECT_FALSE(w->View().CommentChanged);

    // Over the column: said once, naming the measurement, and kept for the next try.
    w->txtComment_Change(QString(300, QLatin1Char('x')));
    // 300 characters are more than the column takes. Two redraws try to store them and still just
    // one warning may appear, while CommentChanged stays set.
    w->Desenare(0);
    w->Desenare(0);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Fan\\P1\\Horizontal")));
    EXPECT_TRUE(w->View().CommentChanged);
    w->txtComment_Change(QStringLiteral("short"));
    // A text that fits goes through at the next redraw, so the earlier refusal has not blocked the
    // comment for good.
    w->Desenare(0);
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT UserComments FROM Data WHERE DataID = %1").arg(id)), QStringLiteral("short"));
}

TEST_F(SpectrumMarks, TheOverallValueNamesTheInstrumentsFilters)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    // 2 and 6 are codes and not frequencies; the record turns them into the 10 Hz and 1000 Hz
    // expected below.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET HPFilter = 2, LPFilter = 6 WHERE DataID = ?"), {id}));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    EXPECT_EQ(w->Record().FilterText, QStringLiteral("Filter: HP = 10 Hz LP = 1000 Hz"));
    const PlotRect &rms = w->Drawing().Geometry.lblRMS;
    // The pointer is sent to the middle of this label, so it must have been laid out with a real
    // width first.
    ASSERT_GT(rms.Width, 0);
    w->picSpectru_MouseMove(0, 0, float(rms.Left + rms.Width / 2), float(rms.Top + rms.Height / 2));
    EXPECT_EQ(w->picSpectru()->toolTip(), QStringLiteral("Filter: HP = 10 Hz LP = 1000 Hz"));
}

// Real mouse events are sent to the picture box here instead of calling its handler, so the path
// from the widget to the tip is covered as well.
TEST_F(SpectrumMarks, TheRangeHandlesNameWhatTheyDoUnderThePointer)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    ASSERT_TRUE(g.Drawn);
    const struct
    {
        const PlotRect *handle;
        const char *tip;
    } cases[] = {{&g.lblChRange, "Change scale"}, {&g.lblChStart, "Set lower frequency"},
                 {&g.lblChEnd, "Set upper frequency"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tip);
        ASSERT_GT(c.handle->Width, 0);
        // The geometry is in twips while the mouse event takes widget pixels, hence the division
        // by 15. A handle centred at 3000 twips is met at pixel 200.
        const QPoint at(int((c.handle->Left + c.handle->Width / 2) / 15), int((c.handle->Top + c.handle->Height / 2) / 15));
        QTest::mouseMove(w->picSpectru(), at);
        // The tip is waited for because it need not be set by the time mouseMove returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->picSpectru()->toolTip() == QLatin1String(c.tip); }));
    }
    // Off the handles the tip goes.
    QTest::mouseMove(w->picSpectru(), QPoint(int((g.MarginLeft + 300) / 15), int((g.MarginTop + 300) / 15)));
    // 300 twips, or 20 pixels, inside the margins.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->picSpectru()->toolTip().isEmpty(); }));
}

// Each case starts from the range 100 to 300, a fixed scale and no mark, and checks all the
// possible effects, so an effect that belongs to another zone is noticed too.
TEST_F(SpectrumMarks, DoubleClickZones)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    w->setIsQuickView(true); // the window state stays as it is
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    const float left = g.MarginLeft, right = float(g.ScaleWidth - g.MarginRight);
    const float top = g.MarginTop, bottom = float(g.ScaleHeight - g.MarginBottom);
    const float midX = (left + right) / 2, midY = (top + bottom) / 2;
    // A place in the picture and the effects a double-click there must have; what is false must
    // stay as it was.
    struct Case
    {
        const char *where;
        float x, y;
        bool wholeSpan, autoScale, mark;
    };
    // The two cases that lie exactly on a margin line expect nothing at all: the zones begin
    // beyond the line, not on it.
    const Case cases[] = {
        {"below the plot", midX, bottom + 100, true, false, false},
        {"left of the plot", left / 2, midY, false, true, false},
        {"in the plot", midX, midY, false, false, true},
        {"on the bottom margin line", midX, bottom, false, false, false},
        {"on the left margin line", left, midY, false, false, false},
        {"in the top margin", midX, top / 2, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        w->SetCursor(200.0f);
        w->setFStart(100);
        w->setFEnd(300);
        // Pressing and releasing the range handle without a move is enough to fix the scale at its
        // present value.
        w->lblChRange_MouseDown(0, 0);
        w->lblChRange_MouseUp(); // the scale fixed
        w->Desenare(0);
        ASSERT_TRUE(w->View().SpectrumScaleFixed);
        const qint16 state = w->View().ToggledWindowState;
        // The double-click handler is given no position, so the place is set beforehand. Button 4
        // is neither the left nor the right one and so starts no drag and no pop-up.
        w->setY(c.y);
        w->picSpectru_MouseDown(4, 0, c.x, c.y); // records the place, moves nothing
        w->picSpectru_DblClick();
        // The range was set to 100 to 300 above, so it can equal the whole span only if the
        // double-click reset it.
        EXPECT_EQ(w->View().FStart == 0 && w->View().FEnd == w->View().SpectrumSpan, c.wholeSpan);
        EXPECT_EQ(!w->View().SpectrumScaleFixed, c.autoScale);
        EXPECT_EQ(w->View().SpectrumMarkStart != -1, c.mark);
        // The window state carries over from case to case, so it is compared with its value just
        // before the click and not with a constant. Only the case in the plot changes it, and the
        // double-click after the loop takes it back to 0.
        EXPECT_EQ(w->View().ToggledWindowState != state, c.mark);
        // Without this the mark begun in the plot would still be open in the cases that follow,
        // where SpectrumMarkStart has to be -1.
        w->Form_KeyDown(27, 0); // Esc drops the mark
    }
    // The next double-click in the plot gives the window back its size.
    w->setY(midY);
    w->picSpectru_MouseDown(4, 0, midX, midY);
    w->picSpectru_DblClick();
    EXPECT_EQ(w->View().ToggledWindowState, 0);
}

TEST_F(SpectrumMarks, ZoomButtonsAndResetOfEachKind)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    // Buttons 0 to 2 each choose a zoom mode and close the palette, so it has to be opened again
    // for every round.
    for (int i = 0; i < 3; ++i) {
        w->ToolbarButton(8)->trigger();
        w->cmdZoom_Click(i);
        EXPECT_EQ(w->View().ZoomMode, i);
        EXPECT_FALSE(w->picZoomTool()->isVisible());
    }
    w->setFStart(100);
    w->setFEnd(200);
    w->ToolbarButton(8)->trigger();
    // Button 3 resets the range. For the spectrum it also ends the zoom mode and closes the
    // palette; for the time signal below, the mode becomes 3 and the palette stays open.
    w->cmdZoom_Click(3);
    EXPECT_EQ(w->View().FStart, 0);
    EXPECT_EQ(w->View().FEnd, w->View().SpectrumSpan);
    EXPECT_EQ(w->View().ZoomMode, ZoomModeKind::None);
    EXPECT_FALSE(w->picZoomTool()->isVisible());

    // The time signal keeps the palette open; its harmonic buttons are off.
    w->ToolbarButton(2)->trigger();
    ASSERT_EQ(w->TypeGrafic(), SpectrumPlotKind::TimeSignal);
    w->ToolbarButton(8)->trigger();
    EXPECT_FALSE(w->picZoomTool()->findChild<QPushButton *>(QStringLiteral("cmdHarmonic0"))->isEnabled());
    w->cmdZoom_Click(3);
    EXPECT_EQ(w->View().TimeStart, 0);
    EXPECT_FLOAT_EQ(w->View().TimeEnd, w->Record().TimeSpan);
    EXPECT_TRUE(w->picZoomTool()->isVisible());
    EXPECT_EQ(w->View().ZoomMode, 3);

    // The harmonic buttons post the digit: the cursor goes to four times the speed.
    w->ToolbarButton(1)->trigger();
    w->cmdHarmonic_Click(3);
    EXPECT_NE(w->Cursor(), 4 * w->CursorShaftSpeed()); // not yet: the key is posted
    QApplication::processEvents();
    // The index counts from 0, so button 3 stands for the fourth harmonic: 100 Hz at a speed of 25
    // Hz. The cursor may miss that by up to one line spacing.
    EXPECT_NEAR(w->Cursor(), 4 * w->CursorShaftSpeed(), kSpacing);

    // Fine speed on and off gives back the range exactly.
    w->setFStart(50);
    w->setFEnd(250);
    w->Desenare(0);
    // Copies of the range as drawn. The exact comparisons at the end demand that the old limits
    // are kept and put back, since recalculating them could bring rounding.
    const float start = w->View().FStart, end = w->View().FEnd;
    w->setIsZoom(true);
    EXPECT_LT(w->View().FEnd - w->View().FStart, end - start);
    w->setIsZoom(false);
    EXPECT_EQ(w->View().FStart, start);
    EXPECT_EQ(w->View().FEnd, end);
}

// Past the right end the speed stops at the span; past the left end it comes
// to 0, which stands for the point's own speed (25 Hz): the speed line, its
// label and the fine-adjustment range then lie at that speed.
TEST_F(SpectrumMarks, SpeedHandleDragStopsAtTheEndsOfTheSpan)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const OverlayShape &h = w->Drawing().Overlays.Image1;
    const float y = float(h.Top + h.Height / 2);
    // The order matters: the drag to the left comes last, so the checks after the loop see the
    // window with the speed at 0 and the point's own 25 Hz in its place.
    for (float x : {1e6f, -5000.0f}) {
        // h is a reference, so the second drag takes hold of the handle where the first one left
        // it.
        w->picSpectru_MouseDown(1, 0, float(h.Left + h.Width / 2), y);
        w->picSpectru_MouseMove(1, 0, x, y);
        w->picSpectru_MouseUp(1, 0, x, y);
        EXPECT_EQ(w->CursorShaftSpeed(), x < 0 ? 25.0f : w->View().SpectrumSpan);
    }
    EXPECT_EQ(w->Drawing().Overlays.lblCurShaftSpeed.Caption, QStringLiteral("25.000 Hz"));
    EXPECT_NEAR(w->Drawing().Overlays.LineShaftSpeed.X1, w->GetX_SP(25.0f), 0.01);
    // Ten line spacings on either side of the speed that applies, not of the 0 that was set.
    EXPECT_FLOAT_EQ(w->View().FineRangeStart, 25.0f - 10 * kSpacing);
    EXPECT_FLOAT_EQ(w->View().FineRangeEnd, 25.0f + 10 * kSpacing);
}

TEST_F(SpectrumMarks, SpeedArrowsRepeatFasterAndRedrawTheMachineOnceAtRelease)
{
    double now = 0;
    // The clock reads the local variable, in seconds, so the test moves time by assignment and
    // needs no real waiting.
    frmSpectru::SetSpeedStepClock([&now] { return now; });
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    frmSpectru *sameMachine = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirP2));
    frmSpectru *otherMachine = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirB));
    const float speed = w->CursorShaftSpeed();
    // Counted after all three windows are open, since opening them draws as well. Later counts are
    // compared with these.
    const int drawn[] = {w->DrawCount(), sameMachine->DrawCount(), otherMachine->DrawCount()};

    w->imgSpeed_MouseDown(true);
    // One step is 0.1 revolutions per minute, which is 0.1 / 60 or about 0.00167 Hz.
    EXPECT_NEAR(w->CursorShaftSpeed(), speed + 0.1f / 60, 1e-5); // the first step at once
    EXPECT_EQ(w->SpeedStepTimer()->interval(), 300);
    // The time since the press and the interval, in milliseconds, that the tick at that time must
    // set for the next one: the longer the button is held, the shorter the wait.
    const struct
    {
        double at;
        int next;
    } schedule[] = {{0.3, 231}, {2.0, 100}, {5.0, 50}};
    for (const auto &s : schedule) {
        now = s.at;
        w->SpeedStepTick();
        EXPECT_EQ(w->SpeedStepTimer()->interval(), s.next) << s.at;
    }
    // Four steps in all, one from the press and one from each of the three ticks, so about 0.00667
    // Hz.
    EXPECT_NEAR(w->CursorShaftSpeed(), speed + 0.4f / 60, 1e-4);
    // The other point of the machine follows by the ratio of the speeds.
    EXPECT_NEAR(sameMachine->CursorShaftSpeed(),
                sameMachine->RealShaftSpeed() * w->CursorShaftSpeed() / w->RealShaftSpeed(), 1e-3);
    // While the button is held the speed changes but the plot is not drawn again; that is left to
    // the release.
    EXPECT_EQ(w->DrawCount(), drawn[0]);

    w->imgSpeed_MouseUp();
    EXPECT_FALSE(w->SpeedStepTimer()->isActive());
    // One redraw for each window of the same machine, however many steps were made, and none for
    // the other machine.
    EXPECT_EQ(w->DrawCount(), drawn[0] + 1);
    EXPECT_EQ(sameMachine->DrawCount(), drawn[1] + 1);
    EXPECT_EQ(otherMachine->DrawCount(), drawn[2]);

    // Without a speed of its own the other points keep theirs.
    w->setRealShaftSpeed(0);
    // The ratio above divides by this window's own speed. With 0 there is no ratio, so the other
    // point must be left alone.
    const float kept = sameMachine->CursorShaftSpeed();
    w->imgSpeed_MouseDown(false);
    w->imgSpeed_MouseUp();
    EXPECT_EQ(sameMachine->CursorShaftSpeed(), kept);
}

// The change-unit dialog opens 250 twips right of and 1250 twips below the
// spectrum window's frame; its sensitivity box is a numeric box under real
// keys: Ctrl+V pastes nothing, Delete deletes.
TEST_F(SpectrumMarks, ChangeUnitOpensBelowTheWindowsFrameAndItsBoxTakesOnlyNumbers)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET UnitCode = 9, Sensitivity = 0 WHERE DataID = ?"), {id}));
    RegisterSpectrumWindowCommands();
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    ASSERT_EQ(w->AlarmUnit(), 9);
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QMdiSubWindow *frame = area.addSubWindow(w);
    frame->show();
    frame->setGeometry(70, 40, 600, 400);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // The frame's position is relative to the viewport of the area and the dialog's to the screen,
    // so it is mapped first. The integer divisions give an offset of 16 and 83 pixels.
    const QPoint expected = area.viewport()->mapToGlobal(frame->pos()) + QPoint(250 / 15, 1250 / 15);

    QPoint placed;
    QString afterPaste, afterDelete;
    // The dialog is modal and lblUnit_MouseDown returns only when it closes. The checks are
    // therefore queued beforehand and run inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmChangeUnit *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        placed = dialog->frameGeometry().topLeft();
        QLineEdit *box = dialog->txtSensitivity;
        box->setFocus();
        box->setText(QStringLiteral("12"));
        // The caret stands behind "12", so anything pasted would show up as an addition to it.
        box->setCursorPosition(2);
        QGuiApplication::clipboard()->setText(QStringLiteral("ab-"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // The same keys as X11 sends them: Ctrl+V carries 22, Delete 127.
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
        QApplication::sendEvent(box, &paste);
        afterPaste = box->text();
        // With the caret at the front, Delete takes the "1" and leaves "2". If the character 127
        // carried by the key were treated as typed input, the text would differ.
        box->setCursorPosition(0);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
        QApplication::sendEvent(box, &del);
        afterDelete = box->text();
        // Closing the dialog is what lets lblUnit_MouseDown return; the results are checked after
        // that.
        dialog->reject();
    });
    w->lblUnit_MouseDown();
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(afterPaste, QStringLiteral("12"));
    EXPECT_EQ(afterDelete, QStringLiteral("2"));
    // The area is a local object and destroys what it contains, so the spectrum window is taken
    // out before the function ends.
    area.removeSubWindow(w);
}

TEST_F(SpectrumMarks, ChangeUnitStoresAPositiveSensitivityAndTheWindowReloads)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET UnitCode = 9, Sensitivity = 0 WHERE DataID = ?"), {id}));
    RegisterSpectrumWindowCommands();
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    ASSERT_EQ(w->AlarmUnit(), 9);

    bool refused = false;
    QTimer::singleShot(0, [&refused] {
        auto *dialog = qobject_cast<frmChangeUnit *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // A stored sensitivity of 0 means none was given, and the dialog offers "mV" and 1 in its
        // place.
        EXPECT_EQ(dialog->txtUnit->text(), QStringLiteral("mV"));
        EXPECT_EQ(dialog->txtSensitivity->text(), QStringLiteral("1"));
        dialog->txtUnit->setText(QStringLiteral("  pascal  "));
        // Nothing, no number, and a number beyond the float range, which ends near 3.4e38. Each
        // must be refused with the dialog left open for another try; the loop stops at the first
        // that is not, so refused keeps that result.
        for (const char *bad : {"", "abc", "1e40"}) {
            dialog->txtSensitivity->setText(QString::fromLatin1(bad));
            refused = !dialog->cmdOk_Click() && dialog->isVisible();
            if (!refused)
                break;
        }
        // The comma is taken as a decimal separator: "2,5" is stored as 2.5, and the next opening
        // shows it with a point.
        dialog->txtSensitivity->setText(QStringLiteral("2,5"));
        EXPECT_TRUE(dialog->cmdOk_Click());
    });
    w->lblUnit_MouseDown();
    EXPECT_TRUE(refused);
    QString unit;
    float sensitivity = 0;
    ASSERT_TRUE(ReadDataSensitivity(fx.Db(), id, unit, sensitivity));
    EXPECT_EQ(unit, QStringLiteral("pascal"));
    EXPECT_FLOAT_EQ(sensitivity, 2.5f);
    // The window shows the new unit, without the blanks typed around it, as soon as the dialog has
    // closed.
    EXPECT_EQ(w->Unit(), QStringLiteral("pascal"));

    // 0 is a sensitivity like any other: stored, it stands for none given,
    // and the next opening offers "mV" and 1 again.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<frmChangeUnit *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->txtSensitivity->text(), QStringLiteral("2.5"));
        dialog->txtSensitivity->setText(QStringLiteral("0"));
        EXPECT_TRUE(dialog->cmdOk_Click());
        EXPECT_FALSE(dialog->isVisible());
    });
    w->lblUnit_MouseDown();
    ASSERT_TRUE(ReadDataSensitivity(fx.Db(), id, unit, sensitivity));
    EXPECT_EQ(sensitivity, 0.0f);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<frmChangeUnit *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->txtUnit->text(), QStringLiteral("mV"));
        EXPECT_EQ(dialog->txtSensitivity->text(), QStringLiteral("1"));
        // Cancelled, so this opening ends the modal loop without storing the offered values.
        dialog->cmdCancel->click();
    });
    w->lblUnit_MouseDown();
}

// A write the database turns down on a record still there is said, in the
// user's words, and the window keeps its unit.
TEST_F(SpectrumMarks, ChangeUnitThatCannotBeStoredIsSaid)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET UnitCode = 9, Sensitivity = 0 WHERE DataID = ?"), {id}));
    RegisterSpectrumWindowCommands();
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    const QString unitBefore = w->Unit();
    // The trigger makes every update of Data fail while the row itself stays, which sets this case
    // apart from a deleted record.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("CREATE TRIGGER keep_data BEFORE UPDATE ON Data "
                                               "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")));
    bool refused = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmChangeUnit *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->txtUnit->setText(QStringLiteral("pascal"));
        dialog->txtSensitivity->setText(QStringLiteral("2"));
        // A refused write closes the dialog, whereas refused input keeps it open; cmdOk_Click
        // returns false for both, so the visibility has to be checked as well.
        refused = !dialog->cmdOk_Click() && !dialog->isVisible();
    });
    w->lblUnit_MouseDown();
    EXPECT_TRUE(refused);
    ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
    // The whole text is compared, so the database's own message, here "the disk is full", must not
    // reach the user.
    EXPECT_EQ(warnings.front(), QStringLiteral("The unit and sensitivity of this measurement could not be stored."));
    EXPECT_EQ(w->Unit(), unitBefore);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("DROP TRIGGER keep_data")));
}

// A record deleted while the dialog is open takes nothing, and nothing is said.
TEST_F(SpectrumMarks, ChangeUnitOnARecordThatHasGoneClosesWithoutAWord)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET UnitCode = 9, Sensitivity = 0 WHERE DataID = ?"), {id}));
    RegisterSpectrumWindowCommands();
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    bool closed = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmChangeUnit *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Deleted from within the dialog's event loop, when the dialog has already opened on the
        // record.
        ASSERT_TRUE(fx.Db().Execute(QStringLiteral("DELETE FROM Data WHERE DataID = ?"), {id}));
        // A valid number, so that OK gets past the check of the input and as far as the write.
        dialog->txtSensitivity->setText(QStringLiteral("2"));
        EXPECT_FALSE(dialog->cmdOk_Click());
        // The result is false and the dialog closes, just as when the database refuses the write;
        // the empty list of warnings is what tells the two apart.
        closed = !dialog->isVisible();
    });
    w->lblUnit_MouseDown();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}
