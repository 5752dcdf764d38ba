// The list view clicked through a plant as a user clicks through it: the
// program started on a fresh folder (the demonstration database), a plant
// added, the list view opened as its command opens it, and each machine of
// the plant clicked in turn on its tree node (its day list, the measurement
// list's latest values and the notepad follow), each click timed until the
// lists are drawn (the events that follow it processed, the painting of both
// lists among them). Beside it, the plain work on the same data in the same
// run: plain SQLite queries of the same rows (each machine's measured note
// days, its directions' newest spectrum and envelope spectrum and its manual
// points' newest value, the statements prepared once, on the program's
// connection) and bare Qt items holding as many cells (a QTreeWidgetItem,
// each cell a QString::number of a value read), put into two plain
// QTreeWidgets of the program's lists' columns, sizes and places (in a
// window of the program's window's size) and waited for until both are
// drawn, as the clicks are; and, for reference, the same queries and items
// outside any view, not drawn.
//
// The plant: 82 machines of three vibration points with 7 or 8 directions a
// machine (602 directions), each direction with 12 monthly spectra of 100
// lines and their envelope spectra; 1x that plant, 10x one of 820 machines.
// Prints the cost of a click as the user waits for it, the plain cost and
// their ratio, and the click alone (its painting untimed); asserts nothing
// about time. An argument "profile" clicks through the 1x plant 50 times (or
// as often as a second argument says) and nothing else (for a profiler);
// "profile plain" does the plain work of those clicks, drawn, as often
// instead. Under valgrind --tool=callgrind --collect-atstart=no only the
// timed work is counted.

#include "benchplain.h"
#include "benchprogram.h"
#include "benchtiming.h"

#include "app/entry.h"
#include "database/currentdatabase.h"
#include "database/measurementwriters.h"
#include "database/sqlitestatements.h"
#include "database/ui/hierarchytreewidget.h"
#include "trend/ui/frmtrendlist.h"
#include "views/ui/frmlistview.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <sqlite3.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LIST_BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define LIST_BENCH_TOGGLE_COLLECT()
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kListBenchMachines = 82;
constexpr int kListBenchPoints = 3;
constexpr int kListBenchMonths = 12;
constexpr double kListBenchFirstDay = 46000;
constexpr double kListBenchMonthDays = 30.4;

// Directions of point `p` of machine `m`: 3, 2, 2 or, every third machine, 3, 3, 2.
int ListBenchDirections(int m, int p)
{
    return p == 0 || (p == 1 && m % 3 == 0) ? 3 : 2;
}

MeasurementRecord ListBenchRecord(double date, int k)
{
    MeasurementRecord r;
    r.MeasDate = date;
    r.TransDate = date;
    r.UnitCode = 2;
    r.NoLines = 100;
    r.BandWidth = 10;
    r.BC = 0.3f + 0.01f * float(k % 7);
    r.TotalRMSD = 0.01f;
    r.TotalRMSV = 2.5f + 0.1f * float(k % 13);
    r.TotalRMSA = 0.2f;
    r.TotalPeakD = 0.014f;
    r.TotalPeakV = 3.5f;
    r.TotalPeakA = 0.28f;
    std::vector<float> lines(100);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = 0.05f + 0.001f * float((i * 7 + size_t(k)) % 50);
    r.SpecData = QByteArray(reinterpret_cast<const char *>(lines.data()), int(lines.size() * sizeof(float)));
    return r;
}

// A plant of `machines` machines; their keys in `keys`; the number of
// directions in `directions`.
bool AddListBenchPlant(DbConnection &db, const QString &name, int machines, QVariant &plant,
                       std::vector<QVariant> &keys, int &directions)
{
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), name}}, &plant) || !db.BeginTransaction())
        return false;
    for (int m = 0; m < machines; ++m) {
        QVariant machine;
        if (!db.Insert(QStringLiteral("Machine"),
                       {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("M%1").arg(m)}},
                       &machine))
            return false;
        keys.push_back(machine);
        for (int p = 0; p < kListBenchPoints; ++p) {
            QVariant point;
            db.Insert(QStringLiteral("Point"),
                      {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("P%1").arg(p)}},
                      &point);
            for (int d = 0; d < ListBenchDirections(m, p); ++d) {
                QVariant dir;
                db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point},
                                                        {QStringLiteral("Name"), QStringLiteral("D%1").arg(d)},
                                                        {QStringLiteral("AlarmUnit"), 1},
                                                        {QStringLiteral("OverallW"), 4.5},
                                                        {QStringLiteral("OverallD"), 7.1}},
                          &dir);
                ++directions;
                for (int k = 0; k < kListBenchMonths; ++k) {
                    MeasurementRecord spectrum =
                        ListBenchRecord(kListBenchFirstDay + std::floor(k * kListBenchMonthDays) + 0.3, k + d);
                    MeasurementRecord envelope = spectrum;
                    if (!SaveSpectrumData(db, dir.toInt(), spectrum).IsWritten() ||
                        !SaveEnvelopeData(db, dir.toInt(), envelope).IsWritten()) {
                        db.Rollback();
                        return false;
                    }
                }
            }
        }
    }
    return db.Commit();
}

// Counts the paintings of the widgets it watches.
class ListBenchPaints : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return QObject::eventFilter(watched, event);
    }
};

// The node of `key` scrolled into sight, as the user brings it there before
// clicking it; null (and a word on the error stream) when the tree has none.
QTreeWidgetItem *ListBenchShow(QTreeWidget *tree, const QString &key)
{
    QTreeWidgetItem *node = FindTreeNode(tree, key);
    if (node == nullptr) {
        std::fprintf(stderr, "the list view has no node %s\n", qPrintable(key));
        return nullptr;
    }
    tree->scrollToItem(node);
    return node;
}

// A click of the left button on the node, pressed and released as the mouse gives them.
void ListBenchClick(QTreeWidget *tree, QTreeWidgetItem *node)
{
    if (node == nullptr)
        return;
    QWidget *viewport = tree->viewport();
    const QPoint at = tree->visualItemRect(node).center();
    const QPoint global = viewport->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

QString ListBenchKey(char letter, const QVariant &id)
{
    return QString(QLatin1Char(letter)) + QString::number(id.toInt());
}

// Plain SQLite on the program's connection: the rows a click shows, and bare
// items holding their cells.
class ListBenchPlain
{
public:
    explicit ListBenchPlain(sqlite3 *db) : m_sql(db)
    {
        m_days = Prepare(
            "SELECT NotePad.NoteDate FROM NotePad WHERE NotePad.MachineID = ? AND (EXISTS (SELECT 1 FROM Point, "
            "Direction, Data WHERE Point.MachineID = NotePad.MachineID AND Direction.PointID = Point.PointID AND "
            "Data.DirectionID = Direction.DirectionID AND Data.FlagByte = 0 AND Data.MeasDate >= NotePad.NoteDate "
            "AND Data.MeasDate < NotePad.NoteDate + 1) OR EXISTS (SELECT 1 FROM Point, MEData WHERE "
            "Point.MachineID = NotePad.MachineID AND MEData.PointID = Point.PointID AND MEData.MeasDate >= "
            "NotePad.NoteDate AND MEData.MeasDate < NotePad.NoteDate + 1)) ORDER BY NotePad.NoteDate DESC LIMIT ?");
        m_directions = Prepare("SELECT Direction.DirectionID FROM Point INNER JOIN Direction ON Point.PointID = "
                               "Direction.PointID WHERE Point.MachineID = ?");
        m_spectrum = Prepare("SELECT DataID, MeasDate, BC, TotalRMSV FROM Data WHERE DirectionID = ? AND "
                             "FlagByte = 0 ORDER BY MeasDate DESC LIMIT 1");
        m_envelope = Prepare("SELECT DataID, MeasDate, TotalRMSA FROM EnvelopeData WHERE DirectionID = ? ORDER BY "
                             "MeasDate DESC LIMIT 1");
        m_points = Prepare("SELECT PointID FROM Point WHERE MachineID = ? AND FlagKey <> '0'");
        m_manual = Prepare("SELECT DataID, MeasDate, MEValue FROM MEData WHERE PointID = ? ORDER BY MeasDate DESC "
                           "LIMIT 1");
    }
    // The day rows (2 cells) and value rows (11 cells) of `machine`, as
    // bare items outside any view.
    void Machine(qint32 machine, int dayLimit)
    {
        Read(machine, dayLimit);
        qDeleteAll(m_dayItems);
        qDeleteAll(m_valueItems);
    }
    // The same rows put into the plain lists `days` and `values` in place of
    // the rows they held.
    void Show(qint32 machine, int dayLimit, QTreeWidget *days, QTreeWidget *values)
    {
        Read(machine, dayLimit);
        days->clear();
        days->addTopLevelItems(m_dayItems);
        values->clear();
        values->addTopLevelItems(m_valueItems);
    }
    int DayRows = 0, ValueRows = 0;

private:
    void Read(qint32 machine, int dayLimit)
    {
        m_dayItems.clear();
        m_valueItems.clear();
        m_items = &m_dayItems;
        sqlite3_bind_int(m_days, 1, machine);
        sqlite3_bind_int(m_days, 2, dayLimit);
        AddItem(2, 0.0); // "Latest measurements"
        while (sqlite3_step(m_days) == SQLITE_ROW)
            AddItem(2, sqlite3_column_double(m_days, 0));
        sqlite3_reset(m_days);
        DayRows = int(m_dayItems.size());
        m_items = &m_valueItems;

        std::vector<qint64> keys;
        sqlite3_bind_int(m_directions, 1, machine);
        while (sqlite3_step(m_directions) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(m_directions, 0));
        sqlite3_reset(m_directions);
        for (qint64 d : keys) {
            sqlite3_bind_int64(m_spectrum, 1, d);
            if (sqlite3_step(m_spectrum) == SQLITE_ROW) {
                AddItem(11, sqlite3_column_double(m_spectrum, 3)); // the overall value
                AddItem(11, sqlite3_column_double(m_spectrum, 2)); // the bearing condition
            }
            sqlite3_reset(m_spectrum);
            sqlite3_bind_int64(m_envelope, 1, d);
            if (sqlite3_step(m_envelope) == SQLITE_ROW)
                AddItem(11, sqlite3_column_double(m_envelope, 2));
            sqlite3_reset(m_envelope);
        }
        keys.clear();
        sqlite3_bind_int(m_points, 1, machine);
        while (sqlite3_step(m_points) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(m_points, 0));
        sqlite3_reset(m_points);
        for (qint64 p : keys) {
            sqlite3_bind_int64(m_manual, 1, p);
            if (sqlite3_step(m_manual) == SQLITE_ROW)
                AddItem(11, sqlite3_column_double(m_manual, 2));
            sqlite3_reset(m_manual);
        }
        ValueRows = int(m_valueItems.size());
    }
    sqlite3_stmt *Prepare(const char *sql) { return m_sql.Prepare(sql); }
    void AddItem(int cells, double value)
    {
        auto *item = new QTreeWidgetItem;
        for (int c = 0; c < cells; ++c)
            item->setText(c, QString::number(value + c));
        m_items->append(item);
    }

    BenchPlainSqlite m_sql;
    sqlite3_stmt *m_days = nullptr, *m_directions = nullptr, *m_spectrum = nullptr, *m_envelope = nullptr,
                 *m_points = nullptr, *m_manual = nullptr;
    QList<QTreeWidgetItem *> m_dayItems, m_valueItems;
    QList<QTreeWidgetItem *> *m_items = &m_dayItems;
};

struct ListBenchCase
{
    QString Label;
    int Machines = 0;
    QVariant Plant;
    std::vector<QVariant> Keys;
    int Directions = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool profile = argc > 1 && qstrcmp(argv[1], "profile") == 0;
    const bool profilePlain = profile && argc > 2 && qstrcmp(argv[2], "plain") == 0;
    const int roundsArgument = profilePlain ? 3 : 2;
    const int profileRounds =
        profile && argc > roundsArgument ? std::max(1, QByteArray(argv[roundsArgument]).toInt()) : 50;
    QTemporaryDir home;
    if (!StartBenchProgram(FreshBenchProgram(home.path())))
        return 1;
    DbConnection &db = *CurrentDatabase.Connection;
    std::vector<ListBenchCase> cases{{QStringLiteral("1x"), kListBenchMachines, {}, {}, 0},
                                     {QStringLiteral("10x"), 10 * kListBenchMachines, {}, {}, 0}};
    if (profile)
        cases.resize(1);
    for (ListBenchCase &c : cases) {
        if (!AddListBenchPlant(db, QStringLiteral("Bench plant ") + c.Label, c.Machines, c.Plant, c.Keys,
                               c.Directions)) {
            std::fprintf(stderr, "could not add the bench plant %s\n", qPrintable(c.Label));
            return 1;
        }
    }

    frmListView *view = OpenListView();
    if (view == nullptr || view->MeasurementList() == nullptr) {
        std::fprintf(stderr, "the list view did not open\n");
        return 1;
    }
    QCoreApplication::processEvents();
    // The paintings of the two lists: each click is timed until both are drawn.
    ListBenchPaints dayPaints, valuePaints;
    view->lvList()->viewport()->installEventFilter(&dayPaints);
    view->MeasurementList()->lvList()->viewport()->installEventFilter(&valuePaints);
    // The plain statements run on the program's own SQLite connection (it holds the file's lock).
    ListBenchPlain plain(SqliteHandleOf(db));
    QTreeWidget *tree = view->tvTreeView();
    // The plain lists: bare QTreeWidgets of the program's lists' columns,
    // sizes and places, in a window of the size of the program's, drawn and
    // waited for as the program's lists are.
    QWidget plainWindow;
    plainWindow.resize(view->window()->size());
    auto plainList = [&](QTreeWidget *like) {
        auto *list = new QTreeWidget(&plainWindow);
        list->setHeaderItem(like->headerItem()->clone());
        list->setRootIsDecorated(like->rootIsDecorated());
        list->setUniformRowHeights(like->uniformRowHeights());
        list->setAlternatingRowColors(like->alternatingRowColors());
        for (int column = 0; column < like->columnCount(); ++column)
            list->setColumnHidden(column, like->isColumnHidden(column));
        return list;
    };
    // Columns, sizes and places as the program's lists have them once a machine is shown.
    auto placeLike = [&](QTreeWidget *list, QTreeWidget *like) {
        for (int column = 0; column < like->columnCount(); ++column)
            list->setColumnWidth(column, like->columnWidth(column));
        list->setGeometry(QRect(like->mapTo(like->window(), QPoint(0, 0)), like->size()));
    };
    QTreeWidget *plainDays = plainList(view->lvList());
    QTreeWidget *plainValues = plainList(view->MeasurementList()->lvList());
    ListBenchPaints plainDayPaints, plainValuePaints;
    plainDays->viewport()->installEventFilter(&plainDayPaints);
    plainValues->viewport()->installEventFilter(&plainValuePaints);
    plainWindow.show();
    QCoreApplication::processEvents();
    for (const ListBenchCase &c : cases) {
        ListBenchClick(tree, ListBenchShow(tree, ListBenchKey('I', c.Plant)));
        QCoreApplication::processEvents();
        // Each machine in turn: brought into sight (untimed, the painting of
        // the scrolled tree with it), then clicked and the events that follow
        // processed (timed when `drawn`) or not (`drawn` false: the painting
        // runs untimed after the click).
        int drawnClicks = 0;
        auto clickThrough = [&](bool drawn) {
            BenchTimes sum{0, 0};
            for (const QVariant &machine : c.Keys) {
                QTreeWidgetItem *node = ListBenchShow(tree, ListBenchKey('M', machine));
                QCoreApplication::processEvents();
                const int daysBefore = dayPaints.Count, valuesBefore = valuePaints.Count;
                const BenchTimes one = BestTimes(1, [&] {
                    // Under callgrind --collect-atstart=no, only the timed clicks are counted.
                    LIST_BENCH_TOGGLE_COLLECT();
                    ListBenchClick(tree, node);
                    // Until both lists are drawn: a list lays its rows out
                    // at a timer and is drawn at the round of events after.
                    for (int round = 0; drawn && round < 10; ++round) {
                        QCoreApplication::processEvents();
                        if (dayPaints.Count > daysBefore && valuePaints.Count > valuesBefore)
                            break;
                    }
                    LIST_BENCH_TOGGLE_COLLECT();
                });
                if (drawn && dayPaints.Count > daysBefore && valuePaints.Count > valuesBefore)
                    ++drawnClicks;
                QCoreApplication::processEvents();
                sum.WallMs += one.WallMs;
                sum.CpuMs += one.CpuMs;
            }
            return sum;
        };
        // The plain work of each machine, its rows put into the plain lists
        // and waited for until both are drawn.
        int plainDrawn = 0;
        auto plainShown = [&] {
            plainWindow.resize(view->window()->size());
            placeLike(plainDays, view->lvList());
            placeLike(plainValues, view->MeasurementList()->lvList());
            QCoreApplication::processEvents();
            BenchTimes sum{0, 0};
            for (const QVariant &machine : c.Keys) {
                const int daysBefore = plainDayPaints.Count, valuesBefore = plainValuePaints.Count;
                const BenchTimes one = BestTimes(1, [&] {
                    LIST_BENCH_TOGGLE_COLLECT();
                    plain.Show(machine.toInt(), view->DateListLimit(), plainDays, plainValues);
                    for (int round = 0; round < 10; ++round) {
                        QCoreApplication::processEvents();
                        if (plainDayPaints.Count > daysBefore && plainValuePaints.Count > valuesBefore)
                            break;
                    }
                    LIST_BENCH_TOGGLE_COLLECT();
                });
                if (plainDayPaints.Count > daysBefore && plainValuePaints.Count > valuesBefore)
                    ++plainDrawn;
                QCoreApplication::processEvents();
                sum.WallMs += one.WallMs;
                sum.CpuMs += one.CpuMs;
            }
            return sum;
        };
        if (profilePlain) {
            for (int i = 0; i < profileRounds; ++i)
                plainShown();
            break;
        }
        if (profile) {
            for (int i = 0; i < profileRounds; ++i)
                clickThrough(true);
            break;
        }
        // Five rounds, each of the clicks alone (the painting that follows
        // each runs untimed), the clicks as the user waits (each click and
        // the drawing of both lists) and the plain work, one after the
        // other, so that a load the machine takes on in between falls on
        // all three alike; the best of each.
        BenchTimes handled, clicks, base, shown;
        auto keepBest = [](BenchTimes &best, const BenchTimes &one) {
            best.WallMs = std::min(best.WallMs, one.WallMs);
            best.CpuMs = std::min(best.CpuMs, one.CpuMs);
        };
        drawnClicks = 0;
        for (int run = 0; run < 5; ++run) {
            keepBest(handled, clickThrough(false));
            keepBest(clicks, clickThrough(true));
            keepBest(base, BestTimes(1, [&] {
                         for (const QVariant &machine : c.Keys)
                             plain.Machine(machine.toInt(), view->DateListLimit());
                     }));
            keepBest(shown, plainShown());
        }
        const bool drawn = drawnClicks == 5 * c.Machines;
        const bool plainWasDrawn = plainDrawn == 5 * c.Machines;
        const int dayRows = view->lvList()->topLevelItemCount();
        const int valueRows = int(view->MeasurementList()->Rows().size());
        const double n = double(c.Machines);
        std::printf("%s (%d machines, %d directions; %d day rows and %d value rows a machine; plain: %d and %d):\n"
                    "    plain work until drawn (the same queries, bare items in plain lists, both drawn) %.3f ms a "
                    "machine (processor %.3f ms), %.1f ms in all%s\n"
                    "    plain work undrawn (the same queries, bare items outside any view; for reference) %.3f ms "
                    "(processor %.3f ms), %.1f ms in all\n"
                    "    a click until both lists are drawn %.3f ms (processor %.3f ms), %.1f ms in all%s:\n"
                    "        %.2fx the plain work until drawn (processor %.2fx); %.2fx the undrawn (processor %.2fx)\n"
                    "    a click alone, its drawing untimed %.3f ms (processor %.3f ms): %.2fx the undrawn (processor "
                    "%.2fx)\n",
                    qPrintable(c.Label), c.Machines, c.Directions, dayRows, valueRows, plain.DayRows,
                    plain.ValueRows, shown.WallMs / n, shown.CpuMs / n, shown.WallMs,
                    plainWasDrawn ? "" : " (the plain lists were not drawn every time)", base.WallMs / n,
                    base.CpuMs / n, base.WallMs, clicks.WallMs / n, clicks.CpuMs / n, clicks.WallMs,
                    drawn ? "" : " (the lists were not drawn after every click)", clicks.WallMs / shown.WallMs,
                    clicks.CpuMs / shown.CpuMs, clicks.WallMs / base.WallMs, clicks.CpuMs / base.CpuMs,
                    handled.WallMs / n, handled.CpuMs / n, handled.WallMs / base.WallMs, handled.CpuMs / base.CpuMs);
        std::fflush(stdout);
    }
    EndProgram();
    return 0;
}
