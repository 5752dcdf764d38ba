// The graphic overview viewer on a small database with graphic rows on three
// levels: the rebuild of each level, the alarm colouring, the navigation and
// the two layouts, the closing.
#include "alarms/ui/ctrlAlarmnou.h"
#include "common/overviewservices.h"
#include "common/windowopener.h"
#include "database/graphicrecords.h"
#include "database/measurementcommon.h"
#include "reports/ui/frmnotepad.h"
#include "tests/reports/editorfixture.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/trendwindows.h"
#include "views/ui/frmGraphView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace editortest;

namespace {

// Stands in for the main window. ExitProgram only leaves its name in opened and nothing quits, so
// a test can press Exit and go on with the same viewer. ShowAsChildWindow really shows the widget,
// because the tests ask isVisible of the windows opened through it.
class ViewerOpener : public WindowOpener
{
public:
    void ExitProgram() override { opened << QStringLiteral("ExitProgram"); }
    QObject *ActiveChildWindow() const override { return nullptr; }
    void ShowAsChildWindow(QObject *w) override
    {
        if (auto *widget = qobject_cast<QWidget *>(w))
            widget->show();
    }
    void RefreshAllForms() override {}
    void CloseAllWindows() override {}
    void UpdateCommandBarState() override {}
    QObject *OwnerWindow() const override { return nullptr; }
    QStringList opened;
};

// The manual-entry trend pane: records the points it was asked to show.
class FakeManualPane : public QWidget, public ManualEntryPane, public QuickViewPane
{
public:
    void ShowPointOf(qint32 pointId, double cursorDate) override { shown << qMakePair(pointId, cursorDate); }
    bool IsQuickView() const override { return quick; }
    void setIsQuickView(bool on) override { quick = on; }
    QList<QPair<qint32, double>> shown;
    bool quick = false;
};

// The line starts at the label's own corner, so only its far end is given. All values are
// fractions of the picture area, not pixels: left 0.25 on an area 800 wide means x = 200.
GraphicTagGeometry Place(float left, float top, float x2, float y2)
{
    GraphicTagGeometry g;
    g.LabelLeft = left;
    g.LabelTop = top;
    g.LineX1 = left;
    g.LineY1 = top;
    g.LineX2 = x2;
    g.LineY2 = y2;
    return g;
}

// The stored places of the fixture's tags, by level and lamp.
struct TagFractions
{
    float left, top, x2, y2;
};
// Repeats the numbers that SetUp hands to Place, so a change there has to be made here too. On
// level 3 lamp 1 is the direction and lamp 2 the manual-entry point; the lower levels have one
// lamp and ignore the lamp number.
TagFractions TagFractionsOf(int level, int lamp)
{
    switch (level) {
    case 1:
        return {0.25f, 0.5f, 0.75f, 0.25f};
    case 2:
        return {0.1f, 0.2f, 0.5f, 0.5f};
    default:
        return lamp == 1 ? TagFractions{0.3f, 0.4f, 0.6f, 0.7f} : TagFractions{0.6f, 0.1f, 0.9f, 0.9f};
    }
}

class GraphView : public EditorDatabase
{
protected:
    // The base class goes first, since the rows below hang on its database, its plant and its
    // machine a. The result is one branch: the plant, machine a, point P1 with direction H, and
    // the point Oil, with a tag for each thing that gets a lamp.
    void SetUp() override
    {
        EditorDatabase::SetUp();
        CurrentDatabase.IsOpen = true;
        CurrentDatabase.OrvantaName = QStringLiteral("Demo plant database");
        SetWindowOpener(&opener);
        // The hook captures this and the opener is a member of the fixture, so TearDown has to
        // take both back before the fixture is gone.
        frmGraphView::SetMessageHook([this](const QString &text) { messages << text; });
        QVariant key;
        ASSERT_TRUE(db().Insert(QStringLiteral("Point"),
                                {{QStringLiteral("MachineID"), a}, {QStringLiteral("Name"), QStringLiteral("P1")},
                                 {QStringLiteral("FlagKey"), QStringLiteral("0")}},
                                &key));
        point = key.toInt();
        // The limits 4.5 and 7.1 decide the colours checked later: a value of 8.0 lies above both
        // and gives code 3, a value of 1.0 lies below both and gives code 1.
        ASSERT_TRUE(db().Insert(QStringLiteral("Direction"),
                                {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QStringLiteral("H")},
                                 {QStringLiteral("OverallW"), 4.5}, {QStringLiteral("OverallD"), 7.1},
                                 {QStringLiteral("OverallWg"), 0}, {QStringLiteral("OverallDg"), 0},
                                 {QStringLiteral("NarrowAL1"), 0}, {QStringLiteral("NarrowAL2"), 0},
                                 {QStringLiteral("AlarmUnit"), 1}, {QStringLiteral("AlarmAverage"), 50}},
                                &key));
        direction = key.toInt();
        // This point gets no Direction row. Its tag names the point itself, which makes it the
        // second lamp of level 3.
        ASSERT_TRUE(db().Insert(QStringLiteral("Point"),
                                {{QStringLiteral("MachineID"), a}, {QStringLiteral("Name"), QStringLiteral("Oil")},
                                 {QStringLiteral("FlagKey"), QStringLiteral("1")}, {QStringLiteral("CoefBSF1"), 10}},
                                &key));
        manual = key.toInt();

        ASSERT_TRUE(AddPlantTag(db(), plant, QStringLiteral("Plant A"), Place(0.25f, 0.5f, 0.75f, 0.25f)).IsWritten());
        ASSERT_TRUE(AddMachineTag(db(), plant, a, QStringLiteral("Pump A"), Place(0.1f, 0.2f, 0.5f, 0.5f)).IsWritten());
        ASSERT_TRUE(
            AddDirectionTag(db(), a, direction, QStringLiteral("P1 / H"), Place(0.3f, 0.4f, 0.6f, 0.7f)).IsWritten());
        ASSERT_TRUE(AddManualPointTag(db(), a, manual, QStringLiteral("Oil"), Place(0.6f, 0.1f, 0.9f, 0.9f)).IsWritten());
        // Three pictures of different size and colour, one for each level.
        ASSERT_TRUE(SaveGraphDatabasePicture(db(), Png(400, 300, QColor(0, 0, 200))).IsWritten());
        ASSERT_TRUE(SaveGraphPlantPicture(db(), Png(300, 200, QColor(0, 200, 0)), plant).IsWritten());
        ASSERT_TRUE(SaveGraphMachinePicture(db(), Png(200, 100, QColor(200, 0, 0)), a).IsWritten());
        // These are the keys of the graphic rows, and the viewer is opened with them: gpid for
        // level 2 and gmid for level 3, not the plant's or machine's own key. Each query counts on
        // its table holding a single row.
        ggid = Value("SELECT GGID FROM GraphDatabase");
        gpid = Value("SELECT GPID FROM GPlant");
        gmid = Value("SELECT GMID FROM GMachine");
    }
    void TearDown() override
    {
        // A test may have made no companions, or the viewer may have closed them already. The
        // pointers are then null, and deleting null does nothing.
        for (QWidget *w : {GraphViewSpectrum.data(), GraphViewTrend.data(), GraphViewManualTrend.data()})
            delete w;
        if (frmNotePad::Exists())
            delete &frmNotePad::Instance();
        frmGraphView::SetMessageHook({});
        SetWindowOpener(nullptr);
        CurrentDatabase.IsOpen = false;
        EditorDatabase::TearDown();
    }
    // For statements that are sure to succeed and give a value: the result is dereferenced without
    // a check.
    qint32 Value(const char *sql) { return db().SelectValue(QLatin1String(sql))->toInt(); }
    // The companions as the graph-view command makes them.
    void MakeCompanions()
    {
        // The companions are made without a parent and not shown; it is the viewer's work to show
        // and hide them. They live until the viewer closes them or TearDown deletes them.
        auto *trend = new frmTrend;
        trend->setIsQuickView(true);
        GraphViewTrend = trend;
        GraphViewSpectrum = new QWidget;
        auto *pane = new FakeManualPane;
        pane->setIsQuickView(true);
        GraphViewManualTrend = pane;
        // Kept beside the global to reach the shown list. It is a plain pointer that is not
        // cleared with the pane, so it must not be read once the companions are closed.
        manualPane = pane;
    }
    void Show(frmGraphView &view, quint8 level, qint32 id)
    {
        // Level and key are set before Reface, which rebuilds the picture and the tags for them.
        // Calling Show again on the same viewer moves it to another level.
        view.setNivel(level);
        view.setId(id);
        view.Reface();
        view.show();
    }
    // The date is a day number whose fraction is the time of day, so 45000.5 is noon. rmsV is the
    // value that the alarm check holds against the direction's limits.
    void AddSpectrum(double date, float rmsV)
    {
        ASSERT_TRUE(db().Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), direction},
                                                        {QStringLiteral("MeasDate"), date},
                                                        {QStringLiteral("FlagByte"), 0},
                                                        {QStringLiteral("UnitCode"), 2},
                                                        {QStringLiteral("TotalRMSV"), rmsV},
                                                        {QStringLiteral("BC"), 0},
                                                        {QStringLiteral("Specdata"), QByteArray(16, '\0')}}));
    }

    ViewerOpener opener;
    QStringList messages;
    // point, direction and manual are keys of the measuring rows; ggid, gpid and gmid are keys of
    // the graphic rows.
    qint32 point = 0, direction = 0, manual = 0, ggid = 0, gpid = 0, gmid = 0;
    FakeManualPane *manualPane = nullptr;
};

} // namespace

TEST_F(GraphView, EachLevelIsRebuiltFromItsRowsAndFractions)
{
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE GMachine SET GMSpBoolean = 255, GDLineColor = 255, GMSpLong = 3")));
    frmGraphView view;
    EXPECT_FLOAT_EQ(view.SideMargin(), 90);
    EXPECT_FLOAT_EQ(view.TopMargin(), 375);
    EXPECT_FALSE(view.Timer1()->isActive());

    struct Case
    {
        quint8 level;
        qint32 id;
        QString title;
        QVector<int> kinds;
        QVector<qint32> ids;
        QStringList captions;
        bool tooltips;
        bool round;
    };
    // The kinds are 1 for a plant, 2 for a machine, 3 for a direction and 4 for a manual-entry
    // point, with directions ahead of points. The lamps of levels 1 and 2 carry the key that opens
    // the next level down, while those of level 3 carry the key of the direction or the point
    // itself.
    const Case cases[] = {
        {1, 1, QStringLiteral("Demo plant database"), {1}, {gpid}, {QStringLiteral("Plant A")}, false, false},
        {2, gpid, QStringLiteral("Plant A"), {2}, {gmid}, {QStringLiteral("Pump A")}, false, false},
        {3, gmid, QStringLiteral("Pump A"), {3, 4}, {direction, manual}, {QStringLiteral("P1 / H"), QStringLiteral("Oil")},
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        // Two rebuilds leave one set of tags.
        Show(view, c.level, c.id);
        view.Reface();
        EXPECT_EQ(view.lblTitlu()->text(), c.title);
        EXPECT_FALSE(view.PictureShown().isNull());
        // Each rebuild starts over: the alarms count as unchecked, no lamp has the focus, and the
        // one-shot timer is armed to colour the lamps 850 ms later.
        EXPECT_FALSE(view.AlarmsChecked());
        EXPECT_EQ(view.FocusedLamp(), 0);
        EXPECT_TRUE(view.Timer1()->isActive());
        EXPECT_EQ(view.Timer1()->interval(), 850);
        EXPECT_TRUE(view.Timer1()->isSingleShot());
        ASSERT_EQ(view.LampCount(), c.kinds.size());
        // Counts the real child widgets and not the viewer's own list, so a lamp left behind by
        // the first rebuild would show up here.
        EXPECT_EQ(view.picView()->findChildren<ctrlAlarmnou *>().size(), c.kinds.size());
        const QSizeF area = view.picView()->size();
        for (int i = 1; i <= view.LampCount(); ++i) {
            ctrlAlarmnou *lamp = view.Lamp(i);
            EXPECT_EQ(lamp->Hierarchy(), c.kinds[i - 1]);
            EXPECT_EQ(lamp->Id(), c.ids[i - 1]);
            EXPECT_EQ(lamp->AlarmCaption(), c.captions[i - 1]);
            EXPECT_EQ(lamp->toolTip(), c.tooltips ? c.captions[i - 1] : QString());
            EXPECT_TRUE(lamp->isVisible());
            const TagFractions f = TagFractionsOf(c.level, i);
            // Lamps sit on whole pixels, hence the rounding, while line ends keep their fractions.
            // On an area of 800 by 600 the plant's lamp stands at 200, 300 and its line ends at
            // 600, 150.
            EXPECT_EQ(lamp->pos(), QPoint(std::lround(f.left * area.width()), std::lround(f.top * area.height())));
            const frmGraphView::TagLine *line = view.Line(i);
            // Line gives null for a tag without a line, so this has to stop the test before the
            // pointer is used.
            ASSERT_NE(line, nullptr);
            EXPECT_NEAR(line->Line.x2(), f.x2 * area.width(), 0.01);
            EXPECT_NEAR(line->Line.y2(), f.y2 * area.height(), 0.01);
            const frmGraphView::TagDot *dot = view.Dot(i);
            EXPECT_EQ(dot->Round, c.round);
            // The dot is centred on the far end of the line, away from the label.
            EXPECT_EQ(dot->Rect.center(), line->Line.p2());
            EXPECT_NEAR(dot->Rect.width(), 7, 0.01);
        }
    }
    // Level 3 drew its lines in its own colour and width.
    EXPECT_EQ(view.Line(1)->Colour, QColor(255, 0, 0));
    // The width is the 3 written to GMSpLong above. The stored colour 255 came out as pure red, so
    // the red part is in the lowest byte of the number.
    EXPECT_EQ(view.Line(1)->Width, 3);

    // Lines off: lamps only.
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE GMachine SET GDIsLine = 0")));
    // The row is read again on each rebuild, so the changed setting shows without a new viewer.
    view.Reface();
    EXPECT_EQ(view.LampCount(), 2);
    EXPECT_EQ(view.Line(1), nullptr);
    // The title centred on the window, the product name inside the picture's lower right corner.
    EXPECT_NEAR(view.lblTitlu()->geometry().center().x(), view.width() / 2.0, 1.0);
    EXPECT_LT(view.Label1()->geometry().right(), view.picView()->width());
    EXPECT_GT(view.Label1()->geometry().left(), view.picView()->width() / 2);
}

TEST_F(GraphView, BadRowsLeaveTheAreaBlackAndDrawTheValidTags)
{
    frmGraphView view;
    // An empty GraphDatabase: the database's name, a black area, the plant tags of that key.
    ASSERT_TRUE(db().Execute(QStringLiteral("PRAGMA foreign_keys = OFF")));
    // Foreign keys are switched off for the whole test, so that this row can go while the plant
    // tags stay, and so that a tag can later name a direction that does not exist.
    ASSERT_TRUE(db().Execute(QStringLiteral("DELETE FROM GraphDatabase")));
    Show(view, 1, ggid);
    EXPECT_EQ(view.lblTitlu()->text(), QStringLiteral("Demo plant database"));
    EXPECT_TRUE(view.PictureShown().isNull());
    // The tags are found by the key given to the viewer and not through the deleted row, so the
    // plant's lamp is still there. Only its line is missing.
    EXPECT_EQ(view.LampCount(), 1);
    EXPECT_EQ(view.Line(1), nullptr);

    // Levels outside 1..3: only the layout; the title keeps its text; the timer still armed.
    for (quint8 level : {0, 4}) {
        Show(view, level, 1);
        EXPECT_EQ(view.lblTitlu()->text(), QStringLiteral("Demo plant database"));
        // The lamp of the rebuild before is removed even though these levels build none of their
        // own.
        EXPECT_EQ(view.LampCount(), 0);
        EXPECT_TRUE(view.Timer1()->isActive());
    }

    // A key without a row: empty title, black area, no lines.
    Show(view, 2, 999);
    EXPECT_TRUE(view.lblTitlu()->text().isEmpty());
    EXPECT_TRUE(view.PictureShown().isNull());
    EXPECT_EQ(view.LampCount(), 0);

    // A damaged picture, places that are no numbers or far outside, a label size out of range,
    // a tag of a deleted direction.
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE GMachine SET GMPicture = ?, GDLabelSize = 9"),
                             {QByteArray("\x89PNG damaged", 12)}));
    // Has to run before the INSERT below, or it would overwrite the new row's 1.5 as well. A label
    // at 1e30 has no usable place, so this direction's tag is dropped altogether.
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE GDirection SET GDLabelLeft = 1e30")));
    // A bad line end costs the tag only its line, and a label at -0.5 is still a number: the lamp
    // is kept and stands half the area's height above the top edge.
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE GMEData SET GDLineX2 = 1e30, GDLabelTop = -0.5")));
    ASSERT_TRUE(db().Execute(QStringLiteral("INSERT INTO GDirection (GMID, DirectionID, GDName, GDLabelLeft, "
                                            "GDLabelTop) VALUES (?, 987654, 'gone', 1.5, 0.5)"),
                             {gmid}));
    Show(view, 3, gmid);
    EXPECT_EQ(view.lblTitlu()->text(), QStringLiteral("Pump A"));
    // The stored bytes begin like a PNG but cannot be decoded, which leaves the area black just as
    // a missing picture does.
    EXPECT_TRUE(view.PictureShown().isNull());
    ASSERT_EQ(view.LampCount(), 2); // the deleted direction's tag, then the manual-entry point
    EXPECT_EQ(view.Lamp(1)->Id(), 987654);
    // 1.5 times the width lies right of the area. Such a lamp is placed there and not pulled back
    // to the edge.
    EXPECT_GT(view.Lamp(1)->x(), view.picView()->width());
    EXPECT_EQ(view.Lamp(2)->Id(), manual);
    EXPECT_LT(view.Lamp(2)->y(), 0);
    EXPECT_EQ(view.Line(2), nullptr); // its line end is no usable number
    view.VerificaAlarme();
    // There is no direction 987654 to take a state from, so the lamp keeps code 0.
    EXPECT_EQ(view.Lamp(1)->AlarmCode(), 0);

    // A lost connection: laid out, the level-1 title, no tags.
    db().Close();
    Show(view, 1, ggid);
    EXPECT_EQ(view.LampCount(), 0);
    // The title of level 1 comes from CurrentDatabase and needs no query.
    EXPECT_EQ(view.lblTitlu()->text(), QStringLiteral("Demo plant database"));
    view.VerificaAlarme();
    // The check counts as done even without a connection.
    EXPECT_TRUE(view.AlarmsChecked());
}

TEST_F(GraphView, TheTimerColoursTheLampsOnceAndRaisesStoredStates)
{
    AddSpectrum(45000.5, 8.0f); // danger, at noon
    // A stored state is raised, never lowered.
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE Plant SET FlagAlarm = 0")));
    // Both states start at 0, so the 3 read back below can only come from this check.
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE Machine SET FlagAlarm = 0")));

    frmGraphView view;
    Show(view, 3, gmid);
    // The tick, at once instead of after 850 ms.
    QSignalSpy tick(view.Timer1(), &QTimer::timeout);
    // Starting with 0 replaces the 850 ms interval but leaves the timer a one-shot, which is why
    // it is no longer active after the tick.
    view.Timer1()->start(0);
    ASSERT_TRUE(tick.wait(5000));
    EXPECT_FALSE(view.Timer1()->isActive());
    EXPECT_TRUE(view.AlarmsChecked());
    ctrlAlarmnou *dir = view.Lamp(1);
    ctrlAlarmnou *oil = view.Lamp(2);
    EXPECT_EQ(dir->AlarmCode(), 3);
    EXPECT_TRUE(dir->AlarmCaption().startsWith(QStringLiteral("P1 / H ")));
    // Together with the line above: something must follow the space, namely the date of the value.
    // Captions get it only with the alarm check, and the tooltip follows the caption.
    EXPECT_NE(dir->AlarmCaption(), QStringLiteral("P1 / H "));
    EXPECT_EQ(dir->toolTip(), dir->AlarmCaption());
    // The point without a value: an empty lamp, no date behind its caption.
    EXPECT_EQ(oil->AlarmCode(), 0);
    EXPECT_EQ(oil->AlarmCaption(), QStringLiteral("Oil"));
    for (const char *table : {"Direction", "Point", "Machine", "Plant"}) {
        // Each table's key column is the table's name with ID behind it, as in PointID for Point.
        const QString key = QLatin1String(table) + QStringLiteral("ID");
        const qint32 id = QLatin1String(table) == QLatin1String("Direction") ? direction
            : QLatin1String(table) == QLatin1String("Point")                 ? point
            : QLatin1String(table) == QLatin1String("Machine")               ? a
                                                                            : plant;
        // One dangerous value on the direction has to reach all four tables on the way up to the
        // plant. The state is read back by the file's path and not through db().
        EXPECT_EQ(Sqlite(path, QStringLiteral("SELECT FlagAlarm FROM %1 WHERE %2 = %3").arg(QLatin1String(table), key).arg(id)),
                  QStringLiteral("3"))
            << table;
    }
    // One colouring per rebuild: the caption does not grow again.
    const QString caption = dir->AlarmCaption();
    // AlarmsChecked is still set from the tick, so this call does nothing. Without that guard the
    // date would be put behind the caption a second time.
    view.VerificaAlarme();
    EXPECT_EQ(dir->AlarmCaption(), caption);
    // Never lowered: a smaller newest value leaves the stored 3.
    AddSpectrum(45001, 1.0f);
    // The rebuild clears the checked mark; without it the next call would skip the new value. The
    // newest value, 1.0, is under 4.5, so the lamp goes to code 1 while the plant's stored state
    // stays at 3.
    view.Reface();
    view.VerificaAlarme();
    EXPECT_EQ(view.Lamp(1)->AlarmCode(), 1);
    EXPECT_EQ(Sqlite(path, QStringLiteral("SELECT FlagAlarm FROM Plant WHERE PlantID = %1").arg(plant)), QStringLiteral("3"));

    // Levels 1 and 2: the worked-out plant state and the stored machine state.
    Show(view, 1, ggid);
    view.VerificaAlarme();
    // Level 1 works the plant's state out from the newest values and gives 1, although the Plant
    // row still holds 3.
    EXPECT_EQ(view.Lamp(1)->AlarmCode(), 1);
    EXPECT_EQ(view.Lamp(1)->AlarmCaption(), QStringLiteral("Plant A"));
    Show(view, 2, gpid);
    view.VerificaAlarme();
    // Level 2 shows the state stored with the machine, which is still the 3 raised earlier.
    EXPECT_EQ(view.Lamp(1)->AlarmCode(), 3);
}

TEST_F(GraphView, LampsBackAndEscNavigateTheLevelsAndLayouts)
{
    MakeCompanions();
    auto *trend = qobject_cast<frmTrend *>(GraphViewTrend.data());
    // Made on the heap because the viewer deletes itself when it closes at the end; the QPointer
    // turns null then and makes this visible.
    QPointer<frmGraphView> view = new frmGraphView;
    Show(*view, 1, 1);
    auto shown = [](QWidget *w) { return w != nullptr && w->isVisible(); };
    auto notepadShown = [] { return frmNotePad::Exists() && frmNotePad::Instance().isVisible(); };
    // The key goes to the first lamp where there is one, as if it had the focus, so Esc must find
    // its way from the lamp to the viewer.
    auto esc = [&view] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(view->Lamp(1) != nullptr ? static_cast<QWidget *>(view->Lamp(1)) : view.data(), &key);
    };

    enum Event { DblClick1, DblClick2, Click1, Click2, Back, Esc, Exit };
    struct Case
    {
        const char *name;
        Event event;
        int level;
        bool small;
        qint32 id;
        bool trend, manual, spectrum, notepad;
    };
    // The rows are one walk and not separate cases: each starts where the one before ended, so
    // their order matters. A click does nothing in the large layout but switches the companions in
    // the small one, and Esc in the small layout first brings back the large one on the same
    // level.
    const Case cases[] = {
        {"plant lamp", DblClick1, 2, false, gpid, false, false, false, false},
        {"machine lamp", DblClick1, 3, false, gmid, false, false, false, false},
        {"click in the large layout", Click1, 3, false, gmid, false, false, false, false},
        {"direction lamp", DblClick1, 3, true, gmid, true, false, true, true},
        {"manual-entry lamp, one click", Click2, 3, true, gmid, false, true, true, true},
        {"direction lamp, double click", DblClick1, 3, true, gmid, true, false, true, true},
        {"manual-entry lamp, double click", DblClick2, 3, true, gmid, false, true, true, true},
        {"Exit answered No", Exit, 3, true, gmid, false, true, true, true},
        {"Esc in the small layout", Esc, 3, false, gmid, false, false, false, false},
        {"Back to the plant", Back, 2, false, gpid, false, false, false, false},
        {"Esc to the database", Esc, 1, false, 1, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pane's list grows over the whole walk, so only the difference made by this event can
        // be checked.
        const qsizetype manualShows = manualPane->shown.size();
        switch (c.event) {
        case DblClick1:
        case DblClick2: {
            const int i = c.event == DblClick1 ? 1 : 2;
            // A double click raises Click, then DblClick.
            view->ctrlAlarm1_Click(i);
            view->ctrlAlarm1_DblClick(i);
            break;
        }
        case Click1:
            view->ctrlAlarm1_Click(1);
            break;
        case Click2:
            view->ctrlAlarm1_Click(2);
            break;
        case Back:
            view->lblBack_Click();
            break;
        case Esc:
            esc();
            break;
        case Exit:
            view->lblExit_Click();
            break;
        }
        // The viewer may have closed itself; the pointer must be known to be alive before it is
        // used below.
        ASSERT_TRUE(view);
        EXPECT_EQ(view->Nivel(), c.level);
        // The mark is MICA in the small layout and empty in the large one.
        EXPECT_EQ(view->LayoutMark(), c.small ? QStringLiteral("MICA") : QString());
        EXPECT_EQ(view->Id(), c.id);
        EXPECT_EQ(shown(trend), c.trend);
        EXPECT_EQ(shown(GraphViewManualTrend), c.manual);
        EXPECT_EQ(shown(GraphViewSpectrum), c.spectrum);
        EXPECT_EQ(notepadShown(), c.notepad);
        if (c.event == DblClick2) { // once, not for the Click and again for the DblClick
            EXPECT_EQ(manualPane->shown.size(), manualShows + 1);
        }
        if (c.event == Click2) {
            // The point's values, and the notepad on the point's own machine.
            ASSERT_EQ(manualPane->shown.size(), manualShows + 1);
            EXPECT_EQ(manualPane->shown.last().first, manual);
            EXPECT_EQ(frmNotePad::Instance().NrMach(), a);
            // Showing the manual pane also takes the direction away from the trend window, so that
            // the hidden window holds no old one.
            EXPECT_EQ(trend->DirectionID(), 0);
        }
        if (c.event == DblClick1 && c.small) {
            EXPECT_EQ(trend->DirectionID(), direction);
            EXPECT_EQ(frmNotePad::Instance().NrMach(), a);
            EXPECT_EQ(view->FocusedLamp(), 1);
        }
        if (c.small) {
            // The small layout: the top left quarter, companions on the right half.
            const QSize client = MainClientSize();
            EXPECT_EQ(view->size(), QSize(client.width() / 2, client.height() / 2));
            EXPECT_EQ(GraphViewSpectrum->geometry().left(), client.width() / 2);
        }
    }
    EXPECT_EQ(opener.opened, QStringList{QStringLiteral("ExitProgram")});
    // The keys passed on the way down are remembered. Back and Esc used them to return from gmid
    // to gpid and from there to 1.
    EXPECT_EQ(view->DatabasePictureId(), 1);
    EXPECT_EQ(view->PlantPictureId(), gpid);
    EXPECT_EQ(view->FocusedLamp(), 0);

    // Back at level 1 closes the viewer and the companions.
    GraphViewActive = true;
    view->lblBack_Click();
    // The windows are deleted through posted events and no event loop runs here, so these have to
    // be sent by hand before the pointers can be seen to turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Exiting form GraphView")});
    EXPECT_FALSE(GraphViewActive);
    EXPECT_FALSE(GraphViewTrend);
    EXPECT_FALSE(GraphViewSpectrum);
    EXPECT_FALSE(GraphViewManualTrend);
}

// A real double-click on a blinking lamp goes down a level in either phase of
// its blinking: the pointer events go to the window and find the lamp there.
TEST_F(GraphView, ADoubleClickOnABlinkingLampGoesDownInEitherPhase)
{
    AddSpectrum(45000.5, 8.0f); // danger: the plant's lamp blinks red
    for (const bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "lit" : "dark");
        frmGraphView view;
        Show(view, 1, ggid);
        // The click below goes to the native window, which has to be on the screen to receive it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.VerificaAlarme();
        ctrlAlarmnou *lamp = view.Lamp(1);
        ASSERT_NE(lamp, nullptr);
        ASSERT_EQ(lamp->AlarmCode(), 3);
        ASSERT_TRUE(lamp->Blinking());
        // Waits for the wanted phase of the blinking, so that the click surely falls once in the
        // dark and once in the lit phase.
        ASSERT_TRUE(QTest::qWaitFor([lamp, lit] { return lamp->LampVisible() == lit; }, 3000));
        QWidget *top = lamp->window();
        // The event goes to the top window, so the middle of the lamp's circle is turned into that
        // window's coordinates. Qt then looks for the widget under the point by itself, which
        // would miss a lamp that was hidden in its dark phase.
        const QPoint at = lamp->mapTo(top, lamp->LampCircle().center().toPoint());
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_EQ(view.Nivel(), 2);
        EXPECT_EQ(view.Id(), gpid);
    }
}

// A background picture is shown at the resolution it was stored at, however
// wide: it fills a whole screen.
TEST_F(GraphView, APictureIsShownAtItsOwnResolution)
{
    // Takes the place of the 400 by 300 picture from SetUp under the same key, so ggid still opens
    // it.
    ASSERT_TRUE(SaveGraphDatabasePicture(db(), Png(1600, 1200, QColor(0, 0, 200))).IsWritten());
    frmGraphView view;
    Show(view, 1, ggid);
    EXPECT_EQ(view.PictureShown().size(), QSize(1600, 1200));
}

TEST_F(GraphView, SmallThenLargeGivesEveryControlItsExactPlace)
{
    frmGraphView view;
    Show(view, 3, gmid);
    view.VerificaAlarme(); // captions grown by dates change nothing here
    // Keyed by widget pointer, which works because changing the layout moves the controls and does
    // not build new ones. A Reface in between would leave these pointers dangling.
    QHash<QWidget *, QRect> before;
    QHash<QWidget *, QFont> fonts;
    for (QWidget *w : view.findChildren<QWidget *>()) {
        before.insert(w, w->geometry());
        fonts.insert(w, w->font());
    }
    const QSize size = view.size();
    const QRectF dot = view.Dot(1)->Rect;
    view.FamaMica();
    EXPECT_EQ(view.size(), size / 2);
    EXPECT_FLOAT_EQ(view.Lamp(1)->ScaleFactor(), 0.5f);
    // The captions stay readable: the lamps' smallest caption font, each word whole.
    for (int i = 1; i <= view.LampCount(); ++i) {
        const QLabel *caption = view.Lamp(i)->Caption();
        // Halving the lamp must not take its caption font below 6 points. Captions may wrap, so it
        // is enough that each single word fits the width.
        EXPECT_GE(caption->font().pointSizeF(), 6.0) << i;
        for (const QString &word : caption->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LT(QFontMetrics(caption->font()).horizontalAdvance(word), caption->width()) << i;
    }
    EXPECT_LT(view.Lamp(1)->width(), before.value(view.Lamp(1)).width());
    EXPECT_NEAR(view.Dot(1)->Rect.width(), dot.width() / 2, 0.01);
    // The first FamaMica of the first round meets a viewer that is already small and must not
    // halve it again. The repeats bring out rounding errors: a width of 75 halved to 38 and then
    // doubled would come back as 76.
    for (int round = 0; round < 3; ++round) {
        view.FamaMica();
        view.FamaMare();
    }
    EXPECT_EQ(view.size(), size);
    EXPECT_FLOAT_EQ(view.Lamp(1)->ScaleFactor(), 1.0f);
    EXPECT_EQ(view.Dot(1)->Rect, dot);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        SCOPED_TRACE(it.key()->metaObject()->className());
        EXPECT_EQ(it.key()->geometry(), it.value());
        EXPECT_EQ(it.key()->font(), fonts.value(it.key()));
    }
}

TEST_F(GraphView, EscIsBackWhicheverLampHasTheFocus)
{
    // Each stop that the Tab key reaches from the window, reached anew on a
    // fresh level 2 (Back builds the level's lamps again): Esc goes back to level 1.
    QPointer<frmGraphView> view = new frmGraphView;
    std::vector<QString> reached;
    // From no Tab to three, each count on a newly built level 2, since Esc has left the viewer on
    // level 1.
    for (int tabs = 0; tabs < 4; ++tabs) {
        SCOPED_TRACE(tabs);
        Show(*view, 2, gpid);
        ASSERT_NE(view->Lamp(1), nullptr);
        view->activateWindow();
        QApplication::setActiveWindow(view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        // Starts from the window itself, so that the number of Tabs alone decides which control is
        // reached.
        view->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        reached.push_back(QString::fromLatin1(focused->metaObject()->className()));
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_EQ(view->Nivel(), 1);
    }
    // Shows that the walk really stopped at both the window and a lamp; otherwise the Esc checks
    // could pass without a lamp ever having had the focus.
    EXPECT_NE(std::find(reached.begin(), reached.end(), QStringLiteral("frmGraphView")), reached.end());
    EXPECT_NE(std::find(reached.begin(), reached.end(), QStringLiteral("ctrlAlarmnou")), reached.end());
    // Esc on level 2 only goes up a level and does not close the viewer, so the test deletes it
    // here.
    delete view.data();
}
