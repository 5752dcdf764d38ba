/*
 * Checks the frequency list from its data to its window: which peaks become rows, how rows are
 * copied as text, and how the window sorts, reopens and answers mouse and keys. BuildFrequencyList
 * turns an input into headings and rows, and ShowList puts them into the grid, where row 0 holds
 * the headings, so DataRows().at(0) is grid row 1. DataRows returns the rows in the order shown,
 * which is what the sort checks compare. The window is one shared instance, created by Instance()
 * and only looked up by Instance(false), so a test that opens it also closes or deletes it.
 */
#include "common/messages.h"
#include "machine/frequencylist.h"
#include "common/windowopener.h"
#include "common/ui/windowregistry.h"
#include "machine/ui/frmlistspec.h"
#include "machine/ui/kinematicscommands.h"
#include "toolbox_fakespectrum.h"

#include "focuswalk.h"

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QTest>
#include <tuple>
#include <gtest/gtest.h>

namespace {
FrequencyListInput spectrumInput()
{
    FrequencyListInput in;
    in.SpectruID = 12;
    // Peaks are numbered from 1, so index 0 is only a filler. The last peak has amplitude 0 and
    // drops out, which leaves three rows.
    in.PeakFrequencies = {0, 24.8f, 49.6f, 100.0f, 7.0f};
    in.PeakAmplitudes = {0, 2.5f, 1.25f, 0.5f, 0.0f};
    in.UnitText = QStringLiteral("mm/s");
    in.DetectionText = QStringLiteral("RMS");
    in.SpectruRange = 5;
    // An empty name means no match and is shown as " ?"; only the 24.8 Hz peak lies below 30 and
    // gets a name.
    in.Identify = [](float f) { return f < 30 ? QStringLiteral("Shaft") : QString(); };
    return in;
}
// A double-click as the window system delivers it: press, release, press,
// double-click, release.
void DoubleClick(QWidget *widget, Qt::KeyboardModifiers modifiers, QPoint at)
{
    // The first click makes the selection, with shift extending it, so the selection is in place
    // when the double-click is handled.
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, at);
    QTest::mousePress(widget, Qt::LeftButton, modifiers, at);
    QTest::mouseDClick(widget, Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, at);
}
} // namespace

TEST(FrequencyList, RowsArePeaksAboveTheThresholdInTheChosenUnitWithTheirIdentification)
{
    FrequencyListContent c = BuildFrequencyList(spectrumInput());
    ASSERT_EQ(c.Rows.size(), 3);
    EXPECT_EQ(c.Headers.at(2), QStringLiteral("mm/s RMS"));
    EXPECT_EQ(c.Rows.at(0), (QStringList{QStringLiteral("1"), QStringLiteral("24.80"), QStringLiteral("2.500"),
                                         QStringLiteral("Shaft")}));
    EXPECT_EQ(c.Rows.at(2).at(0), QStringLiteral("3"));
    EXPECT_EQ(c.Rows.at(2).at(3), QStringLiteral(" ?"));
    EXPECT_EQ(c.GapText, QStringLiteral(" \u00B1 0.125"));
    EXPECT_EQ(c.GapUnit, QStringLiteral("Hz"));

    FrequencyListInput rpm = spectrumInput();
    rpm.InHz = false;
    c = BuildFrequencyList(rpm);
    EXPECT_EQ(c.Rows.at(0).at(1), QStringLiteral("1,488.0"));
    EXPECT_EQ(c.Headers.at(1), QStringLiteral("RPM"));
    // The gap is converted like the frequencies: 0.125 Hz x 60 = 7.5 RPM, just as 24.8 Hz becomes
    // 1,488.
    EXPECT_EQ(c.GapText, QStringLiteral(" \u00B1 7.5"));

    FrequencyListInput empty = spectrumInput();
    // With a spectrum ID of 0 no rows are built, although the input still carries peaks; the
    // headings remain.
    empty.SpectruID = 0;
    c = BuildFrequencyList(empty);
    EXPECT_TRUE(c.Rows.isEmpty());
    EXPECT_EQ(c.Headers.at(0), QStringLiteral("Nos"));

    FrequencyListInput envelope;
    envelope.TypeGrafic = 3;
    envelope.EnvelopeID = 4;
    envelope.EnvelopeUnit = 1;
    envelope.EnvelopePeakFrequencies = {0, 10, 20};
    // The threshold for a peak lies between these two amplitudes, so 1e-16 stays and 1e-18 drops
    // out.
    envelope.EnvelopePeakAmplitudes = {0, 1e-16f, 1e-18f};
    c = BuildFrequencyList(envelope);
    EXPECT_EQ(c.Headers.at(2), QStringLiteral("dB"));
    EXPECT_EQ(c.Rows.size(), 1);
}

TEST(FrequencyList, CopyTextsAlignNumberAndFrequencyAndLabeledLeavesOutUnmatchedPeaks)
{
    const QVector<QStringList> rows{{QStringLiteral("7"), QStringLiteral("24.80"), QStringLiteral("2.5"),
                                     QStringLiteral("Shaft")},
                                    {QStringLiteral("12"), QStringLiteral("1,488.0"), QStringLiteral("1"),
                                     QStringLiteral(" ?")}};
    // Numbers are padded on the left to 2 characters and frequencies to 8, so 24.80 gets three
    // spaces and 1,488.0 gets one. Each row, the last one too, ends in a line break.
    EXPECT_EQ(FrequencyListCopyText(rows, false),
              QStringLiteral(" 7\t   24.80\t2.5\tShaft\r\n12\t 1,488.0\t1\t ?\r\n"));
    EXPECT_EQ(FrequencyListCopyText(rows, true), QStringLiteral(" 7\t   24.80\t2.5\tShaft\r\n"));
    EXPECT_TRUE(FrequencyListCopyText({}, false).isEmpty());
}

TEST(FrequencyList, WindowOpensAtItsDefaultsSortsAndCopiesInTheShownOrder)
{
    SetHzText(QStringLiteral("Hz"));
    frmListSpec *w = frmListSpec::Instance();
    // The defaults are kept in twips, 15 to the pixel: 1440 / 15 = 96, 4250 / 15 = 283 and 3500 /
    // 15 = 233, fractions dropped.
    EXPECT_EQ(w->geometry(), QRect(96, 96, 283, 233));
    EXPECT_EQ(w->Grid1->columnWidth(0), 33);
    w->ShowList(QStringLiteral("Pump - P1"), BuildFrequencyList(spectrumInput()));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pump - P1"));
    ASSERT_EQ(w->Grid1->rowCount(), 4);
    w->SortByColumn(3);
    EXPECT_EQ(w->DataRows().at(0).at(3), QStringLiteral("Shaft"));
    w->SortByColumn(1);
    w->SortByColumn(2);
    EXPECT_EQ(w->DataRows().at(0).at(2), QStringLiteral("2.500"));
    w->SortByColumn(1);
    // Frequencies sort as numbers, so 100.00 comes last; as text it would come before 24.80.
    EXPECT_EQ(w->DataRows().at(2).at(1), QStringLiteral("100.00"));
    EXPECT_TRUE(w->CopyAll().startsWith(QStringLiteral(" 1\t   24.80\t")));

    w->Grid1->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 2), true);
    // A copied selection has neither the padding of CopyAll nor a line break after its last row.
    // The range starts at row 1 because row 0 holds the headings.
    EXPECT_EQ(w->CopySelection(), QStringLiteral("1\t24.80\t2.500\r\n2\t49.60\t1.250"));

    QApplication::clipboard()->clear();
    // Ctrl+Shift+C must not count as Ctrl+C; the clipboard was cleared first, so a copy made by
    // mistake would show.
    QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" 1\t   24.80\t2.500\tShaft\r\n"));

    frmSpectru spectrum;
    w->RefreshFromSpectrum(&spectrum);
    EXPECT_EQ(spectrum.calls, QStringList{QStringLiteral("UpdateList")});
    // Deleting the shared instance makes the next test start with a new window.
    delete w;
}

// The list opens with its frame at the stored place and size and stores its
// frame's again, so closing and opening it leaves it where it was.
TEST(FrequencyList, ReopensWithItsFrameWhereItClosed)
{
    RegisterKinematicsCommands();
    QList<QRect> frames;
    // If the stored place or size left out the frame, the window would shift or change size at
    // each reopening, so the rounds after the first are compared with it.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(RunCommand(QStringLiteral("ToggleFrequencyListWindow")));
        frmListSpec *w = frmListSpec::Instance(false);
        ASSERT_NE(w, nullptr);
        // The frame's margins are known only once the window system has shown the window, so
        // measuring earlier could give a rectangle without its frame.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        frames << OuterScreenRect(w);
        w->close();
        QApplication::processEvents();
    }
    // The default: 1440 twips from the screen's corner, 4250 x 3500 twips.
    EXPECT_EQ(frames.first(), QRect(96, 96, 283, 233));
    EXPECT_EQ(frames.at(1), frames.first());
    EXPECT_EQ(frames.at(2), frames.first());
}

// Double-clicks on the grid, as the mouse gives them: on the heading row the
// grid sorts every data row by the clicked column; on data row 1 it sorts the
// rows selected from there (a shift double-click on row 1 after a click on
// row 3 sorts rows 1 to 3); data row 1 alone, or any other row, moves nothing.
// The pointer near the grid's top edge tells where a click takes a column.
TEST(FrequencyList, DoubleClicksSortOnlyTheRowsSelectedFromDataRowOne)
{
    RegisterKinematicsCommands();
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleFrequencyListWindow")));
    frmListSpec *w = frmListSpec::Instance(false);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    w->resize(400, 300);
    FrequencyListContent content;
    content.Headers = {QStringLiteral("Nos"), QStringLiteral("Hz"), QStringLiteral("mm/s RMS"),
                       QStringLiteral("Observation")};
    // Peak numbers 1 to 5 in the order the rows are written.
    const QVector<QStringList> written{
        {QStringLiteral("1"), QStringLiteral("49.60"), QStringLiteral("0.500"), QStringLiteral(" ?")},
        {QStringLiteral("2"), QStringLiteral("1,024.00"), QStringLiteral("2.500"), QStringLiteral("Shaft")},
        {QStringLiteral("3"), QStringLiteral("24.80"), QStringLiteral("1.250"), QStringLiteral("bearing")},
        {QStringLiteral("4"), QStringLiteral("100.00"), QStringLiteral("3.000"), QStringLiteral("Bearing")},
        {QStringLiteral("5"), QStringLiteral("12.40"), QStringLiteral("0.250"), QStringLiteral(" ?")},
    };
    content.Rows = written;
    auto order = [w] {
        QString numbers;
        for (const QStringList &row : w->DataRows())
            numbers += row.at(0);
        return numbers;
    };
    // visualRect answers in viewport coordinates, which is why the clicks are sent to the viewport
    // and not to the grid itself.
    auto cellCentre = [w](int row, int column) {
        return w->Grid1->visualRect(w->Grid1->model()->index(row, column)).center();
    };
    // Each digit of an order is a peak number. By frequency, 12.40, 24.80, 49.60, 100.00, 1,024.00
    // gives 53142, which holds only if the grouping comma is ignored. By text descending, lower
    // case comes before upper case, so bearing, Shaft, Bearing gives 324, and the two equal " ?"
    // rows stay in the order 1, 5. With rows 1 to 3 selected, amplitudes 2.500, 1.250, 0.500 give
    // 231, and 45 stays where it was.
    const struct
    {
        const char *what;
        int firstClickRow; // a plain click before the double-click; -1 none
        int row, column;
        bool shift;
        const char *order;
    } cases[] = {
        {"heading of the frequency: ascending", -1, 0, 1, false, "53142"},
        {"heading of the amplitude: descending", -1, 0, 2, false, "42315"},
        {"heading of the observation: descending by text, case-sensitive", -1, 0, 3, false, "32415"},
        {"data row 1 alone", -1, 1, 2, false, "12345"},
        {"data row 2", -1, 2, 2, false, "12345"},
        {"data row 5 after a heading click", 0, 5, 2, false, "12345"},
        {"rows 1 to 3 selected from row 1, by amplitude", 3, 1, 2, true, "23145"},
        {"rows 1 to 3 selected from row 1, by frequency", 3, 1, 1, true, "31245"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Showing the content again restores the written order, so no case starts from the sort of
        // the one before.
        w->ShowList(QStringLiteral("Pump - P1"), content);
        ASSERT_EQ(order(), QStringLiteral("12345"));
        QWidget *viewport = w->Grid1->viewport();
        if (c.firstClickRow >= 0)
            QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(c.firstClickRow, c.column));
        DoubleClick(viewport, c.shift ? Qt::ShiftModifier : Qt::NoModifier, cellCentre(c.row, c.column));
        EXPECT_EQ(order(), QLatin1String(c.order));
    }

    // A heading click makes data row 1 current and selects the column's rows.
    w->ShowList(QStringLiteral("Pump - P1"), content);
    QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, cellCentre(0, 2));
    EXPECT_EQ(w->Grid1->currentRow(), 1);
    EXPECT_EQ(w->Grid1->currentColumn(), 2);
    ASSERT_EQ(w->Grid1->selectedRanges().size(), 1);
    const QTableWidgetSelectionRange selected = w->Grid1->selectedRanges().first();
    EXPECT_EQ(std::tuple(selected.topRow(), selected.bottomRow(), selected.leftColumn(), selected.rightColumn()),
              std::tuple(1, 5, 2, 2));

    // Within 200 twips (13 px) of the grid's top edge the grid shows its own
    // pointer; lower down the default one.
    QWidget *viewport = w->Grid1->viewport();
    // The limit counts from the grid's top edge, but mouseMove takes viewport coordinates, so the
    // viewport's offset inside the grid is subtracted: 12 px lies within the 13, 14 px lies below.
    const int top = viewport->mapTo(w->Grid1, QPoint(0, 0)).y();
    QTest::mouseMove(viewport, QPoint(20, 12 - top));
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseMove(viewport, QPoint(20, 14 - top));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(viewport, QPoint(30, 2));
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
    w->close();
    // Closed, the window goes at the next turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([] { return frmListSpec::Instance(false) == nullptr; }));
}

TEST(FrequencyList, TheCopyKeysActWhicheverControlHasTheFocus)
{
    SetHzText(QStringLiteral("Hz"));
    frmListSpec *w = frmListSpec::Instance();
    w->ShowList(QStringLiteral("Pump - P1"), BuildFrequencyList(spectrumInput()));
    w->Grid1->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 2), true);
    // The mark differs from anything the list copies, so a copy shows as a changed clipboard.
    const auto reset = [] { QApplication::clipboard()->setText(QStringLiteral("-")); };
    const auto state = [] { return QApplication::clipboard()->text(); };
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_S, Qt::Key_L}) {
        SCOPED_TRACE(key);
        const std::vector<QWidget *> visited = ExpectKeysActFromEveryControl(w, reset, state, {{key, Qt::ControlModifier}});
        // The grid keeps none of them for itself (it would copy its current cell).
        EXPECT_NE(std::find(visited.begin(), visited.end(), w->Grid1), visited.end());
    }
    delete w;
}
