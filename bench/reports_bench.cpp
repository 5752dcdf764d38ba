// Speed of the report windows' work, each beside the bare work it rests on:
// - the unmeasured machines search over 1,000 machines against the same
//   grouped query run with plain SQLite calls;
// - a total value report of 50 machines against the same tables built with
//   bare QTextCursor calls;
// - the total value report of the window (each machine's section read as
//   its window reads it) of 50 and of 500 machines of plants of 82
//   demonstration machines (about 7 directions each, 12 monthly spectra of
//   100 lines and envelope spectra a direction, the day notes), built and
//   written as PDF, against the plain reads of the same rows (prepared SQLite
//   statements) plus the same texts as bare QTextDocument tables, built and
//   printed to a bare QPdfWriter;
// - a transfer report of 500 entries against the 500 entry prints alone.
// It prints the best of five runs (two at 500 machines) and the ratios; it
// asserts nothing.

#include "benchdatabase.h"
#include "benchtiming.h"

#include "common/capabilities.h"
#include "database/reportqueries.h"
#include "reports/reportdocument.h"
#include "reports/severaltotalreport.h"
#include "reports/transferreport.h"
#include "reports/ui/frmreporttotal.h"
#include "database/currentdatabase.h"
#include "bench/benchplain.h"

#include <QApplication>
#include <QCheckBox>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kMachines = 1000;
constexpr int kBatch = 500;
constexpr double kTransDate = 46000.5;

// 1,000 machines of 20 plants, two points of two directions each, five
// spectra a direction; the first 500 spectra form one transfer batch.
bool Generate(const QString &path)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db) || !db.BeginTransaction())
        return false;
    int spectra = 0;
    for (int p = 0; p < 20; ++p) {
        QVariant plant;
        db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant %1").arg(p)}}, &plant);
        for (int m = 0; m < kMachines / 20; ++m) {
            QVariant machine;
            db.Insert(QStringLiteral("Machine"),
                      {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Machine %1").arg(m)}},
                      &machine);
            for (int pt = 0; pt < 2; ++pt) {
                QVariant point;
                db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                    {QStringLiteral("Name"), QStringLiteral("P%1").arg(pt)}},
                          &point);
                for (int d = 0; d < 2; ++d) {
                    QVariant direction;
                    db.Insert(QStringLiteral("Direction"),
                              {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QStringLiteral("D%1").arg(d)}},
                              &direction);
                    for (int s = 0; s < 5; ++s, ++spectra)
                        db.Insert(QStringLiteral("Data"),
                                  {{QStringLiteral("DirectionID"), direction},
                                   {QStringLiteral("MeasDate"), 45000.0 + (m * 7 + s * 31) % 900},
                                   {QStringLiteral("TransDate"), spectra < kBatch ? kTransDate : 45000.0 + s},
                                   {QStringLiteral("FlagByte"), 0}});
                }
            }
        }
    }
    return db.Commit() && FinishBenchDatabase(db, path);
}

// Plants of 82 demonstration machines, monthly spectra of 100 lines with
// their envelope spectra over a year, for the window's total value reports.
constexpr int kTotalPlants = 7;
constexpr int kTotalMachinesPerPlant = 82;

bool GenerateTotal(const QString &path)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    if (!FillBenchDatabase(db, BenchDemoOptions(kTotalPlants, kTotalMachinesPerPlant, 12, 100, true)))
        return false;
    return FinishBenchDatabase(db, path);
}

constexpr char kGroupedQuery[] =
    "SELECT Plant.PlantID, Machine.MachineID, Machine.Name, Plant.Name, N.Newest FROM Plant INNER JOIN Machine ON "
    "Plant.PlantID = Machine.PlantID LEFT JOIN (SELECT Point.MachineID AS MID, Max(Data.MeasDate) AS Newest FROM "
    "(Point INNER JOIN Direction ON Point.PointID = Direction.PointID) INNER JOIN Data ON Direction.DirectionID = "
    "Data.DirectionID GROUP BY Point.MachineID) N ON N.MID = Machine.MachineID WHERE (N.Newest IS NULL OR N.Newest "
    "<= ?) ORDER BY Plant.TreeOrder, Plant.PlantID, Machine.TreeOrder, Machine.MachineID";

int BareGroupedQuery(sqlite3 *plain, double day)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(plain, kGroupedQuery, -1, &st, nullptr);
    sqlite3_bind_double(st, 1, day);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Read what the search reads of each row.
        sqlite3_column_int(st, 0);
        sqlite3_column_int(st, 1);
        sqlite3_column_text(st, 2);
        sqlite3_column_text(st, 3);
        sqlite3_column_double(st, 4);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

TotalReportSection Section(int machine)
{
    TotalReportSection s;
    s.PlantName = QStringLiteral("Plant");
    s.MachineName = QStringLiteral("Machine %1").arg(machine);
    s.Description = QStringLiteral("Pump of the cooling water");
    for (int r = 0; r < 12; ++r)
        s.Rows << TotalValueReportRow{QStringLiteral("Point %1/H").arg(r / 3),
                                      {QStringLiteral("1/1/2025"), QStringLiteral("2.345"), QStringLiteral("mm/s RMS"),
                                       QStringLiteral("4.50"), QStringLiteral("7.10")},
                                      QString()};
    s.NotesRtf = QByteArray("{\\rtf1\\ansi Bearing noise on the drive end.\\par}");
    return s;
}

// The same tables as bare cursor calls: a heading line and a 7-column table a machine.
void BareTables(int machines)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    for (int m = 0; m < machines; ++m) {
        const TotalReportSection s = Section(m);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Machine: ") + s.PlantName + QLatin1Char('/') + s.MachineName);
        cursor.insertBlock();
        cursor.insertText(*s.Description);
        QTextTable *table = cursor.insertTable(int(s.Rows.size()) + 1, 7);
        for (int r = 0; r < s.Rows.size(); ++r)
            for (int c = 0; c < 7; ++c)
                table->cellAt(r + 1, c).firstCursorPosition().insertText(c < 2 ? s.Rows[r].Text
                                                                               : s.Rows[r].Cells.value(c - 2));
        cursor.movePosition(QTextCursor::End);
    }
    doc.setPageSize(QSizeF(794, 1123));
    (void)doc.pageCount();
}

// An entry print of fixed cost: the path line and a small value table.
class BlockPrinter : public TransferEntryPrinter
{
public:
    bool LoadEntry(qint32 dataId) override { return m_id = dataId, true; }
    bool PrintEntry(quint8, ReportDocument &control, qint32, const QString &number, QString *) override
    {
        control.Paragraph(QStringLiteral("Plant\\Machine\\Point\\H. ") + number);
        control.StartTable();
        control.AddTable(QStringLiteral("2000|2000|2000"), QStringLiteral("Value|Unit|State"),
                         QStringLiteral("2.345|mm/s|Normal"));
        control.EndTable();
        return true;
    }

private:
    qint32 m_id = 0;
};

// The plain work of a total value report's machine: the rows its section
// shows read with statements prepared once (the machine with its plant, its
// directions, each direction's newest spectrum and envelope spectrum, the
// note of the newest spectrum's day), each value written as text into a
// section of the same shape.
class PlainTotalReads
{
public:
    explicit PlainTotalReads(sqlite3 *db) : m_plain(db)
    {
        m_machine = m_plain.Prepare("SELECT Machine.Note, Machine.Name, Plant.Name FROM Machine LEFT JOIN Plant ON "
                                    "Plant.PlantID = Machine.PlantID WHERE Machine.MachineID = ?");
        m_directions = m_plain.Prepare(
            "SELECT Point.Name, Direction.Name, Direction.DirectionID FROM Point INNER JOIN Direction ON "
            "Point.PointID = Direction.PointID WHERE Point.MachineID = ? ORDER BY Point.TreeOrder, Point.PointID, "
            "Direction.TreeOrder, Direction.DirectionID");
        m_spectrum = m_plain.Prepare("SELECT MeasDate, UnitCode, TotalRMSV, BC FROM Data WHERE DirectionID = ? AND "
                                     "FlagByte = 0 ORDER BY MeasDate DESC LIMIT 1");
        m_envelope = m_plain.Prepare(
            "SELECT MeasDate, TotalRMSA FROM EnvelopeData WHERE DirectionID = ? ORDER BY MeasDate DESC LIMIT 1");
        m_notes = m_plain.Prepare("SELECT Notes FROM NotePad WHERE MachineID = ? AND NoteDate = ?");
    }

    TotalReportSection Section(qint32 machineId)
    {
        TotalReportSection s;
        sqlite3_bind_int(m_machine, 1, machineId);
        if (sqlite3_step(m_machine) == SQLITE_ROW) {
            s.Description = Text(m_machine, 0);
            s.MachineName = Text(m_machine, 1);
            s.PlantName = Text(m_machine, 2);
        }
        sqlite3_reset(m_machine);
        double newest = 0;
        sqlite3_bind_int(m_directions, 1, machineId);
        while (sqlite3_step(m_directions) == SQLITE_ROW) {
            const QString name = Text(m_directions, 0) + QLatin1Char('/') + Text(m_directions, 1);
            const int direction = sqlite3_column_int(m_directions, 2);
            sqlite3_bind_int(m_spectrum, 1, direction);
            if (sqlite3_step(m_spectrum) == SQLITE_ROW) {
                const double date = sqlite3_column_double(m_spectrum, 0);
                if (newest == 0)
                    newest = date;
                const QString day = QString::number(date, 'f', 2);
                s.Rows << TotalValueReportRow{name,
                                              {day, QString::number(sqlite3_column_double(m_spectrum, 2), 'f', 3),
                                               QString::number(sqlite3_column_int(m_spectrum, 1)), QString(), QString()},
                                              QString()};
                s.Rows << TotalValueReportRow{name,
                                              {day, QString::number(sqlite3_column_double(m_spectrum, 3), 'f', 3),
                                               QString(), QString(), QString()},
                                              QString()};
            }
            sqlite3_reset(m_spectrum);
            sqlite3_bind_int(m_envelope, 1, direction);
            if (sqlite3_step(m_envelope) == SQLITE_ROW)
                s.Rows << TotalValueReportRow{name,
                                              {QString::number(sqlite3_column_double(m_envelope, 0), 'f', 2),
                                               QString::number(sqlite3_column_double(m_envelope, 1), 'f', 3),
                                               QString(), QString(), QString()},
                                              QString()};
            sqlite3_reset(m_envelope);
        }
        sqlite3_reset(m_directions);
        sqlite3_bind_int(m_notes, 1, machineId);
        sqlite3_bind_double(m_notes, 2, std::floor(newest));
        if (sqlite3_step(m_notes) == SQLITE_ROW)
            s.NotesRtf = QByteArray(static_cast<const char *>(sqlite3_column_blob(m_notes, 0)),
                                    sqlite3_column_bytes(m_notes, 0));
        sqlite3_reset(m_notes);
        return s;
    }

private:
    static QString Text(sqlite3_stmt *st, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column));
    }

    BenchPlainSqlite m_plain;
    sqlite3_stmt *m_machine, *m_directions, *m_spectrum, *m_envelope, *m_notes;
};

// Sections given as bare tables of a document (a heading line, the
// description and a 7-column table a machine), the document's pages laid out.
void BareDocument(QTextDocument &doc, const QList<TotalReportSection> &sections)
{
    QTextCursor cursor(&doc);
    for (const TotalReportSection &s : sections) {
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Machine: ") + s.PlantName + QLatin1Char('/') + s.MachineName);
        cursor.insertBlock();
        cursor.insertText(s.Description.value_or(QString()));
        QTextTable *table = cursor.insertTable(int(s.Rows.size()) + 1, 7);
        for (int r = 0; r < s.Rows.size(); ++r)
            for (int c = 0; c < 7; ++c)
                table->cellAt(r + 1, c).firstCursorPosition().insertText(c < 2 ? s.Rows[r].Text
                                                                               : s.Rows[r].Cells.value(c - 2));
        cursor.movePosition(QTextCursor::End);
        if (s.NotesRtf) {
            cursor.insertBlock();
            cursor.insertText(QString::fromLatin1(*s.NotesRtf));
        }
    }
    doc.setPageSize(QSizeF(794, 1123));
    (void)doc.pageCount();
}

// The total value report of the window over the first `count` machines,
// built, then built and written as PDF, beside the plain work, best of
// `runs`.
void TotalValueReports(frmReportTotal &window, sqlite3 *plain, const QList<qint32> &machines, int count, int runs,
                       const QString &folder)
{
    const QList<qint32> chosen = machines.mid(0, count);
    QTextDocument header;
    header.setPlainText(QStringLiteral("Total value report"));
    TotalReportOptions options;
    options.IncludeNotes = window.Check1->isChecked();
    options.IncludePicture = window.Check2->isChecked();
    const QString pdf = folder + QStringLiteral("/total.pdf");
    int rows = 0;
    // The report built, and written as PDF when `toPdf`.
    const auto build = [&](bool toPdf) {
        ReportDocument control;
        PrintSeveralTotalValues(control, header, int(chosen.size()),
                                [&](int i) {
                                    TotalReportSection s = window.SectionOf(chosen[i]);
                                    rows += int(s.Rows.size());
                                    return s;
                                },
                                options);
        (void)control.PageCount();
        if (toPdf)
            control.WritePdf(pdf);
    };
    const BenchTimes built = BestTimes(runs, [&] { build(false); });
    const int reportRows = rows / runs;
    const BenchTimes written = BestTimes(runs, [&] { build(true); });
    PlainTotalReads reads(plain);
    rows = 0;
    const auto bare = [&](bool toPdf) {
        QTextDocument doc;
        QList<TotalReportSection> sections;
        for (qint32 m : chosen) {
            sections << reads.Section(m);
            rows += int(sections.back().Rows.size());
        }
        BareDocument(doc, sections);
        if (toPdf) {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            doc.print(&writer);
        }
    };
    const BenchTimes bareBuilt = BestTimes(runs, [&] { bare(false); });
    const int bareRows = rows / runs;
    const BenchTimes bareWritten = BestTimes(runs, [&] { bare(true); });
    std::printf("Total value report of %d machines (%d rows; the plain reads %d):\n", int(chosen.size()), reportRows,
                bareRows);
    // The processor time beside the wall clock: on a machine that others
    // load, it stays near what the work costs.
    const auto line = [](const char *what, const BenchTimes &ours, const BenchTimes &bare) {
        std::printf("  %-6s %9.2f ms  plain reads and bare tables %9.2f ms  ratio %.2f (at most 3); processor "
                    "%9.2f ms against %9.2f ms, ratio %.2f\n",
                    what, ours.WallMs, bare.WallMs, ours.WallMs / bare.WallMs, ours.CpuMs, bare.CpuMs,
                    ours.CpuMs / bare.CpuMs);
    };
    line("built", built, bareBuilt);
    line("to PDF", written, bareWritten);
}

// The window's total value report of `machines`, built and written as PDF
// once into `folder` ("total.pdf").
void ProfileTotalValueReport(frmReportTotal &window, const QList<qint32> &machines, const QString &folder)
{
    QTextDocument header;
    header.setPlainText(QStringLiteral("Total value report"));
    TotalReportOptions options;
    options.IncludeNotes = window.Check1->isChecked();
    options.IncludePicture = window.Check2->isChecked();
    ReportDocument control;
    PrintSeveralTotalValues(control, header, int(machines.size()),
                            [&](int i) { return window.SectionOf(machines[i]); }, options);
    (void)control.PageCount();
    control.WritePdf(folder + QStringLiteral("/total.pdf"));
}

void Ratio(const char *what, double ours, double bare, double limit)
{
    std::printf("%-52s %9.2f ms  bare %9.2f ms  ratio %.2f (at most %.1f)\n", what, ours, bare, ours / bare, limit);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir().mkpath(BenchFolder());
    const QString path = BenchFolder() + QStringLiteral("/reports-1000.ov3");
    if (!QFile::exists(path) && !Generate(path)) {
        std::fprintf(stderr, "The benchmark database could not be prepared.\n");
        return 1;
    }
    DbConnection db;
    sqlite3 *plain = nullptr;
    if (!db.OpenSqlite(path) || sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "The benchmark database could not be opened.\n");
        return 1;
    }

    // `reports_bench profile [n]`: only the window's total value report of
    // 50 × n machines, built and written as PDF once, for a profiler.
    const int profiled = BenchProfiledScale(argc, argv);

    const double day = 45450;
    if (profiled == 0) {
        const double search = BestOfFiveMs([&] { (void)ReadUnmeasuredMachines(db, 0, day); });
        const double bareSearch = BestOfFiveMs([&] { BareGroupedQuery(plain, day); });
        Ratio("Unmeasured machines of 1,000:", search, bareSearch, 1.5);

        QTextDocument header;
        header.setPlainText(QStringLiteral("Total value report"));
        const double total = BestOfFiveMs([&] {
            ReportDocument control;
            PrintSeveralTotalValues(control, header, 50, Section, TotalReportOptions());
        });
        const double bareTotal = BestOfFiveMs([&] { BareTables(50); });
        Ratio("Total value report of 50 machines:", total, bareTotal, 3.0);

        const double transfer = BestOfFiveMs([&] {
            ReportDocument control;
            BlockPrinter printer;
            PrintTransferReport(control, db, 0, kTransDate, 5, printer, QByteArray());
        });
        const double blocks = BestOfFiveMs([&] {
            ReportDocument control;
            BlockPrinter printer;
            control.StartDoc();
            for (int i = 1; i <= kBatch; ++i) {
                printer.LoadEntry(i);
                printer.PrintEntry(0, control, 5, QString::number(i), nullptr);
            }
            control.EndDoc();
        });
        Ratio("Transfer report of 500 entries:", transfer, blocks, 1.5);
    }

    // The window's report reads the current database: the demonstration plants.
    const QString totalPath =
        BenchFolder() + QStringLiteral("/reports-total-%1x%2.ov3").arg(kTotalPlants).arg(kTotalMachinesPerPlant);
    if (!QFile::exists(totalPath) && !GenerateTotal(totalPath)) {
        std::fprintf(stderr, "The benchmark database could not be prepared.\n");
        return 1;
    }
    db.Close();
    sqlite3_close(plain);
    plain = nullptr;
    QTemporaryDir scratch;
    if (!db.OpenSqlite(totalPath) || !CurrentDatabase.Connection->OpenSqlite(totalPath) || !scratch.isValid()
        || sqlite3_open_v2(totalPath.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "The current database could not be opened.\n");
        return 1;
    }
    QList<qint32> machines;
    const auto ordered = db.Select(QStringLiteral("SELECT Machine.MachineID FROM Plant INNER JOIN Machine ON "
                                                  "Plant.PlantID = Machine.PlantID ORDER BY Plant.TreeOrder, "
                                                  "Plant.PlantID, Machine.TreeOrder, Machine.MachineID"));
    for (const auto &row : ordered->rows)
        machines << row[0].toInt();
    {
        frmReportTotal window;
        if (profiled > 0) {
            // The report stays in the benchmark folder to be looked at.
            ProfileTotalValueReport(window, machines.mid(0, 50 * profiled), BenchFolder());
        } else {
            // 1x: 50 machines; 10x: 500 machines, in two rounds, the bare work too.
            TotalValueReports(window, plain, machines, 50, 5, scratch.path());
            TotalValueReports(window, plain, machines, 500, 2, scratch.path());
        }
    }
    CurrentDatabase.Connection->Close();
    sqlite3_close(plain);
    return 0;
}
