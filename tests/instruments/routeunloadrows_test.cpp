// The rows, notes and counts a measured route file leaves, unloaded through
// the K9 and the K8 route-file windows. The files are built here from the
// record layout: header mark at 160, record count at 148, check values at
// 508; each record 512 bytes at 512 x its number.
#include "common/bytecodec.h"
#include "database/currentdatabase.h"
#include "database/maintenance.h"
#include "database/routestore.h"
#include "instruments/k8/route/ui/frmVADIZO8TransferFile.h"
#include "instruments/k9/routeunloadstate.h"
#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"
#include "instruments/k9/ui/frmVOVIZE9TransferFile.h"
#include "databasecontent.h"
#include "fulldisk.h"
#include "k9routefixture.h"
#include "windowfakes.h"

#include <QCheckBox>
#include <QLabel>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// One record of a measured route file.
struct RouteunloadRecord
{
    quint8 Kind = 0; // 0 direction, 1 temperature, 2 speed, 3 manual entry, 4 process
    // Direction reaches the file for kind 0 alone; the other kinds write Point a second time in
    // its place, at offset 168.
    qint32 Machine = 0, Point = 0, Direction = 0;
    double MeasDate = 0;
    float Value = 0;
    quint8 Unit = 1;        // mm/s; temperature 7 °C
    bool TimeSignal = false, Envelope = false;
    std::vector<float> Spectrum, Samples, Lines; // empty: no block
    bool DamagedSpectrum = false;                // its check value off by one
};

void RouteunloadPut32(QByteArray &b, qsizetype at, qint32 v)
{
    qToLittleEndian<qint32>(v, b.data() + at);
}

void RouteunloadPutSingle(QByteArray &b, qsizetype at, float v)
{
    qToLittleEndian<float>(v, b.data() + at);
}

// Cuts the text at `characters` and writes no terminator; a shorter text relies on the zero bytes
// already there. The database name may take 32 two-byte characters from offset 16, so at its
// longest it ends at 80, just where the route ID begins.
void RouteunloadPutText(QByteArray &b, qsizetype at, const QString &text, int characters)
{
    for (int i = 0; i < characters && i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), b.data() + at + 2 * i);
}

// Appends a block of singles and its check value; points the record's pair at `pair` to it.
void RouteunloadBlock(QByteArray &file, qsizetype record, int pair, const std::vector<float> &values, bool damaged)
{
    // The record's pair stays 0, 0, which is how a record without this block looks in the file.
    if (values.empty())
        return;
    const qsizetype at = file.size();
    file.append(QByteArray(qsizetype(4 * values.size() + 4), '\0'));
    for (size_t k = 0; k < values.size(); ++k)
        RouteunloadPutSingle(file, at + qsizetype(4 * k), values[k]);
    const qsizetype end = at + qsizetype(4 * values.size());
    // The check value covers the values and not itself: 800 singles give 3200 bytes, the check
    // value follows at at + 3200, and the length stored in the pair is 3204. Damage adds one to
    // the check value and leaves the values as they are, so this mismatch is all that tells the
    // block from a sound one.
    RouteunloadPut32(file, end, RangeCrc16(file, qint32(at), qint32(end)) + (damaged ? 1 : 0));
    RouteunloadPut32(file, record + pair, qint32(at));
    RouteunloadPut32(file, record + pair + 4, qint32(4 * values.size() + 4));
}

QByteArray RouteunloadFileOf(const std::vector<RouteunloadRecord> &records)
{
    const qint32 count = qint32(records.size());
    // Slot 0 is the header, so records are numbered from 1 and one record makes 1024 bytes before
    // any block is added.
    QByteArray file(512 * (count + 1), '\0');
    RouteunloadPut32(file, 4, 3);                                     // version
    RouteunloadPut32(file, 12, 77);                                   // DatabaseID
    RouteunloadPutText(file, 16, QStringLiteral("Test database"), 32); // database name
    RouteunloadPut32(file, 80, 1);                                    // route ID
    RouteunloadPutText(file, 84, QStringLiteral("Morning round"), 32);
    RouteunloadPut32(file, 148, count);
    RouteunloadPut32(file, 160, qint32(0x76E31947));
    file[164] = 1; // measured
    for (qint32 i = 1; i <= count; ++i) {
        const RouteunloadRecord &r = records[size_t(i - 1)];
        const qsizetype at = 512 * qsizetype(i);
        RouteunloadPut32(file, at, i);
        RouteunloadPut32(file, at + 64, r.Machine);
        RouteunloadPut32(file, at + 124, r.Point);
        RouteunloadPut32(file, at + 168, r.Kind == 0 ? r.Direction : r.Point);
        file[at + 216] = char(r.Kind);
        file[at + 218] = r.Envelope ? 1 : 0;
        file[at + 219] = r.TimeSignal ? 1 : 0;
        file[at + 220] = char(r.Unit);
        RouteunloadPut32(file, at + 284, DateToSeconds(r.MeasDate));
        RouteunloadPutSingle(file, at + 288, r.Value);
        RouteunloadPutSingle(file, at + 292, -1);
        file[at + 300] = 1;
        RouteunloadPutSingle(file, at + 352, -1);
        RouteunloadPutSingle(file, at + 392, 0.5f);
        RouteunloadPutSingle(file, at + 396, 2.5f);
    }
    // Blocks go in with a second pass, behind the last fixed record, so that record i stays at 512
    // * i. With one record and an 800-line spectrum, the block starts at 1024 and the file ends at
    // 4228.
    for (qint32 i = 1; i <= count; ++i) {
        const RouteunloadRecord &r = records[size_t(i - 1)];
        const qsizetype at = 512 * qsizetype(i);
        RouteunloadBlock(file, at, 328, r.Spectrum, r.DamagedSpectrum);
        RouteunloadBlock(file, at, 336, r.Samples, false);
        RouteunloadBlock(file, at, 344, r.Lines, false);
        // Comes after the blocks, because their offset and length pairs at 328 to 351 lie inside
        // the 508 bytes this check value covers. The blocks themselves lie outside it, so a
        // damaged spectrum leaves the record's own check value right.
        RouteunloadPut32(file, at + 508, RangeCrc16(file, qint32(at), qint32(at + 508)));
    }
    // The size is known once the blocks are appended, and it lies in the range of the header's
    // check value, so that one is written last.
    RouteunloadPut32(file, 0, qint32(file.size()));
    RouteunloadPut32(file, 508, RangeCrc16(file, 0, 508));
    return file;
}

// 800 lines (line-count code 0 at 232/234 of the record) of a ramp.
std::vector<float> RouteunloadRamp(size_t n, float scale)
{
    std::vector<float> v(n);
    for (size_t k = 0; k < n; ++k)
        v[k] = scale * float(1 + k % 13);
    return v;
}

enum class RouteunloadCollector { K9, K8 };

class RouteUnloadRows : public K9RouteDb, public ::testing::WithParamInterface<RouteunloadCollector>
{
protected:
    void SetUp() override
    {
        // SQLite ties a connection to its VFS when it opens, so this has to precede the opening of
        // the databases.
        InstallFullDiskVfs();
        K9RouteDb::SetUp();
        OpenProgramDatabase();
        folder = TestScratchFolder(QStringLiteral("unload"));
        // These counts are global and would carry over from the test before; TearDown clears them
        // again for the next.
        RouteUnloadStatistics = {};
    }
    void TearDown() override
    {
        CloseProgramDatabase();
        RouteUnloadStatistics = {};
        K9RouteDb::TearDown();
    }

    // Unloads `records` through the route-file window of the collector, as
    // the user does with "From file".
    void Unload(const std::vector<RouteunloadRecord> &records)
    {
        const bool k8 = GetParam() == RouteunloadCollector::K8;
        const QString file = folder + QStringLiteral("/MEASURED%1.%2").arg(++files).arg(k8 ? QStringLiteral("K8R") : QStringLiteral("QMR"));
        ASSERT_TRUE(RouteTestWriteAll(file, RouteunloadFileOf(records)));
        std::unique_ptr<frmVOVIZE9TransferFile> w;
        if (k8)
            w = std::make_unique<frmVADIZO8TransferFile>();
        else
            w = std::make_unique<frmVOVIZE9TransferFile>();
        // The unique_ptr owns the window; if close() deleted it too, it would be destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Dialogs = &dialogs;
        w->AskYesNo = [](const QString &) { return true; };
        w->ShowMessage = [this](const QString &m) { messages << m; };
        w->ShowReport = [this](const QString &r) { messages << r; };
        // Stands in for the information window. The problem list is replaced on each call while
        // messages pile up, so a test with several unloads has to clear the messages itself.
        w->ShowUnloadInformation = [this](const QStringList &p) {
            problems = p;
            // The information window as the program fills it.
            frmVOVIZE9ShowMess shown;
            shown.Load(p);
            totalShown = shown.txtTotalRecord->text();
            // `shown` is not put on screen, so isVisible() would be false for the label in any
            // case; isVisibleTo() tells whether it would appear along with its window.
            noticeShown = shown.Label4->isVisibleTo(&shown) ? shown.Label4->text() : QString();
            ++windowsShown;
        };
        w->Alarms.UpdateAlarmsStatus = [] { return true; };
        w->Alarms.StoreAlarmStatus = [] {};
        w->Alarms.MarkAlarmStatusStale = [] {};
        w->Alarms.RefreshAlarmStatusBand = [] {};
        w->Load();
        // Captures the path by value, since `dialogs` outlives this call, and is set before the
        // click that asks for a file.
        dialogs.Answer = [file](const FileDialogRequest &) { return file; };
        w->cmdUnLoad_Click();
        w->close();
    }

    // Notes are looked up under the whole day, so the time is cut off: 46010.375 looks for 46010.
    qint64 NotesOn(double date)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM NotePad WHERE MachineID = ? AND NoteDate = ?"),
                     {machine, std::floor(date)});
    }

    RouteunloadRecord Vibration(double date)
    {
        RouteunloadRecord r;
        r.Machine = machine, r.Point = point, r.Direction = direction, r.MeasDate = date, r.Value = 2.5f;
        r.Spectrum = RouteunloadRamp(800, 0.1f);
        return r;
    }

    QString folder;
    int files = 0;
    FakeDialogs dialogs;
    QStringList messages, problems;
    QString totalShown, noticeShown; // of the information window, when it was shown
    int windowsShown = 0;
};

TEST_P(RouteUnloadRows, APointValueGivesItsMachineADayNoteExceptASpeed)
{
    const struct
    {
        quint8 kind;
        qint32 point;
        bool note;
    } cases[] = {{1, temperature, true}, {2, speed, false}, {3, manual, true}, {4, process, true}};
    double date = 46010.375;
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        // Moving on a day before each case keeps the note of one kind from being counted for the
        // next: the speed has day 46012 to itself and must find no note there.
        date += 1;
        RouteunloadRecord r;
        r.Kind = c.kind, r.Machine = machine, r.Point = c.point, r.MeasDate = date, r.Value = 1480;
        r.Unit = c.kind == 1 ? 7 : 0;
        Unload({r});
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID = ? AND MEValue = 1480"),
                        {c.point}),
                  1);
        EXPECT_EQ(RouteUnloadStatistics.TransferredTotal(), 1);
        EXPECT_EQ(NotesOn(date), c.note ? 1 : 0);
    }
}

TEST_P(RouteUnloadRows, ARecordWhoseSpectrumIsStoredCountsNoErrorForItsDamagedBlock)
{
    RouteunloadRecord stored = Vibration(46010.375);
    Unload({stored});
    ASSERT_EQ(RouteUnloadStatistics.Spectrum.Transferred, 1);
    const qint64 rows = Count(QStringLiteral("SELECT COUNT(*) FROM Data"));

    // The same measurement unloaded again, its spectrum block damaged now;
    // and a new one whose block is damaged.
    stored.DamagedSpectrum = true;
    // A day later than the stored one, so it counts as new and its damaged block does come out as
    // an error: 1, 0, 1.
    RouteunloadRecord fresh = Vibration(46011.375);
    fresh.DamagedSpectrum = true;
    Unload({stored});
    // One spectrum seen, none transferred, no error: the measurement is already stored, and that
    // outweighs the damaged block.
    EXPECT_EQ((std::vector<qint32>{RouteUnloadStatistics.Spectrum.Total, RouteUnloadStatistics.Spectrum.Transferred,
                                   RouteUnloadStatistics.Spectrum.Errors}),
              (std::vector<qint32>{1, 0, 0}));
    Unload({fresh});
    EXPECT_EQ((std::vector<qint32>{RouteUnloadStatistics.Spectrum.Total, RouteUnloadStatistics.Spectrum.Transferred,
                                   RouteUnloadStatistics.Spectrum.Errors}),
              (std::vector<qint32>{1, 0, 1}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), rows);
}

TEST_P(RouteUnloadRows, RowsOfARouteFileNameTheirPointAndKeepTheirDayNote)
{
    RouteunloadRecord r = Vibration(46010.375);
    r.TimeSignal = r.Envelope = true;
    r.Samples = RouteunloadRamp(256, 0.01f);
    r.Lines = RouteunloadRamp(400, 0.02f);
    Unload({r});
    ASSERT_EQ(RouteUnloadStatistics.TransferredTotal(), 3) << problems.join(QLatin1Char('\n')).toStdString();
    for (const char *table : {"Data", "TimeSignalData", "EnvelopeData"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DirectionID = ? AND PointID = ?")
                            .arg(QLatin1String(table)),
                        {direction, point}),
                  1);
    }
    // The maintenance's deletion by number, notes included, keeps the note
    // of their day.
    ASSERT_EQ(NotesOn(46010.375), 1);
    // The note was counted just before, so a failure below points to the deletion and not to the
    // unload.
    ASSERT_TRUE(DeleteByNumber(*CurrentDatabase.Connection, 30, true).Done);
    EXPECT_EQ(NotesOn(46010.375), 1);
}

// The unload of a file onto a full disk stores nothing at all: not its
// values, not its machine's day notes, not the records before the failure;
// also where the disk has room again once the engine has given the failed
// transaction's journal back.
TEST_P(RouteUnloadRows, AnUnloadOntoAFullDiskStoresNothing)
{
    std::vector<RouteunloadRecord> records;
    RouteunloadRecord value;
    // A temperature comes first and makes both a value and a day note, so a partial unload would
    // leave something behind even when the first spectrum fails.
    value.Kind = 1, value.Machine = machine, value.Point = temperature, value.MeasDate = 46010.3, value.Value = 40;
    value.Unit = 7;
    records.push_back(value);
    for (int i = 0; i < 6; ++i)
        records.push_back(Vibration(46010.375 + i));
    const QString before = DatabaseContent(db);
    // Called after each unload. It clears what was told at the end, so each round is judged by its
    // own messages and the text of an earlier round can't satisfy a later one.
    auto unloadedNothing = [&] {
        EXPECT_EQ(DatabaseContent(db), before);
        const QString told = problems.join(QLatin1Char('\n')) + messages.join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains(QStringLiteral("disk is full"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("no transaction is active"))) << told.toStdString();
        EXPECT_EQ(RouteUnloadStatistics.TransferredTotal(), 0);
        // The information window counts the file's records and says the
        // unload failed, not that nothing was left to transfer.
        EXPECT_EQ(RouteUnloadStatistics.TotalRecords, int(records.size()));
        // The window may not have opened in this round; the check of windowsShown at the end keeps
        // these expectations from being skipped unnoticed in all of them.
        if (!totalShown.isEmpty()) {
            EXPECT_EQ(totalShown, QString::number(records.size()));
            EXPECT_TRUE(noticeShown.contains(QStringLiteral("failed"))) << noticeShown.toStdString();
            EXPECT_FALSE(noticeShown.contains(QStringLiteral("untransferred"))) << noticeShown.toStdString();
        }
        problems.clear();
        messages.clear();
        totalShown.clear();
        noticeShown.clear();
    };
    // Different amounts of room let the failure fall at different points of the unload, from the
    // first write on.
    for (qint64 freeBytes : {qint64(0), qint64(9000), qint64(20000)}) {
        SCOPED_TRACE(freeBytes);
        DiskFull disk(freeBytes);
        Unload(records);
        EXPECT_GT(disk.Refused(), 0);
        unloadedNothing();
    }
    // The file may grow by two pages.
    DbConnection &program = *CurrentDatabase.Connection;
    const auto pages = program.SelectValue(QStringLiteral("PRAGMA page_count"));
    ASSERT_TRUE(pages);
    // SQLite then reports a full database although the disk has room: with 100 pages now, the
    // limit is 102. The limit belongs to a connection, so it is set on the program's own.
    ASSERT_TRUE(program.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages->toLongLong() + 2)));
    Unload(records);
    unloadedNothing();
    EXPECT_GT(windowsShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Collectors, RouteUnloadRows, ::testing::Values(RouteunloadCollector::K9, RouteunloadCollector::K8),
                         [](const ::testing::TestParamInfo<RouteunloadCollector> &info) {
                             return info.param == RouteunloadCollector::K9 ? std::string("K9") : std::string("K8");
                         });

} // namespace
