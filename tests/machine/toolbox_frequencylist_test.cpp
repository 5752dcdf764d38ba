#include "common/messages.h"
#include "machine/frequencylist.h"
#include "machine/ui/frmlistspec.h"
#include "toolbox_fakespectrum.h"

#include "focuswalk.h"

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
FrequencyListInput spectrumInput()
{
    FrequencyListInput in;
    in.SpectruID = 12;
    in.PeakFrequencies = {0, 24.8f, 49.6f, 100.0f, 7.0f};
    in.PeakAmplitudes = {0, 2.5f, 1.25f, 0.5f, 0.0f};
    in.UnitText = QStringLiteral("mm/s");
    in.DetectionText = QStringLiteral("RMS");
    in.SpectruRange = 5;
    in.Identify = [](float f) { return f < 30 ? QStringLiteral("Shaft") : QString(); };
    return in;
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
    EXPECT_EQ(c.GapText, QStringLiteral(" \u00B1 7.5"));

    FrequencyListInput empty = spectrumInput();
    empty.SpectruID = 0;
    c = BuildFrequencyList(empty);
    EXPECT_TRUE(c.Rows.isEmpty());
    EXPECT_EQ(c.Headers.at(0), QStringLiteral("Nos"));

    FrequencyListInput envelope;
    envelope.TypeGrafic = 3;
    envelope.EnvelopeID = 4;
    envelope.EnvelopeUnit = 1;
    envelope.EnvelopePeakFrequencies = {0, 10, 20};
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
    EXPECT_EQ(FrequencyListCopyText(rows, false),
              QStringLiteral(" 7\t   24.80\t2.5\tShaft\r\n12\t 1,488.0\t1\t ?\r\n"));
    EXPECT_EQ(FrequencyListCopyText(rows, true), QStringLiteral(" 7\t   24.80\t2.5\tShaft\r\n"));
    EXPECT_TRUE(FrequencyListCopyText({}, false).isEmpty());
}

TEST(FrequencyList, WindowOpensAtItsDefaultsSortsAndCopiesInTheShownOrder)
{
    SetHzText(QStringLiteral("Hz"));
    frmListSpec *w = frmListSpec::Instance();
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
    EXPECT_EQ(w->DataRows().at(2).at(1), QStringLiteral("100.00"));
    EXPECT_TRUE(w->CopyAll().startsWith(QStringLiteral(" 1\t   24.80\t")));

    w->Grid1->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 2), true);
    EXPECT_EQ(w->CopySelection(), QStringLiteral("1\t24.80\t2.500\r\n2\t49.60\t1.250"));

    QApplication::clipboard()->clear();
    QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" 1\t   24.80\t2.500\tShaft\r\n"));

    frmSpectru spectrum;
    w->RefreshFromSpectrum(&spectrum);
    EXPECT_EQ(spectrum.calls, QStringList{QStringLiteral("UpdateList")});
    delete w;
}

TEST(FrequencyList, TheCopyKeysActWhicheverControlHasTheFocus)
{
    SetHzText(QStringLiteral("Hz"));
    frmListSpec *w = frmListSpec::Instance();
    w->ShowList(QStringLiteral("Pump - P1"), BuildFrequencyList(spectrumInput()));
    w->Grid1->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 2), true);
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
