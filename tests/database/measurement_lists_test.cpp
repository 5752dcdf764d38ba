/*
 * Exercises the measurement lists, the per-measurement settings and the coast-down and balancer
 * lookups against a real database. Each test stores records through the writers, finds the
 * generated keys again with Count and a WHERE clause that fits a single row, then checks what the
 * readers and list builders return. The tests rely on starting without measurements, since counts,
 * list sizes and key lookups would change with rows left by another test. The fixture supplies db
 * and two directions, direction and other, which show whether a change stays within its own
 * direction. Code that changes a record's date, FlagByte or UnitCode must keep the later queries
 * unambiguous.
 */
#include "common/settingsstore.h"
#include "database/coastdown.h"
#include "database/exportdatabase.h"
#include "database/measurementannotations.h"
#include "database/measurementbalancer.h"
#include "database/measurementlists.h"
#include "database/measurementsettings.h"
#include "database/measurementwriters.h"
#include "database/transferfile.h"
#include "measurement_fixture.h"

#include <QLocale>

using MeasurementLists = MeasurementDb;

// Stores one record of each kind under distinct dates, except the time signal, which reuses the
// first spectrum's record and so its date. Dates rise in the order of writing, so the list is
// expected in reverse, with the envelope at index 0.
TEST_F(MeasurementLists, EveryKindIsListedWithKeyIconAndBaselineMark)
{
    MeasurementRecord sp = Spectrum(45000.5, {1, 2}, 1.25f, 8.0f); // overall danger
    sp.BC = -0.5f;
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, sp)));
    MeasurementRecord sv = Spectrum(45001.5, {1, 2});
    sv.UnitCode = 9;
    // The list shows this as a level divided by the sensitivity: 10 / 4 gives the 2.500 expected
    // below.
    sv.TotalRMSD = 10;
    sv.Sensitivity = 4;
    sv.Unit = QStringLiteral("bar");
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, sv)));
    MeasurementRecord rp = Spectrum(45002.5, {1, 2, 3});
    // FlagByte 1 turns the record into an RP entry. It shares UnitCode 9 with the SV record, so a
    // query for either one has to test FlagByte as well.
    rp.FlagByte = 1;
    rp.UnitCode = 9;
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, rp)));
    ASSERT_TRUE(IsWritten(SaveTimeSignalData(db, direction, sp)));
    MeasurementRecord en = Spectrum(45003.5, {1});
    en.TotalRMSA = 0.7f; // between 0.5 and 1.0
    ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, en)));
    // Only the first spectrum has both FlagByte 0 and UnitCode 2 here, so the query yields exactly
    // its key.
    const qint32 spId = Count(QStringLiteral("SELECT DataID FROM Data WHERE FlagByte = 0 AND UnitCode = 2"));
    SetDataBaseline(db, spId, direction, true);

    MeasurementList list;
    ASSERT_TRUE(FillMeasurementList(db, direction, 3, false, true, list));
    ASSERT_EQ(list.Columns.size(), 6);
    ASSERT_EQ(list.Items.size(), 5);
    EXPECT_TRUE(list.Items[0].Key.startsWith(QStringLiteral("EN"))); // newest first
    EXPECT_EQ(list.Items[0].Icon, 59);
    EXPECT_EQ(list.Items[0].SubItems[1], QStringLiteral("gEN"));
    EXPECT_TRUE(list.Items[1].Key.startsWith(QStringLiteral("RP")));
    EXPECT_EQ(list.Items[1].Icon, 14);
    EXPECT_EQ(list.Items[2].Key, QStringLiteral("SV%1").arg(Count(QStringLiteral("SELECT DataID FROM Data WHERE UnitCode = 9 AND FlagByte = 0"))));
    EXPECT_EQ(list.Items[2].SubItems[0], QStringLiteral("2.500"));
    EXPECT_EQ(list.Items[2].SubItems[2], QStringLiteral("---"));
    EXPECT_EQ(list.Items[2].Icon, 26);
    // The spectrum and its time signal share the oldest date.
    const MeasurementListItem &spItem = list.Items[3].Key.startsWith(QStringLiteral("SP")) ? list.Items[3] : list.Items[4];
    // Equal dates leave the order of these two open, so each is picked by its key prefix rather
    // than by its index.
    const MeasurementListItem &tsItem = list.Items[3].Key.startsWith(QStringLiteral("TS")) ? list.Items[3] : list.Items[4];
    EXPECT_EQ(spItem.Key, QStringLiteral("SP%1").arg(spId));
    EXPECT_EQ(spItem.Icon, 8);
    EXPECT_EQ(spItem.SubItems[4], QStringLiteral("BASELINE"));
    EXPECT_EQ(spItem.ToolTip, QStringLiteral("Spectrum BaseLine"));
    EXPECT_EQ(spItem.SubItems[0], QStringLiteral("8.00"));
    EXPECT_EQ(spItem.SubItems[1], QStringLiteral("mm/s RMS"));
    EXPECT_EQ(spItem.SubItems[2], QStringLiteral("0.00"));
    EXPECT_EQ(tsItem.Icon, 61);
    // Marking the spectrum also sets BaseLine on the time signal of the same date and direction,
    // as the settings test counts, yet the list shows no baseline text for the time signal.
    EXPECT_EQ(tsItem.SubItems[4], QString());
    EXPECT_EQ(list.Selected, 0);

    QString kind;
    qint32 id = 0;
    // The key is a two-letter kind followed by the DataID, so parsing it must give back the id the
    // spectrum was marked with. An unknown prefix such as XX is refused even when a number
    // follows.
    EXPECT_TRUE(ParseMeasurementListKey(spItem.Key, kind, id));
    EXPECT_EQ(kind, QStringLiteral("SP"));
    EXPECT_EQ(id, spId);
    EXPECT_FALSE(ParseMeasurementListKey(QStringLiteral("XX12"), kind, id));

    MeasurementList untouched;
    untouched.Selected = 3;
    // Direction 0 makes the fill fail, and the caller's list must keep its former content; the
    // preset Selected of 3 would reveal a reset.
    EXPECT_FALSE(FillMeasurementList(db, 0, 3, false, true, untouched));
    EXPECT_EQ(untouched.Selected, 3);
}

// Lists one and the same row in all four icon modes, with both flags the reverse of the other
// tests. The level is then shown in inch/s: 5.08 / 25.4 = 0.200, against a limit of 4.5 / 25.4,
// about 0.177.
TEST_F(MeasurementLists, IconModesAndImperialLevels)
{
    MeasurementRecord r = Spectrum(45000, {1, 2}, 1.25f, 5.08f); // 0.2 inch/s, above 4.5 / 25.4
    r.BC = 7; // bearing danger
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    // Indexed by the icon mode, so the order of these values matters.
    const int expected[] = {23, 21, 30, 21};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        MeasurementList list;
        ASSERT_TRUE(FillMeasurementList(db, direction, mode, true, false, list));
        ASSERT_EQ(list.Items.size(), 1);
        EXPECT_EQ(list.Items[0].Icon, expected[mode]);
        EXPECT_EQ(list.Items[0].SubItems[0], QStringLiteral("0.200"));
    }
}

TEST_F(MeasurementLists, TransferDatesAndTheirRemoval)
{
    for (int i = 0; i < 12; ++i) {
        // Even i goes to other and odd i to direction, six rows each, all with one transfer date.
        // The list must fold them into a single entry regardless of direction.
        MeasurementRecord r = Spectrum(45000 + i, {1, 2});
        r.TransDate = 45100.75;
        ASSERT_TRUE(IsWritten(SaveSpectrumData(db, i % 2 ? direction : other, r)));
    }
    MeasurementRecord single = Spectrum(45050, {1, 2});
    // The fraction of a day is the time: .5 is shown as 12:00. Both .5 and .75 are exact in
    // binary, so the stored dates can be matched by value.
    single.TransDate = 45200.5;
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, single)));

    MeasurementList list;
    FillTransferDateList(db, 1000, list);
    // Thirteen rows but two distinct transfer dates, the newer one first.
    ASSERT_EQ(list.Items.size(), 2);
    EXPECT_EQ(list.Columns[0].Width, 700);
    EXPECT_DOUBLE_EQ(list.Items[0].Tag.toDouble(), 45200.5);
    EXPECT_EQ(list.Items[0].SubItems[0], QStringLiteral("12:00"));
    EXPECT_EQ(list.Items[0].Icon, 34);

    // Removal flips the sign of the date and keeps the rows. A negative date no longer appears in
    // the list, and a second call finds no row with the positive date, hence false.
    EXPECT_TRUE(NegateTransferDate(db, 45100.75)); // twelve rows: done
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data WHERE TransDate < 0")), 12);
    EXPECT_FALSE(NegateTransferDate(db, 45100.75)); // nothing left to change
    FillTransferDateList(db, 1000, list);
    ASSERT_EQ(list.Items.size(), 1);
    EXPECT_DOUBLE_EQ(list.Items[0].Tag.toDouble(), 45200.5);
}

TEST_F(MeasurementLists, SettingsAnnotationsAndBaselines)
{
    MeasurementRecord a = Spectrum(45000.5, {1, 2});
    MeasurementRecord b = Spectrum(45001.5, {1, 2});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, a)));
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, b)));
    ASSERT_TRUE(IsWritten(SaveTimeSignalData(db, direction, a)));
    ASSERT_TRUE(IsWritten(SaveTimeSignalData(db, other, a)));
    const qint32 ida = Count(QStringLiteral("SELECT DataID FROM Data WHERE MeasDate < 45001"));
    const qint32 idb = Count(QStringLiteral("SELECT DataID FROM Data WHERE MeasDate > 45001"));
    // Marks the other direction's time signal by hand, as a witness that baseline changes in
    // direction leave it alone.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE TimeSignalData SET BaseLine = 1 WHERE DirectionID = ?"), {other}));

    EXPECT_TRUE(SetDataBaseline(db, ida, direction, true));
    EXPECT_TRUE(ReadDataBaseline(db, ida));
    // One is the witness in other, the second is the time signal that shares its date and
    // direction with the spectrum just marked.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM TimeSignalData WHERE BaseLine <> 0")), 2);
    // A direction holds one baseline at a time, so marking b clears a. No time signal exists at
    // b's date, which is why none in this direction stays marked.
    EXPECT_TRUE(SetDataBaseline(db, idb, direction, true));
    EXPECT_FALSE(ReadDataBaseline(db, ida));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM TimeSignalData WHERE BaseLine <> 0 AND DirectionID = ?"), {direction}), 0);
    // Clearing returns false although it worked, as the next count shows, so the result must not
    // be read as a success flag.
    EXPECT_FALSE(SetDataBaseline(db, idb, direction, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data WHERE BaseLine <> 0")), 0);

    // A row without a saved speed gives 0, a missing row gives -1; callers can tell the two apart.
    EXPECT_EQ(ReadSavedSpeed(db, ida), 0.0f);
    EXPECT_EQ(ReadSavedSpeed(db, 999), -1.0f);
    EXPECT_TRUE(SetDataSavedSpeed(db, ida, 24.5f));
    EXPECT_FLOAT_EQ(ReadSavedSpeed(db, ida), 24.5f);
    EXPECT_FALSE(SetDataMeasSpeed(db, 999, 1.0f));
    EXPECT_TRUE(SetDataSpeedSource(db, ida, 4));

    QString unit = QStringLiteral("keep");
    float sensitivity = 7;
    // A failed read leaves both outputs as they were, which the preset "keep" checks.
    EXPECT_FALSE(ReadDataSensitivity(db, 999, unit, sensitivity));
    EXPECT_EQ(unit, QStringLiteral("keep"));
    EXPECT_TRUE(SaveDataSensitivity(db, ida, QStringLiteral("bar"), 12.5f));
    EXPECT_TRUE(ReadDataSensitivity(db, ida, unit, sensitivity));
    EXPECT_EQ(unit, QStringLiteral("bar"));
    EXPECT_FLOAT_EQ(sensitivity, 12.5f);
    // The file's column refuses an empty text: no name is held as Null and reads back empty.
    EXPECT_TRUE(SaveDataSensitivity(db, ida, QString(), 3.0f));
    EXPECT_TRUE(ReadDataSensitivity(db, ida, unit, sensitivity));
    EXPECT_EQ(unit, QString());
    EXPECT_TRUE(db.SelectValue(QStringLiteral("SELECT Unit FROM Data WHERE DataID = ?"), {ida})->isNull());

    // Blanks around the text are trimmed before it is stored.
    EXPECT_TRUE(IsWritten(SaveDataComments(db, ida, QStringLiteral("  bearing noise  "))));
    EXPECT_EQ(ReadDataComments(db, ida), QStringLiteral("bearing noise"));
    EXPECT_EQ(ReadDataComments(db, idb), QString());
    // Too long for the column, or no such row: refused, nothing changes.
    EXPECT_TRUE(IsRefused(SaveDataComments(db, ida, QString(256, QLatin1Char('x')))));
    EXPECT_EQ(ReadDataComments(db, ida), QStringLiteral("bearing noise"));
    EXPECT_TRUE(IsRefused(SaveDataComments(db, 999, QStringLiteral("lost"))));
    EXPECT_TRUE(IsRefused(SaveEnvelopeComments(db, 999, QStringLiteral("lost"))));
    EXPECT_TRUE(IsRefused(SaveTimeSignalLabelDetails(db, 999, QStringLiteral("mark;1;2"))));
    EXPECT_TRUE(IsWritten(SaveDataLabelDetails(db, ida, QStringLiteral("mark;1;2"))));
    EXPECT_EQ(StoredText(db.SelectValue(QStringLiteral("SELECT LabelDetails FROM Data WHERE DataID = ?"), {ida}).value()),
              QStringLiteral("mark;1;2"));
}

TEST_F(MeasurementLists, CoastDownPointsAndBalancerMarks)
{
    // Two points: (10 Hz, 6.2831853 mm/s, 45 deg), (0 Hz, 1, 90 deg); the last phase missing.
    const float values[] = {10.0f, 6.2831853f, 45.0f, 0.0f, 1.0f, 90.0f};
    MeasurementRecord r = Spectrum(45000.5, {});
    r.FlagByte = 1;
    r.NoLines = 2;
    r.SpecData = EncodeStoredValues(values, 6);
    // Six floats take 24 bytes; cutting four leaves 20, so the second point loses its phase while
    // NoLines still says two points.
    r.SpecData.chop(4);
    r.UnitCode = 2;
    r.AverageCode = 0;
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM Data"));

    RunOutHeader h;
    ASSERT_TRUE(ReadRunOutHeader(db, id, h));
    EXPECT_EQ(h.MachineName, QStringLiteral("Pump 1"));
    EXPECT_EQ(h.UnitText, QStringLiteral("mm/s"));
    EXPECT_EQ(h.DetectionText, QStringLiteral("RMS"));
    EXPECT_EQ(h.DirectionID, direction);

    RunOutPoints p;
    p.LargestAmplitude = 5.0f;
    ASSERT_TRUE(ReadRunOutPoints(db, id, 5, p)); // um
    // Velocity becomes displacement through v / (2 pi f): 6.2831853 / (2 pi x 10) = 0.1 mm, or 100
    // um.
    EXPECT_NEAR(p.Amplitudes[0], 100.0f, 1e-3);
    // At 0 Hz that division has no result, so a tiny positive amplitude stands in for it.
    EXPECT_FLOAT_EQ(p.Amplitudes[1], 1e-18f); // speed 0
    EXPECT_FLOAT_EQ(p.Phases[0], 45.0f);
    EXPECT_FLOAT_EQ(p.Phases[1], 0.0f);
    EXPECT_EQ(p.MissingValues, 1);
    EXPECT_NEAR(p.LargestAmplitude, 100.0f, 1e-3);
    // The arrays hold one element more than the two points, so their size is not the number of
    // points.
    EXPECT_EQ(p.Speeds.size(), 3u);
    EXPECT_FALSE(ReadRunOutPoints(db, id + 1, 5, p));

    MeasurementRecord sp = Spectrum(45001.25, {1, 2});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, other, sp)));
    // The key's prefix decides where a record is looked up, and the date text is what it is
    // matched by. Icons start at different values, so an entry that was not found is recognised by
    // its unchanged icon.
    QList<BalancerListItem> items{{QStringLiteral("MUrec1"), BalancerDateText(45001.25), QString(), 5},
                                  {QStringLiteral("C2rec2"), BalancerDateText(45000.5), QString(), 6},
                                  {QStringLiteral("CUrec3"), BalancerDateText(45001.25), QString(), 7},
                                  {QStringLiteral("EUrec4"), BalancerDateText(45001.25), QString(), 8},
                                  {QStringLiteral("BArec5"), BalancerDateText(45001.25), QString(), 9},
                                  {QStringLiteral("M1rec6"), BalancerDateText(45001.25), QStringLiteral("42"), 10}};
    MarkStoredBalancerRecords(db, items);
    EXPECT_EQ(items[0].Icon, 11);
    EXPECT_EQ(items[0].Tag, QString::number(other));
    EXPECT_EQ(items[1].Icon, 19);
    // The coast-down record stored first lies at this date, and the tag receives the direction it
    // was found in.
    EXPECT_EQ(items[1].Tag, QString::number(direction));
    EXPECT_EQ(items[2].Icon, 7); // a spectrum at that date is not a coast-down record
    EXPECT_EQ(items[2].Tag, QString());
    EXPECT_EQ(items[3].Icon, 8); // envelopes are looked up in EnvelopeData
    EXPECT_EQ(items[4].Icon, 9);
    // An entry that already carries a tag keeps it.
    EXPECT_EQ(items[5].Tag, QStringLiteral("42"));

    // A spectrum that comes with a time signal is stored only with its time
    // signal in the same direction: a transfer that ended between the two
    // leaves the entry to be fetched again.
    struct Case
    {
        const char *what;
        bool hasTimeSignal;
        qint32 timeSignalDirection; // 0: no time signal stored
        bool marked;
    };
    const Case cases[] = {
        {"no time signal to come", false, 0, true},
        {"time signal missing", true, 0, false},
        {"time signal in another direction", true, direction, false},
        {"time signal stored", true, other, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the time signal of the previous case; the spectrum at 45001.25 in other stays and
        // serves all four cases.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM TimeSignalData")));
        MeasurementRecord tt = Spectrum(45001.25, {1, 2});
        if (c.timeSignalDirection != 0) {
            ASSERT_TRUE(IsWritten(SaveTimeSignalData(db, c.timeSignalDirection, tt)));
        }
        QList<BalancerListItem> spectra{{QStringLiteral("M1rec7"), BalancerDateText(45001.25), QString(), 14}};
        spectra[0].HasTimeSignal = c.hasTimeSignal;
        MarkStoredBalancerRecords(db, spectra);
        EXPECT_EQ(spectra[0].Tag, c.marked ? QString::number(other) : QString());
        EXPECT_EQ(spectra[0].Icon, c.marked ? 12 : 14);
    }
}

namespace {

// The system locale's long time, without its zone: 14:22:05 in the C
// locale, 2:22:05 PM in a 12-hour locale (test_database.longtime runs this
// under en_US).
QString ExpectedLongTime()
{
    // Each locale other than en_US is expected to write the 24-hour form, so the test needs a
    // system locale that does.
    return QLocale::system().name() == QStringLiteral("en_US") ? QStringLiteral("2:22:05 PM")
                                                                : QStringLiteral("14:22:05");
}

QString PlainSpaces(QString text)
{
    // Locale data may put a narrow no-break or a no-break space before PM; both become plain
    // spaces so that the texts compare equal.
    text.replace(QChar(0x202F), QLatin1Char(' '));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

} // namespace

TEST_F(MeasurementLists, LongTimeOfTheLocaleInTheListAndTheTransferFile)
{
    // 14:22:05 is 51725 seconds, about 0.59867 of a day. Day 45000 is 15 March 2023, counted from
    // 30 December 1899.
    const double at = 45000 + (14 * 3600 + 22 * 60 + 5) / 86400.0;
    MeasurementRecord spectrum = Spectrum(at, {1, 2});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, spectrum)));
    MeasurementList list;
    ASSERT_TRUE(FillMeasurementList(db, direction, 3, false, true, list));
    ASSERT_EQ(list.Items.size(), 1);
    const QString day = QLocale::system().toString(QDate(2023, 3, 15), QLocale::ShortFormat);
    EXPECT_EQ(PlainSpaces(list.Items[0].Text), day + QLatin1Char('-') + ExpectedLongTime());

    const QString file = TestScratchFolder(QStringLiteral("longtime")) + QStringLiteral("/times.tr3");
    ASSERT_TRUE(CreateExportDatabase(file));
    MeasurementRecord r = Spectrum(at, {1, 2});
    ASSERT_TRUE(IsWritten(ExportMeasurementToFile(file, r)));
    // Refills the list used above, which must drop its old entry for the size to be 1. Here a
    // space joins day and time, where the measurement list uses a hyphen.
    ASSERT_TRUE(FillTransferFileList(file, list));
    ASSERT_EQ(list.Items.size(), 1);
    EXPECT_EQ(PlainSpaces(list.Items[0].Text), day + QLatin1Char(' ') + ExpectedLongTime());
}
