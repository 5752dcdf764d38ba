/*
 * Checks opening a transfer file and importing it into the measurement database, first through the
 * functions and then through the window. BriselFile builds small SQLite files with Make and runs
 * them through open and import with Import; BriselFileWindow sets the chosen path, clicks the
 * buttons and reads what the replaced dialogs collected. Imports within one test go into the same
 * database, so later row counts build on earlier ones. The window tests also share the global
 * CurrentDatabase, which SetUp opens and TearDown closes.
 */
#include "common/bytecodec.h"
#include "database/connection.h"
#include "instruments/brisel/briselfile.h"
#include "instruments/brisel/briselrecords.h"
#include "instruments/brisel/ui/frmJXFileTransfer.h"
#include "briseltransferfile.h"
#include "simulatedbrisel.h"
#include "focuswalk.h"
#include "database/currentdatabase.h"
#include "testfolder.h"
#include "tests/database/measurement_fixture.h"

#include "common/drawing.h"
#include "common/types.h"
#include "common/ui/picturebox.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Seconds counted from 1980-01-01 00:00:00, as the meter's clock counts them: this one is
// 2026-12-18 06:30:15.
constexpr qint32 kTime = 1482042615;

QByteArray Record(qint32 direction, qint32 time)
{
    return SimulatedBrisel::VibrationRecord(direction, time, 4097);
}

// A header of 20 bytes (1 + 1 + 4 + 4 + 2 + 4 + 4) and 400 values of 2 bytes give 820, which is
// Row's default LengthS. The rest of the 4097 bytes stays zero.
QByteArray SpectrumRecord(qint32 direction, qint32 time)
{
    QByteArray bytes(4097, '\0');
    // The Put functions write at this shared cursor, so it has to go back to 0 or the record would
    // start where earlier writing ended.
    BufferCursor = 0;
    PutByte(1, bytes);
    PutByte(0x1a, bytes);
    PutInt32(direction, bytes);
    PutInt32(time, bytes);
    PutInt16(400, bytes);
    PutSingle(1000, bytes);
    PutSingle(0.5f, bytes);
    for (int k = 0; k < 400; ++k)
        PutInt16(qint16(k), bytes);
    return bytes;
}

// Transfer files in their SQLite form, made by the test.
class BriselFile : public MeasurementDb
{
protected:
    // LengthM and LengthS are the lengths the row claims; BlobM is how many bytes of the
    // measurement blob are really stored. A BlobM below LengthM makes a short row. The spectrum
    // blob is stored whole.
    struct Row
    {
        qint32 Direction;
        qint32 Time;
        int LengthM = 114;
        int LengthS = 820;
        int BlobM = 4097;
    };

    // Writes a transfer file and returns its path. A negative measured stands for the number of
    // rows, and withInfo = false leaves InfoDB without its row. The defaults describe a file that
    // opens.
    QString Make(const QString &name, const QList<Row> &rows, int fileType = 1, int measured = -1,
                 bool withInfo = true, const QString &serial = QStringLiteral("000123"))
    {
        const QString file = TestScratchFolder(QStringLiteral("jxr")) + QLatin1Char('/') + name;
        DbConnection out;
        EXPECT_TRUE(out.OpenSqlite(file, DbOpenMode::CreateNew));
        EXPECT_TRUE(CreateBriselTransferTables(out)) << out.LastError().description.toStdString();
        if (withInfo) {
            // The route name and the version are stored with blanks around them, so the labels
            // checked later also show that these are trimmed. The 7 is read back as DataBaseID.
            EXPECT_TRUE(out.Execute(QStringLiteral("INSERT INTO InfoDB VALUES (46000.5, ?, 1, 7, ' Weekly ', 12, ?, ?, "
                                                   "0, 0, ?, ' 2.14 ')"),
                                    {fileType, measured < 0 ? rows.size() : measured, rows.size(), serial}));
        }
        for (const Row &r : rows) {
            EXPECT_TRUE(out.Execute(QStringLiteral("INSERT INTO Data VALUES (1, 60, 21, 0, ?, 1, ?, 60, 37, 0, ?, 1, ?)"),
                                    {r.LengthM, Record(r.Direction, r.Time).left(r.BlobM), r.LengthS,
                                     SpectrumRecord(r.Direction, r.Time)}));
        }
        out.Close();
        return file;
    }

    QByteArray Hash(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Opens the file, imports it into the fixture's database and leaves its header in info, which
    // BriselFileReport needs afterwards. The hash is taken after opening, so the comparison covers
    // the import itself.
    BriselFileImport Import(const QString &path, std::function<bool()> abort = {})
    {
        BriselTransferFile file;
        QString message;
        EXPECT_EQ(OpenTransferFile(path, file, message), BriselFileOpen::Opened) << message.toStdString();
        BriselRecordStore store(db, 46001.0);
        const QByteArray before = Hash(path);
        BriselFileImport import = ImportTransferFile(file, store, abort, {});
        EXPECT_EQ(Hash(path), before) << "the file is never written";
        info = file.Info;
        return import;
    }

    BriselFileInfo info;
};

TEST_F(BriselFile, OpeningChecksTheFile)
{
    QFile text(TestScratchFolder(QStringLiteral("jxr")) + QStringLiteral("/notes.jxr"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is no transfer file");
    text.close();

    struct Case
    {
        const char *Name;
        QString Path;
        BriselFileOpen Result;
        const char *Message;
    };
    // The second file differs from the first in FileType alone and gets a result of its own, while
    // a missing InfoDB row gives the same result and message as a file that is no database.
    const Case cases[] = {
        {"a transfer file", Make(QStringLiteral("good.jxr"), {{direction, kTime}}), BriselFileOpen::Opened, ""},
        {"FileType 2", Make(QStringLiteral("type2.jxr"), {{direction, kTime}}, 2), BriselFileOpen::NotRecognized,
         " is not recognized!"},
        {"empty InfoDB", Make(QStringLiteral("empty.jxr"), {}, 1, -1, false), BriselFileOpen::CannotOpen,
         "Unable to open the transfer file: "},
        {"no file at all", text.fileName(), BriselFileOpen::CannotOpen, "Unable to open the transfer file: "},
    };
    for (const Case &c : cases) {
        BriselTransferFile file;
        QString message;
        EXPECT_EQ(OpenTransferFile(c.Path, file, message), c.Result) << c.Name;
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.Message))) << c.Name << message.toStdString();
        if (c.Result != BriselFileOpen::Opened) {
            EXPECT_TRUE(message.contains(c.Path)) << c.Name;
            continue;
        }
        EXPECT_EQ(file.Info.DataBaseID, 7);
        const QStringList labels = UpdateLabels(file.Info);
        EXPECT_EQ(labels.at(0), QStringLiteral("Serial: 123"));
        EXPECT_EQ(labels.at(1), QStringLiteral("Firmvare: 2.14"));
        EXPECT_EQ(labels.at(3), QStringLiteral("Records: 12/1"));
        EXPECT_EQ(labels.at(4), QStringLiteral("ROUTE: Weekly"));
    }
}

TEST_F(BriselFile, ImportsCompleteIncompleteAndAborted)
{
    // Complete: both measurements and their spectra.
    BriselFileImport import = Import(Make(QStringLiteral("complete.jxr"), {{direction, kTime}, {other, kTime}}));
    EXPECT_TRUE(import.Read);
    EXPECT_EQ(import.Measurements, 2);
    EXPECT_EQ(import.Stored, 2);
    EXPECT_EQ(import.Spectra, 2);
    EXPECT_TRUE(BriselFileReport(info, import, 1).contains(QStringLiteral("Route successfully unloaded!")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE NoLines = 400")), 2);

    // Incomplete: a row whose blob is shorter than its length is skipped,
    // counted and named; a measurement of a direction the database does not
    // hold is passed over without a word.
    Row shortRow{direction, kTime + 60};
    // 50 bytes are stored while LengthM still says 114.
    shortRow.BlobM = 50;
    import = Import(Make(QStringLiteral("incomplete.jxr"), {shortRow, {99999, kTime}}));
    EXPECT_EQ(import.ShortRows, 1);
    EXPECT_EQ(import.Stored, 0);
    EXPECT_EQ(import.PassedOver, 1);
    const QString report = BriselFileReport(info, import, 1);
    EXPECT_TRUE(report.contains(QStringLiteral("Route transfered with error!"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Not transfered measurements: 1"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Row 1: "))) << report.toStdString();
    // Rows are numbered from 1 in the order of the file. Row 2 is the one with the unknown
    // direction, which shows up in PassedOver but not in the report.
    EXPECT_FALSE(report.contains(QStringLiteral("Row 2: "))) << report.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 2);

    // Aborted after the first row: no spectrum pass.
    import = Import(Make(QStringLiteral("aborted.jxr"), {{direction, kTime + 120}, {other, kTime + 120}}),
                    [] { return true; });
    EXPECT_TRUE(import.Aborted);
    // The callback says yes at once, yet one row is stored: the first row does not wait for its
    // answer.
    EXPECT_EQ(import.Stored, 1);
    EXPECT_EQ(import.Spectra, 0);
    EXPECT_TRUE(BriselFileReport(info, import, 1).contains(QStringLiteral("Route transferring aborted by the user!")));
}

} // namespace

namespace {

// The window on the fixture's database (register 7, as the files say).
class BriselFileWindow : public BriselFile
{
protected:
    // The database is opened before the window is built on it. The dialogs are replaced by lambdas
    // that collect their text, so no modal box can hold up the test, and a question is answered
    // No.
    void SetUp() override
    {
        BriselFile::SetUp();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        CurrentDatabase.RegisterID = 7;
        window = std::make_unique<frmJXFileTransfer>();
        window->ChooseTransferFile = [this] { return chosen; };
        window->Services.ShowError = [this](const QString &text) { errors << text; };
        window->Services.AskYesNo = [this](const QString &text) {
            questions << text;
            return false;
        };
        window->ShowReport = [this](const QString &text) { reports << text; };
        window->Services.PrintTransferReport = {};
        // Emptied first and then given its one step; the other way round the step would be lost.
        window->Services.Closing = {};
        window->Services.Closing.MarkAlarmStatusStale = [this] { ++stale; };
    }
    void TearDown() override
    {
        window.reset();
        CurrentDatabase.Connection->Close();
        BriselFile::TearDown();
    }

    std::unique_ptr<frmJXFileTransfer> window;
    QString chosen;
    QStringList errors, questions, reports;
    int stale = 0;
};

TEST_F(BriselFileWindow, OpensImportsAndRefusesWhatIsNoTransferFile)
{
    chosen = Make(QStringLiteral("type2.jxr"), {{direction, kTime}}, 2);
    window->Command1->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral(" is not recognized!")));
    EXPECT_EQ(window->txtFileName->text(), QStringLiteral("(no file)"));
    EXPECT_FALSE(window->cmdUnLoad->isEnabled());

    chosen = Make(QStringLiteral("good.jxr"), {{direction, kTime}});
    window->Command1->click();
    EXPECT_TRUE(window->cmdUnLoad->isEnabled());
    EXPECT_EQ(window->lblRouteName->text(), QStringLiteral("ROUTE: Weekly"));
    window->cmdUnLoad->click();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.at(0).contains(QStringLiteral("Route successfully unloaded!"))) << reports.at(0).toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 1);

    // A file of another database, answered No: nothing imported.
    CurrentDatabase.RegisterID = 8;
    window->cmdUnLoad->click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(reports.size(), 1);

    // Closing is put off while an import runs; afterwards the alarm steps run.
    window->Busy = true;
    // While Busy is set this close asks for an abort and the window stays, so the alarm step has
    // not run yet.
    window->close();
    EXPECT_TRUE(window->AbortRequested);
    EXPECT_EQ(stale, 0);
    window->Busy = false;
    window->close();
    EXPECT_EQ(stale, 1);
}

// While a row is stored the bar names the direction of its measurement and of its spectrum.
TEST_F(BriselFileWindow, TheBarNamesTheDirectionOfTheRowBeingStored)
{
    chosen = Make(QStringLiteral("names.jxr"), {{direction, kTime}});
    window->Command1->click();
    std::vector<QImage> bars;
    // A timer of 0 ms fires whenever the event loop runs, so it sees the bar at the moments the
    // import lets events through.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A picture is added when it differs from the last one kept. It is copied, so later
        // painting on the bar cannot change it.
        if (bars.empty() || bars.back() != window->picProg1->image())
            bars.push_back(window->picProg1->image().copy());
    });
    watch.start(0);
    window->cmdUnLoad->click();
    watch.stop();
    ASSERT_EQ(reports.size(), 1);
    // One row makes two steps, the measurement and then its spectrum, so the bar stands at 1/2 and
    // at 2/2.
    for (float fraction : {0.5f, 1.0f}) {
        PictureBox expected;
        expected.resize(window->picProg1->size());
        if (auto canvas = expected.canvas())
            DrawProgressBar(*canvas, fraction, QStringLiteral("Plant A\\Pump 1\\Motor DE\\H"), RGB(0, 0, 192), 0);
        ASSERT_FALSE(expected.image().isNull());
        EXPECT_NE(std::find(bars.begin(), bars.end(), expected.image()), bars.end()) << fraction;
    }
}

// The serial label shows the number the file's serial text begins with.
TEST_F(BriselFileWindow, TheSerialLabelShowsTheNumberTheSerialBeginsWith)
{
    // Blanks are skipped even between digits, and reading stops at the first character that cannot
    // continue the number: "1 2.5 0A" is read as 12.50 and shown as 12.5. Text that does not begin
    // with a number gives 0, and a million is shown in full digits.
    const struct
    {
        const char *stored, *shown;
    } cases[] = {{"000123", "123"}, {" 12 345 ", "12345"}, {"+77", "77"},  {"12.5", "12.5"},
                 {"-0042x9", "-42"}, {"1 2.5 0A", "12.5"}, {"7.", "7"},   {"SN100", "0"},
                 {"", "0"},          {"+.", "0"},          {"1000000", "1000000"}};
    // Numbers the files, because Make creates each one anew and needs a name not yet taken.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        chosen = Make(QStringLiteral("serial%1.jxr").arg(++n), {{direction, kTime}}, 1, -1, true,
                      QString::fromLatin1(c.stored));
        window->Command1->click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(window->lblSerialNo->text(), QStringLiteral("Serial: ") + QString::fromLatin1(c.shown));
    }
}

} // namespace

TEST_F(BriselFileWindow, TheAbortKeysActWhicheverControlHasTheFocus)
{
    // Also a key the control uses itself (a letter or an arrow in the lists).
    ExpectFlagSetAndClearedByKeys(window.get(), window->AbortRequested, Qt::Key_Escape, {Qt::Key_A, Qt::Key_Down}, 2u);
    EXPECT_TRUE(window->isVisible()); // Escape never closes it
}
