// Every message number the program asks for has a row in the message table
// shipped with it, so that another language never falls back to English for
// want of a row.
#include "app/commandlayout.h"
#include "app/commandregistration.h"
#include "app/startup.h"
#include "app/ui/frmmain.h"
#include "common/messages.h"
#include "common/units.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/messagetablefile.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/colourtables.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrendspecview.h"
#include "trend/ui/trendwindows.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The numbers of the shipped table (bin/resources/MessageOrv.mdb).
QSet<qint32> ShippedNumbers()
{
    QSet<qint32> numbers;
    const auto table = DatabaseMessageTableFile().Load(ShippedMessageTablePath(), 1);
    if (table) {
        for (auto it = table->Messages.constBegin(); it != table->Messages.constEnd(); ++it)
            numbers.insert(it.key());
    }
    return numbers;
}

QString Missing(const std::map<qint32, QString> &asked, const QSet<qint32> &shipped)
{
    QStringList missing;
    for (const auto &[number, text] : asked) {
        if (!shipped.contains(number))
            missing << QStringLiteral("#%1 \"%2\"").arg(number).arg(text);
    }
    return missing.join(QLatin1Char('\n'));
}

} // namespace

TEST(MessageNumbers, EveryNumberAskedForWhileThePlantIsShownIsShipped)
{
    const QSet<qint32> shipped = ShippedNumbers();
    ASSERT_FALSE(shipped.isEmpty()) << ShippedMessageTablePath().toStdString();

    std::map<qint32, QString> asked;
    SetMessageLookupHook([&asked](qint32 number, const QString &text) { asked.emplace(number, text); });
    {
        RegisterAllCommands();
        frmMain main;
        main.WaitHalfSecond = [] {};
        RunStartupSequence({});
        ASSERT_TRUE(CurrentDatabase.IsOpen);
        DbConnection &db = *CurrentDatabase.Connection;
        const auto spectrum = db.SelectValue(QStringLiteral(
            "SELECT Data.DataID FROM Data INNER JOIN Direction ON Data.DirectionID = Direction.DirectionID "
            "WHERE Data.FlagByte = 0 ORDER BY Data.MeasDate DESC"));
        const auto envelope = db.SelectValue(QStringLiteral("SELECT DataID FROM EnvelopeData ORDER BY MeasDate DESC"));
        ASSERT_TRUE(spectrum && envelope);

        frmSpectru *w = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrum->toInt());
        w->RefreshListe();
        w->setIsZoom(true);
        w->setIsZoom(false);
        OpenSpectrumWindow(SpectrumPlotKind::Envelope, envelope->toInt())->RefreshListe();
        OpenTrendWindow(w->DirectionID());
        RunCommand(QStringLiteral("ToggleDefectListWindow"));
        RunCommand(QStringLiteral("ToggleFrequencyListWindow"));
        ShowDatabaseEdit();
        ShowTrendSpecView();
        main.UpdateCommandBarState();
        main.CloseAllWindows();
    }
    // The number tables that are read one entry at a time.
    for (const ToolLayout &t : CommandTools()) {
        if (t.message != 0)
            asked.emplace(t.message, t.english);
        if (t.message2 != 0)
            asked.emplace(t.message2, t.english2);
    }
    for (qint32 code = 0; code <= 9; ++code)
        UnitTextByCode(code);
    for (ColourDialogKind kind : {ColourDialogKind::Spectrum, ColourDialogKind::Trend,
                                  ColourDialogKind::ManualEntryTrend, ColourDialogKind::BandTrend}) {
        for (const ColourEntry &e : ColourTable(kind).Entries)
            asked.emplace(e.Message, QString::fromLatin1(e.Text));
    }
    SetMessageLookupHook({});
    asked.erase(0);
    ASSERT_FALSE(asked.empty());
    const QString missing = Missing(asked, shipped);
    EXPECT_TRUE(missing.isEmpty()) << "asked for but not shipped:\n" << missing.toStdString();
}
