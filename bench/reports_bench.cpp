// Speed of the report windows' work, each beside the bare work it rests on:
// - the unmeasured machines search over 1,000 machines against the same
//   grouped query run with plain SQLite calls;
// - a total value report of 50 machines against the same tables built with
//   bare QTextCursor calls;
// - a transfer report of 500 entries against the 500 entry prints alone.
// It prints the best of five runs and the ratios; it asserts nothing.

#include "benchdatabase.h"
#include "benchtiming.h"

#include "common/capabilities.h"
#include "database/reportqueries.h"
#include "reports/reportdocument.h"
#include "reports/severaltotalreport.h"
#include "reports/transferreport.h"

#include <QGuiApplication>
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

void Ratio(const char *what, double ours, double bare, double limit)
{
    std::printf("%-52s %9.2f ms  bare %9.2f ms  ratio %.2f (at most %.1f)\n", what, ours, bare, ours / bare, limit);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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

    const double day = 45450;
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
    sqlite3_close(plain);
    return 0;
}
