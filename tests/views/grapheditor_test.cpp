// The graphic overview editor on a small database: tags placed and removed
// from the tree on every level, lamps and handles dragged, the appearance
// commands, the picture insertion with its region dialog.
#include "alarms/ui/ctrlAlarmnou.h"
#include "common/messages.h"
#include "common/windowopener.h"
#include "database/ui/hierarchytreewidget.h"
#include "tests/reports/editorfixture.h"
#include "tests/spectrum/recordingbar.h"
#include "views/ui/frmGWEGraphEditor.h"
#include "views/ui/frmGWESelectPicture.h"
#include "messageboxes.h"
#include "windowfakes.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QImageReader>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace editortest;

namespace {

// Stands in for the program's window opener while a test runs. The editor writes captions, checks
// and enabled states into the recording bar, and the tests read them back with Get. A popup menu
// does not open: its band name goes into the list, so a test can see which menu was asked for and
// in which order.
class EditorOpener : public QuietWindowOpener
{
public:
    // Hands out the address of a member, so this object has to outlive its registration. The
    // fixture owns it and takes it out of use with SetWindowOpener(nullptr) in TearDown.
    CommandBarControl *CommandTools() override { return &bar; }
    void PopUpBand(const QString &band) override { popped << band; }
    spectrumtest::RecordingBar bar;
    QStringList popped;
};

// Answers the open-file dialogs one after the other, then cancels.
class FileAnswers : public CommonDialogRunner
{
public:
    // The request is noted before the answer is chosen, so a cancelled dialog counts too. With
    // three files queued and a command that stops after the third, three requests are recorded;
    // with an empty queue and one cancelled dialog, one is.
    FileDialogAnswer RunFileDialog(const FileDialogRequest &r) override
    {
        requests << r;
        FileDialogAnswer a;
        // An empty queue returns the default answer, which stands for the cancel. That is what
        // ends a command that keeps asking after a refused file.
        if (files.isEmpty())
            return a;
        a.Confirmed = true;
        // Taking the name off the queue makes the next dialog get the next file, so the order of
        // the list is the order of the answers.
        a.Files = {files.takeFirst()};
        a.FilterIndex = 1;
        return a;
    }
    ColorDialogAnswer RunColorDialog(const ColorDialogRequest &) override { return {}; }
    FontDialogAnswer RunFontDialog(const FontDialogRequest &) override { return {}; }
    PrintDialogAnswer RunPrintDialog(const PrintDialogRequest &) override { return {}; }
    PageSetupAnswer RunPageSetupDialog(const PageSetupRequest &) override { return {}; }
    QStringList files;
    QList<FileDialogRequest> requests;
};

// Sends one mouse event straight to a widget. The local and the screen position are given
// separately, because the drags are measured on the screen while the press is matched to a spot
// inside the widget.
void Mouse(QWidget *widget, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button = Qt::LeftButton)
{
    // Follows Qt's convention for the two button values. A press carries the button in both, a
    // move has no causing button but still reports the held one, and a release names its button
    // while none is held any more. A move without the held button would not look like a drag.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(local), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event may live on the stack and the checks
    // after a call already see its effect.
    QApplication::sendEvent(widget, &event);
}

class GraphEditor : public EditorDatabase
{
protected:
    void SetUp() override
    {
        // Comes first because the inserts below need the open database and the machine key a that
        // the base fixture supplies.
        EditorDatabase::SetUp();
        CurrentDatabase.OrvantaName = QStringLiteral("Demo");
        // Receives the key of each inserted row in turn, so it has to be copied into its own field
        // before the next insert overwrites it.
        QVariant key;
        ASSERT_TRUE(db().Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), a},
                                                          {QStringLiteral("Name"), QStringLiteral("P1")},
                                                          {QStringLiteral("FlagKey"), QStringLiteral("0")}},
                                &key));
        point = key.toInt();
        ASSERT_TRUE(db().Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point},
                                                              {QStringLiteral("Name"), QStringLiteral("H")}},
                                &key));
        // Point and direction end up as one tag: the node is keyed by the direction, and the tag's
        // name is made from both, "P1 / H".
        direction = key.toInt();
        ASSERT_TRUE(db().Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), a},
                                                          {QStringLiteral("Name"), QStringLiteral("Oil")},
                                                          {QStringLiteral("FlagKey"), QStringLiteral("1")}},
                                &key));
        // This point has FlagKey 1 and no direction. It is tagged as itself, under an H key, and
        // its tag is stored in GMEData instead of GDirection.
        manual = key.toInt();
        // The size 320 x 240 is what the tests recognise the machine's picture by when they look
        // at Picture3.
        machinePicture = Png(320, 240, Qt::darkCyan);
        ASSERT_TRUE(db().Update(QStringLiteral("Machine"), {{QStringLiteral("MachPicture"), machinePicture}},
                                QStringLiteral("MachineID = ?"), {a}));
        // The fakes and the commands are in place before the editor is built and loaded, so that
        // the tool states set during loading land in the recording bar. The first test reads them
        // from there without doing anything else.
        SetWindowOpener(&opener);
        SetEditorDialogRunner(&files);
        RegisterGraphEditorCommands();
        editor = new frmGWEGraphEditor;
        editor->resize(1000, 700);
        editor->Load();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The editor goes first, while the opener, the commands and the database it was built on
        // are still there. The static driver and prompt hook are cleared after it, since they
        // would otherwise carry over into the next test.
        delete editor;
        frmGWESelectPicture::SetDriver({});
        frmGWEGraphEditor::SetPromptHook({});
        ResetCommandRegistry();
        SetWindowOpener(nullptr);
        EditorDatabase::TearDown();
    }
    // Looks the node up afresh by key at each call, so a test needs no node pointer kept across a
    // Load. The result is null when the tree holds no such node, for example a machine whose plant
    // has not been opened yet.
    QTreeWidgetItem *Node(const QString &key) const { return FindTreeNode(editor->TvData(), key); }
    // A press on the node (which selects it and runs its node click), then
    // its check box set as the user sets it.
    void Tick(const QString &key, bool checked)
    {
        QTreeWidgetItem *node = Node(key);
        // An ASSERT in a helper leaves the helper and not the test. The failure is still recorded,
        // with the key in the message, but the calling test goes on.
        ASSERT_NE(node, nullptr) << key.toStdString();
        editor->TvData()->setCurrentItem(node);
        editor->TvData_NodeClick(node);
        // Setting the state is what places or removes the tag. The editor may refuse and set the
        // box back, so callers read the state again afterwards instead of taking the requested one
        // for granted.
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        QApplication::processEvents();
    }
    // Opens a plant's or machine's level as a click and an expansion do.
    void Open(const QString &key)
    {
        QTreeWidgetItem *node = Node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        editor->TvData()->setCurrentItem(node);
        editor->TvData_NodeClick(node);
        editor->tvdata_Expand(node);
        QApplication::processEvents();
    }
    // Plant A tagged, its level open with Pump A tagged, then Pump A's level
    // open with its direction and its manual-entry point tagged.
    void TagEveryLevel()
    {
        // The order goes from the top down: a machine's node is there to be ticked once its plant
        // is opened, and directions and manual-entry points once the machine is. At the end the
        // machine's picture is the one shown, so its two tags are the ones with lamps.
        Tick(QStringLiteral("I%1").arg(plant), true);
        Open(QStringLiteral("I%1").arg(plant));
        Tick(QStringLiteral("M%1").arg(a), true);
        Open(QStringLiteral("M%1").arg(a));
        Tick(QStringLiteral("D%1").arg(direction), true);
        Tick(QStringLiteral("H%1").arg(manual), true);
    }
    // Reads the database by its path and not through the editor, so a check sees what was stored
    // rather than what the screen shows. Several columns come back as one text joined by "|", as
    // in "Pump A|1|1|1".
    QString Row(const QString &sql) { return Sqlite(path, sql); }
    // The node's index is also the tag's index: the lamp, the pointer line, the handle and the
    // lamp rectangle of one tag are all fetched with this number.
    int IndexOf(const QString &key) const { return GraphNodeIndex(Node(key)); }

    // The two fakes are registered by address, so they are members and live as long as the test,
    // not locals of SetUp.
    EditorOpener opener;
    FileAnswers files;
    frmGWEGraphEditor *editor = nullptr;
    qint32 point = 0, direction = 0, manual = 0;
    QByteArray machinePicture;
};

} // namespace

TEST_F(GraphEditor, OpensOnTheDatabasePictureWithTheRootTicked)
{
    QTreeWidget *tree = editor->TvData();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Demo"));
    EXPECT_EQ(root->checkState(0), Qt::Checked);
    EXPECT_TRUE(root->font(0).bold());
    // Two separate notes of the editor are checked: the node whose picture is shown and the node
    // drawn bold. They must agree after loading and again after another picture is opened.
    EXPECT_EQ(editor->LastNodeShow(), root);
    EXPECT_EQ(editor->LastNodeBold(), root);
    EXPECT_EQ(editor->StatusBar1()->currentMessage(), QStringLiteral("Demo"));
    EXPECT_TRUE(editor->Picture3().isNull()); // the centred text of an empty picture
    EXPECT_EQ(frmGWEGraphEditor::Open(), editor);
    // The tools: captions in the chosen language, no grid, no tag tools.
    EXPECT_EQ(opener.bar.Get("popSize", "butSmall").caption.value_or(QString()), QStringLiteral("Small"));
    EXPECT_EQ(opener.bar.Get("barColor", "miClrAuto").caption.value_or(QString()), QStringLiteral("Transparent"));
    // Comparing with an optional holding false is stricter than testing for not true: a bar entry
    // the editor never set is empty and fails the check.
    EXPECT_EQ(opener.bar.Get("popPicture2", "butGrid").checked, std::optional<bool>(false));
    EXPECT_EQ(opener.bar.Get("popGWETags", "butGWECaption").enabled, std::optional<bool>(false));
    // Opening alone stores nothing. The row of the database picture is made later, by the first
    // tag or the first inserted picture.
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GraphDatabase")), QStringLiteral("0"));
}

TEST_F(GraphEditor, TicksAndUnticksPlaceAndRemoveTagsOnEveryLevel)
{
    TagEveryLevel();
    // Ticking the plant also made the row of the picture it was placed on, with its pointer lines
    // switched on.
    EXPECT_EQ(Row(QStringLiteral("SELECT GPIsLine FROM GraphDatabase")), QStringLiteral("1"));
    EXPECT_EQ(Row(QStringLiteral("SELECT GPName FROM GPlant")), QStringLiteral("Plant A"));
    // The machine's row holds its own tag name together with the settings of the picture behind
    // it: label size 1, lines on, line width 1.
    EXPECT_EQ(Row(QStringLiteral("SELECT GMName, GDLabelSize, GDIsLine, GMSpLong FROM GMachine")),
              QStringLiteral("Pump A|1|1|1"));
    // Compares the two blobs as hex inside the database, so the picture bytes need not pass
    // through the text output. The result 1 says the tag took an exact copy of the machine's
    // picture.
    EXPECT_EQ(Row(QStringLiteral("SELECT hex(GMPicture) = hex(MachPicture) FROM GMachine INNER JOIN Machine ON "
                                 "GMachine.MachineID = Machine.MachineID")),
              QStringLiteral("1"));
    EXPECT_EQ(Row(QStringLiteral("SELECT GDName FROM GDirection")), QStringLiteral("P1 / H"));
    EXPECT_EQ(Row(QStringLiteral("SELECT GDName FROM GMEData")), QStringLiteral("Oil"));

    // The machine level shows both tags, lamps of kinds 3 and 4, the machine's picture behind.
    const int d = IndexOf(QStringLiteral("D%1").arg(direction));
    // Indexes are taken while both nodes are ticked and stay usable after the untick, because they
    // belong to the nodes and not to the tags. That is why Alarm(d) can be asked for below and
    // give null.
    const int h = IndexOf(QStringLiteral("H%1").arg(manual));
    ASSERT_NE(editor->Alarm(d), nullptr);
    ASSERT_NE(editor->Alarm(h), nullptr);
    EXPECT_EQ(editor->Alarm(d)->Hierarchy(), 3);
    EXPECT_EQ(editor->Alarm(h)->Hierarchy(), 4);
    EXPECT_EQ(editor->Alarm(d)->AlarmCode(), 1);
    EXPECT_EQ(editor->Picture3().size(), QSize(320, 240));
    EXPECT_EQ(opener.bar.Get("popGWETags", "butGWECaption").enabled, std::optional<bool>(true));
    // A new tag's line runs down from the lamp's centre to half the height.
    const QRectF lamp = editor->LampRect(h);
    // The tolerance only absorbs floating-point rounding; both ends share one X, so the line
    // starts out vertical.
    EXPECT_NEAR(editor->LiN(h)->X1, lamp.center().x(), 1e-6);
    EXPECT_NEAR(editor->LiN(h)->X2, editor->LiN(h)->X1, 1e-6);
    EXPECT_NEAR(editor->LiN(h)->Y2, editor->Picture2InnerSize().height() / 2, 1e-6);

    // The machine's picture still holds tags: refused, with the two-line message, the tick comes back.
    Tick(QStringLiteral("M%1").arg(a), false);
    // The fixture's warning hook collects the texts, so no box opens and the test is not held up
    // by a modal loop.
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.value(0).contains(QStringLiteral("because there is still information at lower levels")));
    // The refusal has to undo the change of the box as well. Otherwise the tree would show the
    // machine as untagged while its row is still in GMachine.
    EXPECT_EQ(Node(QStringLiteral("M%1").arg(a))->checkState(0), Qt::Checked);
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GMachine")), QStringLiteral("1"));

    // Unticking the direction removes it; the manual-entry point tag alone still refuses.
    Tick(QStringLiteral("D%1").arg(direction), false);
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GDirection")), QStringLiteral("0"));
    EXPECT_EQ(editor->Alarm(d), nullptr);
    Tick(QStringLiteral("M%1").arg(a), false);
    EXPECT_EQ(warnings.size(), 2);
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GMachine")), QStringLiteral("1"));
    // The refusal's own box carries the editor's title.
    SetWarningHook({});
    QString title;
    // The timer is set before the untick because the message box blocks inside Tick. Its event
    // loop runs the timer, which reads the title and presses OK. If no box came up, the title
    // would stay empty and the comparison below would fail.
    QTimer::singleShot(0, [&title] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        }
    });
    Tick(QStringLiteral("M%1").arg(a), false);
    EXPECT_EQ(title, QStringLiteral("Graph Editor"));
    // Puts the collecting hook back, so that a later warning is recorded again instead of opening
    // a box nobody answers.
    SetWarningHook([this](const QString &text) { warnings << text; });
    QApplication::processEvents();
    EXPECT_EQ(Node(QStringLiteral("M%1").arg(a))->checkState(0), Qt::Checked);
    Tick(QStringLiteral("H%1").arg(manual), false);
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GMEData")), QStringLiteral("0"));
    // With the last tag gone the tag tools are switched off again, the state they had right after
    // loading.
    EXPECT_TRUE(editor->TagIndexes().isEmpty());
    EXPECT_EQ(opener.bar.Get("popGWETags", "butGWECaption").enabled, std::optional<bool>(false));

    // Now the machine's tag goes, with its picture.
    Tick(QStringLiteral("M%1").arg(a), false);
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GMachine")), QStringLiteral("0"));
    EXPECT_EQ(Node(QStringLiteral("M%1").arg(a))->checkState(0), Qt::Unchecked);
    // Still two: the third refusal went to the real box while the hook was off, and the removal
    // that succeeded warns about nothing.
    EXPECT_EQ(warnings.size(), 2);
}

TEST_F(GraphEditor, ATickedItemsLampStepsAlongItsSiblingsAndStaysInside)
{
    QVariant key;
    for (const char *name : {"Plant B", "Plant C"})
        ASSERT_TRUE(db().Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QLatin1String(name)}}, &key));
    // The loop overwrites the key at each insert, so what is left is the key of Plant C.
    const qint32 third = key.toInt();
    // The new plants were written behind the editor's back; loading again builds nodes for them.
    editor->Load();
    QApplication::processEvents();
    // The third plant: two nodes after the first sibling, 10 % across and down.
    Tick(QStringLiteral("I%1").arg(third), true);
    const int index = IndexOf(QStringLiteral("I%1").arg(third));
    // Sibling nodes have consecutive indexes, so the third plant is two further than the first.
    // The lamp is shifted by 5 % of the area for each step: 2 x 5 % gives the 0.1 checked below.
    ASSERT_EQ(index, IndexOf(QStringLiteral("I%1").arg(plant)) + 2);
    const QSizeF area = editor->Picture2InnerSize();
    // Positions count 15 units to a pixel, so a tolerance of 15 allows the lamp to be one pixel
    // off.
    EXPECT_NEAR(editor->LampRect(index).left(), 0.1 * area.width(), 15);
    EXPECT_NEAR(editor->LampRect(index).top(), 0.1 * area.height(), 15);
    // The position is stored as a fraction of the area and not in pixels, which lets the lamp be
    // placed again at any window size.
    EXPECT_NEAR(Row(QStringLiteral("SELECT GPLabelLeft FROM GPlant")).toDouble(), 0.1, 1e-5);
    EXPECT_EQ(editor->Alarm(index)->AlarmCaption(), QStringLiteral("Plant C"));
    // The first plant tag made the database picture's row: lines shown, width 1, black.
    EXPECT_TRUE(editor->LiN(index)->Visible);
    EXPECT_EQ(editor->LiN(index)->BorderWidth, 1);
    EXPECT_EQ(editor->LiN(index)->BorderColor, 0);
}

TEST_F(GraphEditor, AFailedDeleteKeepsTheTagAndSaysSo)
{
    Tick(QStringLiteral("I%1").arg(plant), true);
    const int index = IndexOf(QStringLiteral("I%1").arg(plant));
    ASSERT_NE(editor->Alarm(index), nullptr);
    // The trigger makes SQLite abort each delete on GPlant, which gives a failing statement on an
    // otherwise working database.
    ASSERT_TRUE(db().Execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON GPlant BEGIN SELECT RAISE(ABORT, "
                                            "'kept'); END")));
    Tick(QStringLiteral("I%1").arg(plant), false);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.value(0).startsWith(QStringLiteral("Operation failed!")));
    // Lamp, check box and row must still agree after the failure. Removing the lamp before the
    // delete is known to have worked would break this.
    EXPECT_NE(editor->Alarm(index), nullptr);
    EXPECT_EQ(Node(QStringLiteral("I%1").arg(plant))->checkState(0), Qt::Checked);
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GPlant")), QStringLiteral("1"));
}

TEST_F(GraphEditor, ADoubleClickOnAPlantLampOpensThePlantsPicture)
{
    Tick(QStringLiteral("I%1").arg(plant), true);
    // A drop while no node is dragged from the tree places nothing.
    editor->Picture2_DragDrop(QPointF(300, 300));
    // The one tag is the plant ticked above; the drop added none.
    EXPECT_EQ(editor->TagIndexes().size(), 1);
    const int index = IndexOf(QStringLiteral("I%1").arg(plant));
    editor->Alarm_DblClick(index);
    QApplication::processEvents();
    EXPECT_EQ(editor->LastNodeShow(), Node(QStringLiteral("I%1").arg(plant)));
    EXPECT_EQ(editor->LastNodeBold(), editor->LastNodeShow());
    EXPECT_NE(Node(QStringLiteral("M%1").arg(b)), nullptr); // the plant's machines were read
    // Tags belong to the picture they are placed on. The plant's lamp sits on the database
    // picture, and the plant's own picture has none yet.
    EXPECT_TRUE(editor->TagIndexes().isEmpty());
}

TEST_F(GraphEditor, DragsWriteOnlyTheirColumnsAtTheRelease)
{
    Tick(QStringLiteral("I%1").arg(plant), true);
    const int index = IndexOf(QStringLiteral("I%1").arg(plant));
    ctrlAlarmnou *lamp = editor->Alarm(index);
    ASSERT_NE(lamp, nullptr);
    // The order matters, since the checks below use positions: 0 name, 1 and 2 the lamp, 3 and 4
    // the line's start, 5 and 6 its free end, 7 and 8 the background.
    const QString columns = QStringLiteral(
        "SELECT GPName, GPLabelLeft, GPLabelTop, GPLineX1, GPLineY1, GPLinex2, GPLineY2, GPBackStyle, GPBackColor "
        "FROM GPlant");
    const QStringList before = Row(columns).split(QLatin1Char('|'));
    const QRectF start = editor->LampRect(index);

    // The lamp: 20 pixels right and 10 down, measured on the screen.
    Mouse(lamp, QEvent::MouseButtonPress, QPoint(5, 5), QPoint(500, 300));
    // The screen position moves from (500, 300) to (520, 310), which is 20 and 10 pixels. At 15
    // units to a pixel the lamp has to move by 300 and 150 units.
    Mouse(lamp, QEvent::MouseMove, QPoint(25, 15), QPoint(520, 310));
    EXPECT_EQ(Row(columns).split(QLatin1Char('|')), before); // nothing written while dragging
    Mouse(lamp, QEvent::MouseButtonRelease, QPoint(25, 15), QPoint(520, 310));
    const QStringList moved = Row(columns).split(QLatin1Char('|'));
    const QSizeF area = editor->Picture2InnerSize();
    // The stored value is the new position divided by the area, so the 300 units are added before
    // the division.
    EXPECT_NEAR(moved[1].toDouble(), (start.left() + 300) / area.width(), 1e-5);
    EXPECT_NEAR(moved[2].toDouble(), (start.top() + 150) / area.height(), 1e-5);
    // The line's start is tied to the lamp's centre and moves by the same 300 units.
    EXPECT_NEAR(moved[3].toDouble(), (start.center().x() + 300) / area.width(), 1e-5);
    // The name, the line's free end and the background are not part of a lamp drag and must come
    // back as the same text.
    for (int column : {0, 5, 6, 7, 8})
        EXPECT_EQ(moved[column], before[column]) << column;

    // Past the left edge the lamp stops at 0.
    Mouse(lamp, QEvent::MouseButtonPress, QPoint(5, 5), QPoint(500, 300));
    // The local point stays at (5, 5) while the screen point jumps far to the left. The lamp still
    // has to follow, which shows that the screen position counts.
    Mouse(lamp, QEvent::MouseMove, QPoint(5, 5), QPoint(-2000, 300));
    Mouse(lamp, QEvent::MouseButtonRelease, QPoint(5, 5), QPoint(-2000, 300));
    EXPECT_EQ(editor->LampRect(index).left(), 0);
    // The fraction is stored as a real number, so zero reads back as "0.0" and not as "0".
    EXPECT_EQ(Row(QStringLiteral("SELECT GPLabelLeft FROM GPlant")), QStringLiteral("0.0"));

    // The handle: only the free end of the line.
    const QStringList beforeHandle = Row(columns).split(QLatin1Char('|'));
    const QRectF handle = editor->ShP(index)->Rect;
    // The handle's rectangle is in units of 15 to a pixel, while the mouse event needs widget
    // pixels, hence the division.
    const QPoint at((handle.center() / 15).toPoint());
    QWidget *area2 = reinterpret_cast<QWidget *>(editor->Picture2());
    Mouse(area2, QEvent::MouseButtonPress, at, QPoint(700, 400));
    // 30 pixels right and 20 up are 450 and -300 units, the amounts added to the handle's centre
    // in the checks below.
    Mouse(area2, QEvent::MouseMove, at + QPoint(30, -20), QPoint(730, 380));
    Mouse(area2, QEvent::MouseButtonRelease, at + QPoint(30, -20), QPoint(730, 380));
    const QStringList afterHandle = Row(columns).split(QLatin1Char('|'));
    EXPECT_NEAR(afterHandle[5].toDouble(), (handle.center().x() + 450) / area.width(), 1e-5);
    EXPECT_NEAR(afterHandle[6].toDouble(), (handle.center().y() - 300) / area.height(), 1e-5);
    // Dragging the handle leaves the lamp and the line's start alone, the reverse of the lamp drag
    // above.
    for (int column : {0, 1, 2, 3, 4, 7, 8})
        EXPECT_EQ(afterHandle[column], beforeHandle[column]) << column;

    // A refused save is said, and the lamp goes back to what is stored.
    ASSERT_TRUE(db().Execute(QStringLiteral("CREATE TRIGGER keep BEFORE UPDATE ON GPlant BEGIN SELECT RAISE(ABORT, "
                                            "'kept'); END")));
    // Taken before the refused drag: this is the place the lamp has to return to, since the row
    // keeps its old fractions.
    const QRectF stored = editor->LampRect(index);
    // The lamp is fetched again by index, so the test does not depend on the pointer taken before
    // the earlier drags.
    lamp = editor->Alarm(index);
    Mouse(lamp, QEvent::MouseButtonPress, QPoint(5, 5), QPoint(500, 300));
    Mouse(lamp, QEvent::MouseMove, QPoint(25, 15), QPoint(540, 330));
    Mouse(lamp, QEvent::MouseButtonRelease, QPoint(25, 15), QPoint(540, 330));
    // One warning for the whole drag: the save is tried at the release, not at each move.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.value(0).startsWith(QStringLiteral("Operation failed!")));
    EXPECT_NEAR(editor->LampRect(index).left(), stored.left(), 15);
    EXPECT_NEAR(editor->LampRect(index).top(), stored.top(), 15);
}

TEST_F(GraphEditor, AppearanceCommandsRunThroughTheirRoutines)
{
    Tick(QStringLiteral("I%1").arg(plant), true);
    // Opens the plant's picture, so the machine ticked next is placed on it. From here on tag
    // settings are found in GMachine, and settings of the picture shown in GPlant.
    Open(QStringLiteral("I%1").arg(plant));
    Tick(QStringLiteral("M%1").arg(a), true);
    const int index = IndexOf(QStringLiteral("M%1").arg(a));
    ASSERT_NE(editor->Alarm(index), nullptr);

    // The tag menu's colours act on the selected tag's background.
    editor->cmdTagProp_Click();
    EXPECT_EQ(opener.popped.value(0), QStringLiteral("popGWETags"));
    // The colour command carries no target of its own; the menu opened last decides what it acts
    // on. 0x008000 is 32768, the number read back from the row, with the back style set to 1 for a
    // filled background.
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.ColorMenuChoice"), 0x008000));
    EXPECT_EQ(Row(QStringLiteral("SELECT GMBackStyle, GMBackColor FROM GMachine")), QStringLiteral("1|32768"));
    // KeepCurrentColor is no colour but a switch: the back style goes to 0 and the stored colour
    // stays at 32768.
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.ColorMenuChoice"), KeepCurrentColor));
    EXPECT_EQ(Row(QStringLiteral("SELECT GMBackStyle, GMBackColor FROM GMachine")), QStringLiteral("0|32768"));

    // The picture menu's colours act on the pointer lines of the picture shown.
    editor->cmdColor_Click();
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.ColorMenuChoice"), 0x000080));
    // The line settings are a property of the picture, so they are in the plant's row and hold for
    // the tags on it. 0x000080 reads back as 128.
    EXPECT_EQ(Row(QStringLiteral("SELECT GMIsLine, GMLineColor FROM GPlant")), QStringLiteral("1|128"));
    EXPECT_TRUE(editor->LiN(index)->Visible);
    // The handle at the line's free end is painted in the line's colour, so both have to be
    // updated together.
    EXPECT_EQ(editor->ShP(index)->BackColor, 0x000080);
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.ColorMenuChoice"), KeepCurrentColor));
    // For the lines the same switch means hidden: the flag goes to 0, and the colour 128 is kept.
    EXPECT_EQ(Row(QStringLiteral("SELECT GMIsLine, GMLineColor FROM GPlant")), QStringLiteral("0|128"));
    EXPECT_FALSE(editor->LiN(index)->Visible);

    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.SetLineTickness"), 3));
    EXPECT_EQ(Row(QStringLiteral("SELECT GPSpLong FROM GPlant")), QStringLiteral("3"));
    // Both sides are checked, the row and the line on the screen, because the command has to
    // change the visible lines without a reload.
    EXPECT_EQ(editor->LiN(index)->BorderWidth, 3);

    // The label size of the picture, each lamp kept inside and stored again.
    const QRectF small = editor->LampRect(index);
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.SetSize"), 3));
    EXPECT_EQ(Row(QStringLiteral("SELECT GMLabelSize FROM GPlant")), QStringLiteral("3"));
    EXPECT_EQ(opener.bar.Get("popSize", "butLarge").checked, std::optional<bool>(true));
    const QRectF large = editor->LampRect(index);
    // A lamp that more than doubles could reach past the right edge from where it stood. The next
    // check makes sure that it was pulled back inside.
    EXPECT_GT(large.width(), small.width() * 2);
    EXPECT_LE(large.right(), editor->Picture2InnerSize().width() + 1e-6);
    // A resized lamp has a new centre, and the line starts there, so the stored start has to be
    // written again as a fraction.
    EXPECT_NEAR(Row(QStringLiteral("SELECT GMLineX1 FROM GMachine")).toDouble(),
                large.center().x() / editor->Picture2InnerSize().width(), 1e-5);

    // The caption, asked for; a cancel changes nothing.
    frmGWEGraphEditor::SetPromptHook([](const QString &title, const QString &prompt) -> std::optional<QString> {
        // These checks run inside the hook. Should the hook not be called, the caption would stay
        // "Pump A" and the check after the command would fail.
        EXPECT_EQ(title, QStringLiteral("GraphEditor"));
        EXPECT_EQ(prompt, QStringLiteral("Enter new name for  Pump A"));
        return QStringLiteral("Main pump");
    });
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.SetCaption")));
    EXPECT_EQ(Row(QStringLiteral("SELECT GMName FROM GMachine")), QStringLiteral("Main pump"));
    EXPECT_EQ(editor->Alarm(index)->AlarmCaption(), QStringLiteral("Main pump"));
    // An empty optional is the cancel. It differs from an empty text, which would be an answer.
    frmGWEGraphEditor::SetPromptHook([](const QString &, const QString &) { return std::optional<QString>(); });
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.SetCaption")));
    EXPECT_EQ(Row(QStringLiteral("SELECT GMName FROM GMachine")), QStringLiteral("Main pump"));

    // A right press on the picture opens its menu and aims the colours at the lines.
    editor->Picture2_MouseDown(Qt::RightButton, QPointF(10, 10));
    EXPECT_EQ(opener.popped.last(), QStringLiteral("popPicture2"));
    // The value 2 aims the colour commands at the pointer lines. The tag menu opened earlier had
    // aimed them at the tag's background.
    EXPECT_EQ(ColorMenuTarget, 2);
}

TEST_F(GraphEditor, TheGridAndANewSizeFollowThePictureArea)
{
    Tick(QStringLiteral("I%1").arg(plant), true);
    const int index = IndexOf(QStringLiteral("I%1").arg(plant));
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.ShowGrid")));
    ASSERT_TRUE(editor->GridShown());
    const QSizeF area = editor->Picture2InnerSize();
    // Mirrors the editor's whole-number spacing: the width is rounded, then divided by 10 with the
    // rest dropped. A width of 10007 gives 1000, so the line at ten spacings stands at 10000 and
    // not at the edge.
    const qint64 sx = std::llround(area.width()) / 10;
    ASSERT_EQ(editor->GridLines().size(), 22);
    EXPECT_EQ(editor->GridLines()[10].x1(), double(10 * sx));
    EXPECT_EQ(opener.bar.Get("popPicture2", "butGrid").checked, std::optional<bool>(true));

    // A new size re-places the lamp from its stored fractions and takes the grid off.
    const QString fractions = Row(QStringLiteral("SELECT GPLabelLeft || '|' || GPLabelTop FROM GPlant"));
    editor->resize(1300, 900);
    QApplication::processEvents();
    const QSizeF bigger = editor->Picture2InnerSize();
    // The checks after this mean something only if the area really grew with the window.
    ASSERT_GT(bigger.width(), area.width());
    EXPECT_FALSE(editor->GridShown());
    EXPECT_TRUE(editor->GridLines().isEmpty());
    const QStringList f = fractions.split(QLatin1Char('|'));
    EXPECT_NEAR(editor->LampRect(index).left(), f[0].toDouble() * bigger.width(), 15);
    EXPECT_NEAR(editor->LampRect(index).top(), f[1].toDouble() * bigger.height(), 15);
    // The scale is the area's width in pixels over 1024: a width of 15360 units is 1024 pixels and
    // gives 1.0.
    EXPECT_NEAR(editor->Alarm(index)->ScaleFactor(), bigger.width() / (15.0 * 1024), 1e-6);

    // An area without room for a spacing gets no grid, and nothing hangs.
    editor->resize(60, 60);
    QApplication::processEvents();
    // The layout may keep the area wider than asked for, so the case is tested just when it
    // arises. Below 10 units the spacing can come out as 0, as 9 / 10 does in whole numbers, and
    // stepping by 0 would never reach the end.
    if (editor->Picture2InnerSize().width() < 10) {
        editor->ShowGrid();
        EXPECT_TRUE(editor->GridLines().isEmpty());
    }
}

TEST_F(GraphEditor, InsertedPicturesAreStoredAsBitmapsOfTheRegion)
{
    const QString folder = TestScratchFolder(QStringLiteral("pictures"));
    const QString big = WriteFile(folder + QStringLiteral("/plant.png"), Png(400, 300, Qt::red));
    const QString small = WriteFile(folder + QStringLiteral("/small.png"), Png(100, 100, Qt::blue));
    // Has a picture's file ending but no picture in it, so it gets past the file dialog and fails
    // when it is read.
    const QString text = WriteFile(folder + QStringLiteral("/notes.bmp"), QByteArray("no picture at all"));

    // Cancel stores nothing; a small picture and a damaged one are asked again.
    files.files = {small, text, big};
    int shown = 0;
    // The driver takes the place of the user: it is called with the region dialog and works its
    // handlers directly.
    frmGWESelectPicture::SetDriver([&](frmGWESelectPicture &d) {
        ++shown;
        // 400 x 300 pixels at 15 units each give 6000 x 4500, so the picture is shown at full
        // size.
        EXPECT_EQ(d.AreaSize(), QSizeF(6000, 4500));
        // Three quarters of the area each way: 4500 x 3375. The margins are 1500 / 2 = 750 and
        // 1125 / 2 = 562.5, cut to 562.
        EXPECT_EQ(d.Selection(), QRectF(750, 562, 4500, 3375)); // 4:3, centred
        d.cmdCancel_Click();
    });
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.InsertPicture")));
    // The dialog came up once for three files: the small and the unreadable one were turned away
    // before it, and the cancel ended the command without asking for a fourth file.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(files.requests.size(), 3);
    EXPECT_EQ(files.requests.value(0).Title, QStringLiteral("Picture File"));
    // The small picture and the file that holds none say so.
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings.value(0), QStringLiteral("This picture is to small\r\nPlease select another"));
    EXPECT_TRUE(warnings.value(1).contains(QDir::toNativeSeparators(text))) << warnings.value(1).toStdString();
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GraphDatabase")), QStringLiteral("0"));
    EXPECT_TRUE(editor->Picture3().isNull());

    // Move 10 pixels right, grow by the bottom-right handle, OK.
    files.files = {big};
    // Kept outside the driver, because the stored bitmap is compared with the chosen region after
    // the dialog has finished.
    QRectF chosen;
    frmGWESelectPicture::SetDriver([&](frmGWESelectPicture &d) {
        const QRectF start = d.Selection();
        // The press is inside the selection, with the screen point (100, 100) as the start of the
        // measured distance.
        d.picSelection_MouseDown(Qt::LeftButton, start.center(), QPoint(100, 100));
        d.picSelection_MouseMove(QPoint(110, 100));
        d.picSelection_MouseUp();
        // 10 pixels are 150 units, so the left edge goes from 750 to 900 while the size stays the
        // same.
        EXPECT_EQ(d.Selection(), start.translated(150, 0));
        // Past the right edge the move is dropped.
        d.picSelection_MouseDown(Qt::LeftButton, d.Selection().center(), QPoint(100, 100));
        // 300 pixels are 4500 units. The right edge would be at 900 + 4500 + 4500 = 9900, beyond
        // the area's 6000. The whole step is ignored; the selection is not pushed against the
        // edge.
        d.picSelection_MouseMove(QPoint(400, 100));
        d.picSelection_MouseUp();
        EXPECT_EQ(d.Selection(), start.translated(150, 0));
        // The right-button alone starts nothing.
        d.lblSize_MouseDown(4, Qt::RightButton, QPoint(0, 0));
        // The move and the release follow a press that was not accepted, so they have no drag to
        // continue and must change nothing.
        d.lblSize_MouseMove(4, QPoint(0, -50));
        d.lblSize_MouseUp(4);
        EXPECT_EQ(d.Selection(), start.translated(150, 0));
        // The top handle grows the selection up and to the left, 1.3 times as wide as high.
        const QRectF before = d.Selection();
        d.lblSize_MouseDown(1, Qt::LeftButton, QPoint(0, 0));
        // 10 pixels up add 150 units: the height goes from 3375 to 3525, and the width becomes 1.3
        // x 3525 = 4582.5.
        d.lblSize_MouseMove(1, QPoint(0, -10));
        d.lblSize_MouseUp(1);
        chosen = d.Selection();
        EXPECT_EQ(chosen.height(), before.height() + 150);
        EXPECT_NEAR(chosen.width(), 1.3 * chosen.height(), 1e-6);
        // The right and bottom edges stay fixed, so the extra size goes to the left and the top.
        EXPECT_EQ(chosen.right(), before.right());
        EXPECT_EQ(chosen.bottom(), before.bottom());
        d.cmdOK_Click();
    });
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.InsertPicture")));
    // The output of a query is text, so the blob is fetched as hex and turned back into bytes
    // here.
    const QByteArray stored = QByteArray::fromHex(Row(QStringLiteral("SELECT hex(GGPicture) FROM GraphDatabase")).toLatin1());
    // "BM" are the first two bytes of a BMP file. The source was a PNG, so the picture was
    // converted and not just copied.
    ASSERT_TRUE(stored.startsWith("BM"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(stored, "BMP"));
    // The region is in units of 15 to a pixel. This picture was not reduced for display, so the
    // stored size is the region's size in pixels; a height of 3525 gives 235.
    EXPECT_EQ(image.size(), QSize(int(std::lround(chosen.width() / 15)), int(std::lround(chosen.height() / 15))));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(editor->Picture3().size(), image.size());
    // Three settings joined without a separator, each 1: label size, lines shown and line width,
    // the values a new picture starts with.
    EXPECT_EQ(Row(QStringLiteral("SELECT GPLabelSize || GPIsLine || GGSpLong FROM GraphDatabase")),
              QStringLiteral("111"));
    // No scratch file anywhere in the program folder.
    EXPECT_TRUE(QDir(ProgramFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
}

// A new picture the database refuses is said as a notice: "Operation
// failed!" under the information icon with OK, over the editor; nothing is
// stored.
TEST_F(GraphEditor, ARefusedPictureIsSaidAsANotice)
{
    const QString big =
        WriteFile(TestScratchFolder(QStringLiteral("refused")) + QStringLiteral("/plant.png"), Png(400, 300, Qt::red));
    files.files = {big};
    // Accepts the proposed selection as it stands; the region is of no interest here.
    frmGWESelectPicture::SetDriver([](frmGWESelectPicture &d) { d.cmdOK_Click(); });
    // Both statements are blocked, so the save is refused whether the editor adds the row or
    // changes one.
    for (const char *event : {"INSERT", "UPDATE"})
        ASSERT_TRUE(db().Execute(QStringLiteral("CREATE TRIGGER keep%1 BEFORE %1 ON GraphDatabase BEGIN SELECT "
                                                "RAISE(ABORT, 'kept'); END")
                                     .arg(QLatin1String(event))));
    // Collects the message boxes for as long as it is in scope and answers them, so the command
    // does not stop at a modal box.
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.InsertPicture")));
    // An ASSERT, because the checks below read the first entry and would go out of range if no box
    // was shown.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].Text.startsWith(QStringLiteral("Operation failed!"))) << boxes.shown[0].Text.toStdString();
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Information);
    EXPECT_EQ(boxes.shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(boxes.shown[0].Default, QMessageBox::Ok);
    EXPECT_EQ(boxes.shown[0].Owner, editor->window());
    EXPECT_EQ(boxes.shown[0].Title, ProgramTitle());
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GraphDatabase")), QStringLiteral("0"));
}

// The region dialog is not shown yet when it finds a picture too small: its
// warning (exclamation icon, OK) is the editor's, over the editor.
TEST_F(GraphEditor, ATooSmallPictureIsSaidOverTheEditor)
{
    editor->show();
    const QString small =
        WriteFile(TestScratchFolder(QStringLiteral("small")) + QStringLiteral("/small.png"), Png(100, 100, Qt::blue));
    // With the collecting hook off, the warning takes the way through a real message box, where
    // its icon, buttons and owner can be checked.
    SetWarningHook({});
    AnsweredMessageBoxes boxes;
    // The result is kept and checked after the hook is back in place, so that a failing check
    // cannot leave the test with the hook still off.
    const bool shown = editor->GoShowForm(small);
    SetWarningHook([this](const QString &text) { warnings << text; });
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("This picture is to small\r\nPlease select another"));
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The owner has to be the editor's window: the region dialog is still hidden at this point,
    // and a box over it would have no visible parent.
    EXPECT_EQ(boxes.shown[0].Owner, editor->window());
}

TEST_F(GraphEditor, PicturesTooLargeToDecodeAreRefusedUnread)
{
    // A PNG whose header claims 30000 x 30000 pixels, and no image data.
    const auto crc = [](const QByteArray &bytes) {
        // The CRC-32 that PNG uses for its chunks: start with all bits set, go through each byte
        // from the lowest bit, and invert at the end. The reader may reject a chunk with a wrong
        // sum, and then the size check would not be reached.
        quint32 c = 0xFFFFFFFFu;
        for (char ch : bytes) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    // The length is given explicitly, so the eight signature bytes are taken as they are.
    QByteArray header("\x89PNG\r\n\x1a\n", 8);
    // A chunk's checksum covers its type and its data but not its length. The type therefore
    // starts this buffer, and the length is written separately below.
    QByteArray ihdr("IHDR");
    QDataStream body(&ihdr, QIODevice::Append);
    // QDataStream writes big-endian by default, as PNG requires. Two numbers of 4 bytes and five
    // single bytes make the 13 bytes given as the chunk's length.
    body << quint32(30000) << quint32(30000) << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    QDataStream out(&header, QIODevice::Append);
    out << quint32(13);
    // writeRawData puts down the bare bytes; streaming the byte array with << would add a length
    // in front and break the format.
    out.writeRawData(ihdr.constData(), int(ihdr.size()));
    // After the checksum of the header chunk comes a 0, the length of the next chunk, which is
    // empty. The same pairing follows after IDAT.
    out << crc(ihdr) << quint32(0);
    out.writeRawData("IDAT", 4);
    out << crc(QByteArray("IDAT")) << quint32(0);
    out.writeRawData("IEND", 4);
    out << crc(QByteArray("IEND"));
    const QString huge = WriteFile(TestScratchFolder(QStringLiteral("huge")) + QStringLiteral("/huge.png"), header);
    // Makes sure that the hand-made file works as intended: Qt can tell the size from the header
    // alone, without decoding.
    ASSERT_EQ(QImageReader(huge).size(), QSize(30000, 30000));
    // At 4 bytes a pixel, 30000 x 30000 would need about 3.6 GB, so the refusal has to rest on the
    // size in the header.
    EXPECT_FALSE(editor->GoShowForm(huge));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.value(0).contains(QStringLiteral("30000 x 30000"))) << warnings.value(0).toStdString();
}

// A picture larger than the screen is shown reduced, but its region is cut
// from the picture itself: as fine as the screen the viewer fills, no finer.
TEST_F(GraphEditor, ARegionKeepsTheResolutionOfTheScreenItFills)
{
    const QString large =
        WriteFile(TestScratchFolder(QStringLiteral("large")) + QStringLiteral("/large.png"), Png(4000, 3000, Qt::green));
    files.files = {large};
    QRectF shown;
    QSizeF screen;
    frmGWESelectPicture::SetDriver([&](frmGWESelectPicture &d) {
        shown = d.Selection();
        // ScreenSize counts 15 units to a pixel; divided here so that it can be compared with the
        // image's pixels.
        screen = d.ScreenSize() / 15;
        d.cmdOK_Click();
    });
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.InsertPicture")));
    QImage image;
    ASSERT_TRUE(image.loadFromData(
        QByteArray::fromHex(Row(QStringLiteral("SELECT hex(GGPicture) FROM GraphDatabase")).toLatin1()), "BMP"));
    ASSERT_GT(4000, screen.width()); // the test's premise: the picture is shown reduced
    // More pixels than the selection had on the screen, so the region was cut from the full
    // picture and not from the reduced view.
    EXPECT_GT(image.width(), int(std::lround(shown.width() / 15)));
    EXPECT_LE(image.width(), int(screen.width()));
    EXPECT_LE(image.height(), int(screen.height()));
    // One side has to fill the screen exactly. The selection covers 3000 x 2250 pixels of the
    // picture; on a screen of 1920 x 1080 the height is the limit and the result is 1440 x 1080.
    EXPECT_TRUE(image.width() == int(screen.width()) || image.height() == int(screen.height()))
        << image.width() << "x" << image.height();
    // Scaling to whole pixels shifts the ratio a little, hence the tolerance of 0.01.
    EXPECT_NEAR(double(image.width()) / image.height(), 4.0 / 3.0, 0.01);
}

// The picture file dialog offers PNG files.
TEST_F(GraphEditor, ThePictureDialogOffersPng)
{
    // With no file queued the dialog is cancelled at once; the request it leaves behind is all
    // this test needs.
    files.files.clear();
    ASSERT_TRUE(RunCommand(QStringLiteral("frmGWEGraphEditor.InsertPicture")));
    ASSERT_EQ(files.requests.size(), 1);
    const QStringList filters = files.requests[0].NameFilters;
    // The first filter is the one that joins the picture types, so PNG files are listed without
    // changing the filter. The next check looks for the entry of PNG alone.
    EXPECT_TRUE(filters.value(0).contains(QStringLiteral("*.png"))) << filters.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(filters.contains(QStringLiteral("(*.png)"))) << filters.join(QLatin1Char('|')).toStdString();
}

TEST_F(GraphEditor, APictureTallerThanTheScreenIsShownReduced)
{
    const QString tall =
        WriteFile(TestScratchFolder(QStringLiteral("tall")) + QStringLiteral("/tall.png"), Png(300, 900, Qt::green));
    // Calls the check directly and sets no driver: the dialog is prepared for the picture, and its
    // measures are read from the shared instance below.
    ASSERT_TRUE(editor->GoShowForm(tall));
    frmGWESelectPicture &d = frmGWESelectPicture::Instance(editor);
    const QSizeF screen = d.ScreenSize();
    ASSERT_GT(900 * 15.0, screen.height()); // the test's premise
    // Fitted to 0.8 of the screen's height, the ratio kept.
    EXPECT_NEAR(d.AreaSize().height(), 0.8 * screen.height(), 15);
    // The picture is 300 x 900, so its width is a third of its height. On a screen 1080 pixels
    // high the area is 288 x 864 pixels.
    EXPECT_NEAR(d.AreaSize().width(), 0.8 * screen.height() / 3, 15);
    // The proposed selection of an upright area: three quarters of its width, 4:3.
    EXPECT_NEAR(d.Selection().width(), 0.75 * d.AreaSize().width(), 1e-6);
    // For an upright area the width sets the size: from an area of 288 x 864 the selection is 216
    // wide and 162 high.
    EXPECT_NEAR(d.Selection().height(), 0.75 * d.Selection().width(), 1e-6);
}

TEST_F(GraphEditor, TheArrowKeysNeitherExpandNorCollapse)
{
    QTreeWidget *tree = editor->TvData();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    tree->setFocus();
    tree->setCurrentItem(root);
    // Without an open root the check after the key would prove nothing.
    ASSERT_TRUE(root->isExpanded());
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // A QTreeWidget by default folds the current open node on the left arrow, so the editor has to
    // keep this key from having its usual effect.
    QApplication::sendEvent(tree, &left);
    EXPECT_TRUE(root->isExpanded());
    // Enter on an unticked node folds it; the picture stays.
    QTreeWidgetItem *plantNode = Node(QStringLiteral("I%1").arg(plant));
    tree->setCurrentItem(plantNode);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(tree, &enter);
    EXPECT_FALSE(plantNode->isExpanded());
    // Making a node current by key is not a node click: the shown picture changes with the click,
    // not with the selection.
    EXPECT_EQ(editor->LastNodeShow(), root);
}

// The centre of a node's check box, in the tree's viewport.
QPoint CheckBoxOf(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // Comes before the rectangle is taken, since scrolling moves the item within the viewport.
    tree->scrollToItem(node);
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualItemRect(node);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    // An icon takes room in the item's layout and so can shift the other parts; the flag has to
    // match what the tree draws.
    if (!node->icon(0).isNull())
        option.features |= QStyleOptionViewItem::HasDecoration;
    option.checkState = node->checkState(0);
    option.text = node->text(0);
    option.icon = node->icon(0);
    // Without a set icon size the style's small icon size is used, as the view itself does.
    option.decorationSize = tree->iconSize().isValid()
        ? tree->iconSize()
        : QSize(tree->style()->pixelMetric(QStyle::PM_SmallIconSize), tree->style()->pixelMetric(QStyle::PM_SmallIconSize));
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = tree;
    // The rectangle was given in viewport coordinates, so the point can be clicked on the viewport
    // as it is.
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
}

// With the mouse: a click on a node's check box places its lamp and leaves
// the box checked, and a double-click on a plant's or machine's lamp then opens
// its picture, for every node clicked in turn.
TEST_F(GraphEditor, AClickOnACheckBoxPlacesTheLampAndLeavesTheBoxChecked)
{
    QVariant key;
    ASSERT_TRUE(db().Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant},
                                                        {QStringLiteral("Name"), QStringLiteral("Mill C")}},
                            &key));
    const qint32 c = key.toInt();
    // Reads the tree again so that the third machine gets its node.
    editor->Load();
    editor->show();
    // The clicks below are aimed at positions on the screen, which are settled once the window is
    // laid out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    QTreeWidget *tree = editor->TvData();
    auto tick = [&](const QString &nodeKey) {
        QTreeWidgetItem *node = Node(nodeKey);
        ASSERT_NE(node, nullptr) << nodeKey.toStdString();
        // A real click goes through both ways a node reacts, the check box and the node click. The
        // two together must not toggle the box twice, which would leave it unchecked.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CheckBoxOf(tree, node));
        QApplication::processEvents();
    };
    auto open = [&](const QString &nodeKey) {
        ctrlAlarmnou *lamp = editor->Alarm(IndexOf(nodeKey));
        ASSERT_NE(lamp, nullptr) << nodeKey.toStdString();
        // Aims at the centre of the lamp's circle and not of the whole control, which also carries
        // the caption.
        QTest::mouseDClick(lamp, Qt::LeftButton, {}, lamp->LampCircle().center().toPoint());
        QApplication::processEvents();
    };

    const QString plantKey = QStringLiteral("I%1").arg(plant);
    tick(plantKey);
    EXPECT_EQ(Node(plantKey)->checkState(0), Qt::Checked);
    EXPECT_NE(editor->Alarm(IndexOf(plantKey)), nullptr);
    open(plantKey);
    // An ASSERT, because the machines can be ticked only while the plant's picture is open.
    ASSERT_EQ(editor->LastNodeShow(), Node(plantKey));

    const QStringList machines = {QStringLiteral("M%1").arg(a), QStringLiteral("M%1").arg(b),
                                  QStringLiteral("M%1").arg(c)};
    for (const QString &m : machines) {
        SCOPED_TRACE(m.toStdString());
        tick(m);
        EXPECT_EQ(Node(m)->checkState(0), Qt::Checked);
        EXPECT_NE(editor->Alarm(IndexOf(m)), nullptr);
    }
    // A second pass after all the clicks: ticking a later machine must not have cleared the box of
    // an earlier one.
    for (const QString &m : machines)
        EXPECT_EQ(Node(m)->checkState(0), Qt::Checked) << m.toStdString();
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM GMachine")), QStringLiteral("3"));

    // Opens the machine that was ticked first, so its lamp must still work after two others were
    // placed.
    open(machines.first());
    EXPECT_EQ(editor->LastNodeShow(), Node(machines.first()));
    EXPECT_EQ(editor->Picture3().size(), QSize(320, 240)); // Pump A's own picture
}

// Runs without the fixture, so there is neither an editor nor a database behind the commands.
TEST(GraphEditorCommands, DoNothingWhileNoEditorIsOpen)
{
    RegisterGraphEditorCommands();
    // The premise: editors of earlier tests no longer count as open once they are deleted.
    ASSERT_EQ(frmGWEGraphEditor::Open(), nullptr);
    for (const char *name : {"frmGWEGraphEditor.ShowGrid", "frmGWEGraphEditor.InsertPicture",
                             "frmGWEGraphEditor.SetLineTickness", "frmGWEGraphEditor.SetSize",
                             "frmGWEGraphEditor.SetCaption", "frmGWEGraphEditor.ColorMenuChoice"}) {
        SCOPED_TRACE(name);
        // True means that the command was found and run, even though it had nothing to act on. The
        // argument 2 is passed to each of them, also to those that take none.
        EXPECT_TRUE(RunCommand(QLatin1String(name), 2));
    }
    EXPECT_EQ(frmGWEGraphEditor::Open(), nullptr);
    // The command that opens the editor is registered by the same call as the editor's own
    // commands.
    EXPECT_TRUE(IsCommandRegistered(QStringLiteral("ShowGraphViewEditor")));
    // The registry is shared by the whole program, and without the fixture no TearDown empties it.
    ResetCommandRegistry();
}
