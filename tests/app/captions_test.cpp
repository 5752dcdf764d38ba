// Captions and column headers at the windows' default sizes, on the
// demonstration database: no text is cut.
#include "bearingsearchwindow.h"
#include "app/treeicons.h"
#include "demoprogram.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "common/ui/picturebox.h"
#include "briseltransferfile.h"
#include "testfolder.h"
#include "common/ui/programfonts.h"
#include "instruments/brisel/ui/frmJXFileTransfer.h"
#include "instruments/lumex/ui/frmRouteTransfer.h"
#include "instruments/lumex/ui/frmRouteTransferFile.h"
#include "simulatedlumex.h"
#include "database/currentdatabase.h"
#include "database/ui/frmRegister.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "reports/ui/frmexcelquickreport.h"
#include "reports/ui/frmhistoryreport.h"
#include "reports/ui/machineselection.h"
#include "spectrum/ui/frmbandname.h"
#include "trend/ui/frmtrendspecview.h"
#include "views/ui/frmviewload.h"
#include "views/ui/frmlistview.h"
#include "reports/ui/frmtexteditor.h"
#include "common/capabilities.h"
#include <QToolBar>
#include "reports/ui/frmmachinereport.h"
#include "trend/ui/frmtrendlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <QLineEdit>
#include <QMap>
#include <QWindow>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Every shown column of `header` is at least as wide as its label needs.
void CaptionsExpectLabelsWhole(const QHeaderView *header)
{
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        SCOPED_TRACE(header->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
    }
}

} // namespace

TEST(Captions, ButtonsAndColumnHeadersShowTheirWholeText)
{
    {
        DemoProgram program;
        frmMain &main = program.Main();
        ASSERT_TRUE(CurrentDatabase.IsOpen);

        // The hierarchy editor's buttons along its bottom edge, side by side.
        main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
        frmDatabaseEdit *editor = DatabaseEditWindow(false);
        ASSERT_NE(editor, nullptr);
        QPushButton *row[] = {editor->cmdAdd,    editor->cmdDelete, editor->cmdRename,
                              editor->cmdMoveUP, editor->cmdShow,   editor->cmdExit};
        for (QPushButton *b : {editor->cmdAdd, editor->cmdDelete, editor->cmdRename, editor->cmdShow}) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_GE(b->width(), b->sizeHint().width());
        }
        for (int i = 0; i + 1 < 6; ++i)
            EXPECT_LT(row[i]->geometry().right(), row[i + 1]->geometry().left()) << row[i]->objectName().toStdString();

        // The band editor's columns.
        frmBandName bands;
        CaptionsExpectLabelsWhole(bands.Grid()->horizontalHeader());

        // The registration list, as its window opens.
        bool seen = false;
        QTimer::singleShot(0, [&seen] {
            if (auto *w = qobject_cast<frmRegister *>(QApplication::activeModalWidget())) {
                seen = true;
                CaptionsExpectLabelsWhole(w->lvListView->header());
                w->reject();
            }
        });
        main.ABar2_ToolClick(QStringLiteral("butDRegistration"));
        EXPECT_TRUE(seen);

        // The quick report's machine names, chosen from the tree.
        frmExcelQuickReport quick;
        quick.show();
        MachineSelectionPanel &p = *quick.Selection;
        ASSERT_GT(p.tvTreeView->topLevelItemCount(), 0);
        QTreeWidgetItem *plant = nullptr;
        for (QTreeWidgetItemIterator it(p.tvTreeView); *it && !plant; ++it)
            if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')))
                plant = *it;
        ASSERT_NE(plant, nullptr);
        p.tvTreeView->setCurrentItem(plant);
        p.TreeNodeChosen(plant);
        ASSERT_GT(plant->childCount(), 0);
        for (int i = 0; i < plant->childCount(); ++i)
            ASSERT_TRUE(p.AddMachineNode(plant->child(i)));
        QApplication::processEvents();
        for (QTreeWidget *list : {p.tvTreeView, p.List2}) {
            SCOPED_TRACE(list == p.List2 ? "chosen" : "tree");
            EXPECT_GE(list->columnWidth(0), static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(0));
        }
    }
}

namespace {

QString CaptionsPlain(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

int CaptionsTextWidth(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The rows of `view` whose text does not fit its cell, or runs past its
// visible right edge (the viewport's, as it is scrolled): every row of a
// list, every shown row of a tree.
QStringList CaptionsCutItems(const QAbstractItemView *view)
{
    QStringList cut;
    const QAbstractItemModel *model = view->model();
    auto *tree = qobject_cast<const QTreeView *>(view);
    if (model == nullptr || (!tree && !qobject_cast<const QTableView *>(view)))
        return cut;
    const int edge = view->viewport()->width();
    std::function<void(const QModelIndex &)> rows = [&](const QModelIndex &parent) {
        for (int r = 0; r < model->rowCount(parent) && r < 200; ++r) {
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex index = model->index(r, c, parent);
                const QString text = index.data(Qt::DisplayRole).toString();
                const QRect cell = view->visualRect(index);
                if (text.isEmpty() || cell.width() < 4 || cell.left() >= edge)
                    continue;
                const int needed = view->sizeHintForIndex(index).width();
                if (needed > cell.width() || cell.left() + needed > edge)
                    cut << QStringLiteral("%1 row '%2' needs %3 px of %4")
                               .arg(view->objectName(), text)
                               .arg(needed)
                               .arg(std::min(cell.width(), edge - cell.left()));
            }
            const QModelIndex first = model->index(r, 0, parent);
            if (tree && tree->isExpanded(first))
                rows(first);
        }
    };
    rows(QModelIndex());
    return cut;
}

// The texts of `window` that do not fit: labels, buttons, check and option
// boxes, group titles, column headers and the window's title, each as
// "name 'text' needs N px of M".
QStringList CaptionsCut(QWidget *window)
{
    QStringList cut;
    auto note = [&cut](const QWidget *w, const QString &text, int needed, int has) {
        if (needed > has)
            cut << QStringLiteral("%1 '%2' needs %3 px of %4").arg(w->objectName(), text).arg(needed).arg(has);
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText
                || Qt::mightBeRichText(label->text()))
                continue;
            const QString text = label->buddy() ? CaptionsPlain(label->text()) : label->text();
            const int frame = label->frameWidth() * 2 + label->margin() * 2 + std::max(0, label->indent());
            note(label, text, CaptionsTextWidth(fm, text) + frame, label->width());
            note(label, text, fm.height() * static_cast<int>(text.count(QLatin1Char('\n')) + 1), label->height() + 2);
        } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
            const QString text = CaptionsPlain(box->text());
            if (!text.isEmpty())
                note(box, text,
                     box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
                         + box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box)
                         + CaptionsTextWidth(fm, text),
                     box->width());
        } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
            const QString text = CaptionsPlain(option->text());
            if (!text.isEmpty())
                note(option, text,
                     option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option)
                         + option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option)
                         + CaptionsTextWidth(fm, text),
                     option->width());
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            const QString text = CaptionsPlain(button->text());
            if (text.isEmpty())
                continue;
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            // Inside the button's frame.
            const int frame = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            note(button, text, CaptionsTextWidth(fm, text) + icon + frame, button->width());
        } else if (auto *tool = qobject_cast<QToolButton *>(w)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                continue;
            const QString text = CaptionsPlain(tool->text());
            if (!text.isEmpty() && tool->objectName() != QLatin1String("qt_toolbar_ext_button"))
                note(tool, text, CaptionsTextWidth(fm, text) + 4, tool->width());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            const QString text = CaptionsPlain(group->title());
            if (!text.isEmpty())
                note(group, text, CaptionsTextWidth(fm, text) + (group->isCheckable() ? 20 : 8), group->width());
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (header->orientation() != Qt::Horizontal || header->isHidden())
                continue;
            const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < header->count(); ++c) {
                // A column of a few pixels is a hidden key column.
                if (header->isSectionHidden(c) || header->sectionSize(c) < 4)
                    continue;
                const QString text = header->model()->headerData(c, Qt::Horizontal).toString();
                if (text.isEmpty())
                    continue;
                const int needed = header->fontMetrics().horizontalAdvance(text) + margin;
                note(header, text, needed, header->sectionSize(c));
                // The list's edge cuts no heading: one that begins in sight,
                // placed in its column as it is aligned, ends in sight (one
                // wholly beyond the edge is reached by scrolling).
                const QVariant aligned = header->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
                const Qt::Alignment alignment =
                    aligned.isValid() ? Qt::Alignment(aligned.toInt()) : header->defaultAlignment();
                const int size = header->sectionSize(c);
                int left = header->sectionViewportPosition(c);
                if (alignment & Qt::AlignHCenter)
                    left += std::max(0, (size - needed) / 2);
                else if (alignment & Qt::AlignRight)
                    left += std::max(0, size - needed);
                const int edge = header->viewport()->width();
                if (left >= 0 && left + margin / 2 < edge)
                    note(header, text, left + needed, edge);
            }
        } else if (auto *tree = qobject_cast<QTreeView *>(w); tree && tree->isHeaderHidden()) {
            // The names of a tree of the hierarchy.
            cut << CaptionsCutItems(tree);
        }
    }
    // The title: beside the title bar's picture and its buttons.
    QWidget *frame = window;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame = sub;
    const QString title = frame->windowTitle();
    // The frequency list takes the spectrum window's path as its title and
    // keeps the width its user gave it.
    const bool titleOfData = QLatin1String(window->metaObject()->className()) == QLatin1String("frmListSpec");
    if (!title.isEmpty() && !titleOfData) {
        QFont bold = frame->font();
        bold.setBold(true);
        // The picture and three buttons of the title bar.
        const int needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * 22 + 8;
        if (needed > frame->width())
            cut << QStringLiteral("title '%1' needs %2 px of %3").arg(title).arg(needed).arg(frame->width());
    }
    return cut;
}

// Windows that came up since `before`: top-level windows and MDI children.
QList<QWidget *> CaptionsNewWindows(const QSet<QWidget *> &before)
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && !qobject_cast<QMenu *>(w))
            out << w;
    return out;
}

QSet<QWidget *> CaptionsShownNow(QMdiArea *area)
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    for (QMdiSubWindow *s : area->subWindowList())
        shown.insert(s->widget());
    return shown;
}

// The shown top-level window of class T (null: none).
template <typename T>
T *CaptionsShownWindow()
{
    // A window of its own or a child window inside the main window.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Chooses the first machine of `tree` as a user reaches it: each plant clicked
// first (`click` handles a click on the current node) reads its machines.
bool CaptionsChooseFirstMachine(QTreeWidget *tree, const std::function<void()> &click)
{
    QList<QTreeWidgetItem *> plants;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')))
            plants << *it;
    for (QTreeWidgetItem *plant : plants) {
        tree->setCurrentItem(plant);
        click();
        for (int i = 0; i < plant->childCount(); ++i)
            if (TreeNodeKeyOf(plant->child(i)).startsWith(QLatin1Char('M'))) {
                tree->setCurrentItem(plant->child(i));
                click();
                return true;
            }
    }
    return false;
}

} // namespace

// Each window the program opens from its menus, at the default font and the
// window's own default size: no label, button, column header or title cut.
TEST(Captions, EveryWindowShowsItsTextsWhole)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    QMdiArea *area = main.MdiArea();
    QStringList cut;
    QStringList opened;
    // The controls set in Tahoma get the Tahoma the program adds at its start
    // (fonts-wine), DejaVu Sans where it is not installed.
    const QString tahoma = QStringLiteral("Tahoma");
    const QString tahomaShown = QFile::exists(TahomaFontFolder() + QStringLiteral("/tahoma.ttf"))
                                    ? tahoma
                                    : QStringLiteral("DejaVu Sans");
    QStringList otherFont;
    int inTahoma = 0;
    auto check = [&](QWidget *w, const QString &how) {
        QApplication::processEvents();
        const QString name = QStringLiteral("%1 (%2)").arg(QLatin1String(w->metaObject()->className()), how);
        opened << name;
        for (const QString &c : CaptionsCut(w))
            cut << name + QStringLiteral(": ") + c;
        QList<QWidget *> controls = w->findChildren<QWidget *>();
        controls.prepend(w);
        for (const QWidget *c : controls) {
            if (c->font().family() != tahoma)
                continue;
            ++inTahoma;
            const QString shown = QFontInfo(c->font()).family();
            if (shown != tahomaShown)
                otherFont << name + QStringLiteral(": ") + c->objectName() + QStringLiteral(" in ") + shown;
        }
    };
    // Runs `action` and looks at every window it brings up: modal ones as
    // they show (then closed), the others when it returns.
    auto watch = [&](const QString &how, const std::function<void()> &action, bool answerYes = false) {
        const QSet<QWidget *> before = CaptionsShownNow(area);
        QSet<QWidget *> seenModal;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal == nullptr || seenModal.contains(modal))
                return;
            seenModal.insert(modal);
            check(modal, how);
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (answerYes && box && box->button(QMessageBox::Yes))
                QTimer::singleShot(0, box->button(QMessageBox::Yes), &QAbstractButton::click);
            else if (auto *dialog = qobject_cast<QDialog *>(modal))
                QTimer::singleShot(0, dialog, &QDialog::reject);
            else
                QTimer::singleShot(0, modal, &QWidget::close);
        });
        poll.start();
        action();
        QApplication::processEvents();
        poll.stop();
        for (QMdiSubWindow *s : area->subWindowList())
            if (s->widget() && !before.contains(s->widget()) && s->isVisible())
                check(s->widget(), how);
        for (QWidget *w : CaptionsNewWindows(before))
            if (!seenModal.contains(w) && w != &main)
                check(w, how);
    };
    const char *tools[] = {
        "butDEdit",         "butDChange",       "butDRegistration",   "butDCreate",       "butDRouteEdit",
        "butDFilterEdit",   "butGraphViewEditor", "butDExportDatabase", "butDMaintenanceDatabase",
        "butSetInstrument", "butSetFilter",     "butSetTemplate",     "butSetBearingLibrary", "butSetInspCode",
        "butSetOptions",    "butTranslate",     "butHTip",            "butHAbout",        "butVSelection",
        "butVQuickView",    "butVListView",     "butVBandView",       "butVGraphView",    "butRUnmeasured",
        "butRJobReport",    "butTotalReport",   "butRDiag",           "butTManualEntry",  "ButManualPointRoute",
    };
    for (const char *tool : tools)
        watch(QString::fromLatin1(tool), [&] { main.ABar2_ToolClick(QString::fromLatin1(tool)); });
    watch(QStringLiteral("closing"), [&] { main.CloseAllWindows(); });

    // The hierarchy editor: the name dialog of a new plant, the template view
    // of Copy as template, and the editor maximised with a direction's list.
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->SelectNode(QStringLiteral("R")));
    watch(QStringLiteral("editor Add"), [&] { editor->cmdAdd_Click(); });
    QString machineKey, directionKey;
    for (QTreeWidgetItemIterator it(editor->tvTreeView); *it && machineKey.isEmpty(); ++it)
        if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')) && editor->SelectNode(TreeNodeKeyOf(*it)))
            for (int i = 0; i < (*it)->childCount() && machineKey.isEmpty(); ++i)
                if (TreeNodeKeyOf((*it)->child(i)).startsWith(QLatin1Char('M')))
                    machineKey = TreeNodeKeyOf((*it)->child(i));
    ASSERT_FALSE(machineKey.isEmpty());
    ASSERT_TRUE(editor->SelectNode(machineKey));
    watch(QStringLiteral("editor Copy as template"), [&] { editor->mnuCopyToTemplate_Click(); }, true);
    // The machine's settings: speeds, motor and bearings, belts and gears, multipliers.
    watch(QStringLiteral("editor machine speeds"), [&] { editor->cmdSpeedAlarm_Click(); });
    watch(QStringLiteral("editor motor"), [&] { editor->cmdMotorBearing_Click(); });
    watch(QStringLiteral("editor belts"), [&] { editor->cmdBeltGear_Click(); });
    watch(QStringLiteral("editor multiply"), [&] { editor->cmdMultiply_Click(); });
    if (auto rows = CurrentDatabase.Connection->Select(QStringLiteral(
            "SELECT Machine.PlantID, Point.MachineID, Direction.PointID, Direction.DirectionID FROM Data "
            "INNER JOIN Direction ON Direction.DirectionID = Data.DirectionID INNER JOIN Point ON Point.PointID = "
            "Direction.PointID INNER JOIN Machine ON Machine.MachineID = Point.MachineID ORDER BY Data.DataID LIMIT 1"))) {
        ASSERT_FALSE(rows->rows.isEmpty());
        const QVariantList &k = rows->rows.first();
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("I%1").arg(k.value(0).toInt())));
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("M%1").arg(k.value(1).toInt())));
        QTreeWidgetItem *m = FindTreeNode(editor->tvTreeView, QStringLiteral("M%1").arg(k.value(1).toInt()));
        for (int i = 0; m && i < m->childCount(); ++i) {
            if (TreeNodeKeyOf(m->child(i)).mid(1).toInt() == k.value(2).toInt()) {
                ASSERT_TRUE(editor->SelectNode(TreeNodeKeyOf(m->child(i))));
            }
        }
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("D%1").arg(k.value(3).toInt())));
    }
    ASSERT_GT(editor->lvListView->topLevelItemCount(), 0);
    // The direction's alarm settings.
    watch(QStringLiteral("editor direction settings"), [&] { editor->cmdSpeedAlarm_Click(); });
    auto *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    QApplication::processEvents();
    check(editor, QStringLiteral("editor maximised"));
    {
        // Every column of the measurement list in sight, without scrolling.
        QHeaderView *header = editor->lvListView->header();
        int right = 0;
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c) && header->sectionSize(c) >= 4)
                right = std::max(right, header->sectionPosition(c) + header->sectionSize(c));
        EXPECT_LE(right, editor->lvListView->viewport()->width());
    }
    watch(QStringLiteral("closing"), [&] { main.CloseAllWindows(); });
    // A manual-entry point's settings, opened by a click on the editor's
    // button: its whole title too, beside the title bar's buttons.
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    if (auto rows = CurrentDatabase.Connection->Select(QStringLiteral(
            "SELECT Machine.PlantID, Point.MachineID, Point.PointID FROM Point INNER JOIN Machine ON "
            "Machine.MachineID = Point.MachineID WHERE Point.FlagKey = '1' ORDER BY Point.PointID LIMIT 1"))) {
        ASSERT_FALSE(rows->rows.isEmpty());
        const QVariantList &k = rows->rows.first();
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("I%1").arg(k.value(0).toInt())));
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("M%1").arg(k.value(1).toInt())));
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("H%1").arg(k.value(2).toInt())));
        watch(QStringLiteral("editor manual-entry point settings"),
              [&] { QTest::mouseClick(editor->cmdSpeedAlarm, Qt::LeftButton); });
        EXPECT_TRUE(opened.contains(QStringLiteral("frmMESetting (editor manual-entry point settings)")))
            << opened.join(QLatin1Char('\n')).toStdString();
    }
    watch(QStringLiteral("closing"), [&] { main.CloseAllWindows(); });

    // The view loader with a machine chosen, and the plots of View > Machine plots.
    main.ABar2_ToolClick(QStringLiteral("butVSelection"));
    frmViewLoad *loader = frmViewLoad::Open();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(CaptionsChooseFirstMachine(loader->tvTreeView(), [loader] { loader->HandleTreeSelection(); }));
    ASSERT_TRUE(loader->findChild<QPushButton *>(QStringLiteral("Command3"))->isVisible());
    check(loader, QStringLiteral("View > Selection, a machine"));
    watch(QStringLiteral("closing"), [&] { main.CloseAllWindows(); });
    main.ABar2_ToolClick(QStringLiteral("butVMachinePlots"));
    frmTrendSpecView *launcher = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *l = qobject_cast<frmTrendSpecView *>(w); l && !launcher)
            launcher = l;
    ASSERT_NE(launcher, nullptr);
    check(launcher, QStringLiteral("View > Machine plots"));
    ASSERT_TRUE(CaptionsChooseFirstMachine(launcher->Tree(), [launcher] { launcher->tvTreeView_NodeClick(); }));
    watch(QStringLiteral("machine plots Show"), [&] { launcher->cmdShow_Click(); });
    // The spectrum tools, on a spectrum window made active.
    for (QMdiSubWindow *s : area->subWindowList())
        if (s->widget() && QLatin1String(s->widget()->metaObject()->className()) == QLatin1String("frmSpectru")) {
            area->setActiveSubWindow(s);
            break;
        }
    for (const char *tool : {"butFrequencyList", "butDefectList", "butFineSpeedAdjust", "butSBearingLibrary"})
        watch(QString::fromLatin1(tool), [&] { main.ABar2_ToolClick(QString::fromLatin1(tool)); });

    watch(QStringLiteral("closing"), [&] { main.CloseAllWindows(); });

    // The K9 card window, and the notes report's design window with every
    // plant of its tree opened.
    watch(QStringLiteral("butFromTremo"), [&] { main.ABar2_ToolClick(QStringLiteral("butFromTremo")); });
    main.ABar2_ToolClick(QStringLiteral("butRMachineReport"));
    {
        frmHistoryReport *report = CaptionsShownWindow<frmHistoryReport>();
        ASSERT_NE(report, nullptr);
        QTreeWidget *tree = report->tvTreeView;
        int machines = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I'))) {
                tree->setCurrentItem(*it);
                tree->expandItem(*it);
                machines += (*it)->childCount();
            }
        EXPECT_GT(machines, 0);
        check(report, QStringLiteral("butRMachineReport, plants opened"));
    }
    watch(QStringLiteral("closing"), [&] { main.CloseAllWindows(); });

    // The bearing search of the bearing library, listing the whole library.
    {
        QStringList models;
        for (int i = 0; i < 30; ++i)
            models << QStringLiteral("NU 22%1 ECP").arg(10 + i);
        ASSERT_TRUE(WriteBearingLibrary(QStringLiteral("SKF"), models, 6.4453, 9.0547, 0.4297, 2.7136));
        EXPECT_TRUE(UseBearingSearch(main, [&](frmSearchBearing &search) {
            search.Text1->clear();
            QTest::mouseClick(search.Command1, Qt::LeftButton);
            check(&search, QStringLiteral("bearing library Search"));
            for (const QString &c : CaptionsCutItems(search.lvListView))
                cut << QStringLiteral("frmSearchBearing rows: ") + c;
            // Every column in sight, none reached by scrolling.
            QHeaderView *header = search.lvListView->header();
            EXPECT_LE(header->sectionPosition(5) + header->sectionSize(5), search.lvListView->viewport()->width());
        }));
    }

    // The Lumex transfer window on a collector that answers, with its
    // safe-mode note shown.
    {
        SimulatedLumex lumex;
        lumex.SetDirectory("TL", "Line_1_weekly 12 2 1\r\n");
        // The collector's clock agrees with the computer's.
        lumex.SetInformation(SimulatedLumex::InformationOfNow());
        lumex.Start();
        UserSettings::Instance().Set(UserKey::SerialDevices, lumex.DevicePath());
        UserSettings::Instance().Set(UserKey::PXSerialPort, lumex.DevicePath());
        main.ABar2_ToolClick(QStringLiteral("butRouteFromLX"));
        frmRouteTransfer *transfer = CaptionsShownWindow<frmRouteTransfer>();
        ASSERT_NE(transfer, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(transfer->Connected, 20000);
        QWindow *handle = transfer->windowHandle();
        ASSERT_NE(handle, nullptr);
        QTest::mouseMove(handle, handle->mapFromGlobal(transfer->imgSfaeMode->mapToGlobal(transfer->imgSfaeMode->rect().center())));
        QApplication::processEvents();
        EXPECT_TRUE(transfer->lblSafeMode->isVisible());
        check(transfer, QStringLiteral("butRouteFromLX, safe-mode note"));
        transfer->Closing = {};
        transfer->close();
        QApplication::processEvents();
        lumex.Stop();
    }

    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(opened.size(), 30) << opened.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(inTahoma, 100);
    EXPECT_TRUE(otherFont.isEmpty()) << otherFont.join(QLatin1Char('\n')).toStdString();
}

// The windows opened from the menus that lay themselves out (the tip and
// diagnosis windows, the report windows, the options, the instrument list,
// the database export and maintenance windows): each is made (its native
// window, which a window manager frames at the size it is made) at a size
// that holds its texts, never at a widget's first size; the modal ones as
// they show, then cancelled.
TEST(Captions, WindowsAreMadeAtTheSizeTheirTextsNeed)
{
    DemoProgram program;
    frmMain &main = program.Main();
    struct Made : QObject
    {
        QMap<QString, QSize> sizes;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *w = qobject_cast<QWidget *>(o);
            if (e->type() == QEvent::WinIdChange && w != nullptr && w->isWindow() && !sizes.contains(w->objectName()))
                sizes.insert(w->objectName(), w->size());
            return false;
        }
    } made;
    qApp->installEventFilter(&made);
    struct Case
    {
        const char *tool;
        const char *window;
    };
    const Case cases[] = {
        {"butHTip", "frmTip"},
        {"butRDiag", "frmDiag"},
        {"butRJobReport", "frmJobReport"},
        {"butTotalReport", "frmReportTotal"},
        {"butRMachineReport", "frmHistoryReport"},
        {"butRMachineDesc", "frmMachineReport"},
        {"butRUnmeasured", "frmReportUnmeasured"},
        {"butSetOptions", "frmOption"},
        {"butSetInstrument", "frmShowInstrument"},
        {"butDExportDatabase", "frmMoveDatabase"},
        {"butDMaintenanceDatabase", "frmMaintenance"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        bool seen = false;
        const auto expectMade = [&](QWidget *window) {
            seen = true;
            ASSERT_TRUE(made.sizes.contains(window->objectName()));
            const QSize size = made.sizes.value(window->objectName());
            EXPECT_GE(size.width(), window->minimumSizeHint().width());
            EXPECT_GE(size.height(), window->minimumSizeHint().height());
            QApplication::processEvents();
            EXPECT_TRUE(CaptionsCut(window).isEmpty()) << CaptionsCut(window).join(QLatin1Char('\n')).toStdString();
        };
        // A modal window is looked at while it is up, then cancelled.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (modal == nullptr || modal->objectName() != QLatin1String(c.window) || seen)
                return;
            expectMade(modal);
            QTimer::singleShot(0, modal, &QDialog::reject);
        });
        poll.start();
        main.ABar2_ToolClick(QString::fromLatin1(c.tool));
        poll.stop();
        if (!seen) {
            QWidget *window = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String(c.window))
                    window = w;
            ASSERT_NE(window, nullptr);
            expectMade(window);
            window->close();
        }
        EXPECT_TRUE(seen);
        QApplication::processEvents();
    }
    qApp->removeEventFilter(&made);
}

namespace {

// The shown columns of `view` whose heading or whose texts are cut: each
// heading as wide as its label needs, each text as wide as its cell (a
// list's cells; a tree's names may scroll sideways).
QStringList CaptionsCutColumns(const QAbstractItemView *view)
{
    QStringList cut;
    const QHeaderView *header = nullptr;
    if (auto *tree = qobject_cast<const QTreeView *>(view); tree && tree->isHeaderHidden())
        return CaptionsCutItems(view); // the names of a tree, every shown row
    if (auto *tree = qobject_cast<const QTreeView *>(view); tree && !tree->isHeaderHidden())
        header = tree->header();
    else if (auto *table = qobject_cast<const QTableView *>(view))
        header = table->horizontalHeader();
    if (header != nullptr) {
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) < 4)
                continue;
            if (header->sectionSize(c) < header->sectionSizeHint(c))
                cut << QStringLiteral("%1 heading '%2' needs %3 px of %4")
                           .arg(view->objectName(), header->model()->headerData(c, Qt::Horizontal).toString())
                           .arg(header->sectionSizeHint(c))
                           .arg(header->sectionSize(c));
        }
    }
    const QAbstractItemModel *model = view->model();
    for (int r = 0; model != nullptr && r < model->rowCount() && r < 200; ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = view->visualRect(index);
            if (text.isEmpty() || cell.width() < 4)
                continue;
            if (view->sizeHintForIndex(index).width() > cell.width())
                cut << QStringLiteral("%1 '%2' needs %3 px of %4")
                           .arg(view->objectName(), text)
                           .arg(view->sizeHintForIndex(index).width())
                           .arg(cell.width());
        }
    return cut;
}

// Clicks `tree` down to the first node of each letter in `letters` (the
// first plant, its first machine, ...), each node clicked as a user clicks it.
QTreeWidgetItem *CaptionsClickDown(QTreeWidget *tree, const QString &letters)
{
    QTreeWidgetItem *node = nullptr;
    for (const QChar letter : letters) {
        QTreeWidgetItem *next = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !next; ++it)
            if (TreeNodeKeyOf(*it).startsWith(letter) && (node == nullptr || (*it)->parent() == node))
                next = *it;
        if (next == nullptr)
            return nullptr;
        tree->scrollToItem(next);
        QApplication::processEvents();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(next).center());
        node = next;
    }
    return node;
}

} // namespace

// The lists of the windows a user meets first, each at its default size with
// the demonstration data in it: every heading and every text whole in the
// font the list has (Tahoma where fonts-wine is installed, its substitute
// elsewhere).
TEST(Captions, ListsShowTheirTextsWholeAtTheirDefaultSizes)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    InstallTreeImages(); // the trees' pictures, as the program's start installs them
    const auto noTreeImages = qScopeGuard([] { SetTreeImageProvider({}); });
    struct Case
    {
        const char *window;
        std::function<QList<QAbstractItemView *>()> open;
    };
    const Case cases[] = {
        {"View > Selection, a direction",
         [&main]() -> QList<QAbstractItemView *> {
             main.ABar2_ToolClick(QStringLiteral("butVSelection"));
             frmViewLoad *loader = frmViewLoad::Open();
             QTreeWidgetItem *direction =
                 loader == nullptr ? nullptr : CaptionsClickDown(loader->tvTreeView(), QStringLiteral("IMSD"));
             if (direction == nullptr)
                 return {};
             QTreeWidget *tree = loader->tvTreeView();
             QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(direction).center());
             return {loader->List1(), loader->List2()};
         }},
        {"Database > Edit, a direction",
         [&main]() -> QList<QAbstractItemView *> {
             main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
             frmDatabaseEdit *editor = DatabaseEditWindow(false);
             if (editor == nullptr || CaptionsClickDown(editor->tvTreeView, QStringLiteral("IMSD")) == nullptr)
                 return {};
             return {editor->lvListView};
         }},
        {"View > List view, a machine",
         [&main]() -> QList<QAbstractItemView *> {
             main.ABar2_ToolClick(QStringLiteral("butVListView"));
             frmListView *view = frmListView::Open();
             if (view == nullptr || CaptionsClickDown(view->tvTreeView(), QStringLiteral("IM")) == nullptr)
                 return {};
             QApplication::processEvents();
             return {view->lvList(), view->MeasurementList()->lvList()};
         }},
        {"Report > Machine description",
         [&main]() -> QList<QAbstractItemView *> {
             main.ABar2_ToolClick(QStringLiteral("butRMachineDesc"));
             auto *report = CaptionsShownWindow<frmMachineReport>();
             if (report == nullptr || CaptionsClickDown(report->tvTreeView, QStringLiteral("IM")) == nullptr)
                 return {};
             return {report->tvTreeView};
         }},
        {"Report > Machine report",
         [&main]() -> QList<QAbstractItemView *> {
             main.ABar2_ToolClick(QStringLiteral("butRMachineReport"));
             auto *report = CaptionsShownWindow<frmHistoryReport>();
             if (report == nullptr || CaptionsClickDown(report->tvTreeView, QStringLiteral("IM")) == nullptr)
                 return {};
             return {report->tvTreeView};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        const QList<QAbstractItemView *> views = c.open();
        ASSERT_FALSE(views.isEmpty());
        QApplication::processEvents();
        for (QAbstractItemView *view : views) {
            SCOPED_TRACE(view->objectName().toStdString());
            EXPECT_GT(view->model()->rowCount(), 0);
            const QStringList cut = CaptionsCutColumns(view);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        }
        main.CloseAllWindows();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &main && qobject_cast<QDialog *>(w))
                w->close();
        QApplication::processEvents();
    }

    // The band editor as the hierarchy editor opens it for a direction:
    // every heading and number of its grid whole, none past the window's
    // edge.
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *hierarchy = DatabaseEditWindow(false);
    ASSERT_NE(hierarchy, nullptr);
    ASSERT_NE(CaptionsClickDown(hierarchy->tvTreeView, QStringLiteral("IMSD")), nullptr);
    bool bandsSeen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *bands = qobject_cast<frmBandName *>(QApplication::activeModalWidget());
        if (bands == nullptr || bandsSeen)
            return;
        bandsSeen = true;
        QApplication::processEvents();
        QTableWidget *grid = bands->Grid();
        const QStringList cut = CaptionsCutColumns(grid);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        QHeaderView *header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
                EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), header->viewport()->width())
                    << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
        QTimer::singleShot(0, bands, &QDialog::reject);
    });
    poll.start();
    hierarchy->cmdMotorBearing_Click();
    poll.stop();
    EXPECT_TRUE(bandsSeen);
    main.CloseAllWindows();
    QApplication::processEvents();

    // The description editor, as a plot window's tool opens it, at its
    // first size: every button of its tool bar in sight, none behind the
    // overflow arrow.
    DescriptionEditor *descriptions = TheService<DescriptionEditor>();
    ASSERT_NE(descriptions, nullptr);
    const auto machine = CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT min(MachineID) FROM Machine"));
    ASSERT_TRUE(machine);
    descriptions->ShowMachineDescription(machine->toInt());
    frmTextEditor *editor = CaptionsShownWindow<frmTextEditor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    QTest::qWait(200);
    auto *bar = editor->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    ASSERT_NE(bar, nullptr);
    for (const QToolButton *extension : bar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        EXPECT_FALSE(extension->isVisible()) << "the tool bar overflows at " << editor->width() << " px";
    editor->close();
}

namespace {

// Where the text of an empty progress bar lies across `box`: the middle of
// its drawn (not white) columns, or -1 when nothing is drawn.
double CaptionsBarTextMiddle(const PictureBox *box)
{
    const QImage image = box->image().convertToFormat(QImage::Format_RGB32);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return first < 0 ? -1 : (first + last) / 2.0;
}

} // namespace

// The Brisel transfer-file window at its fixed size, a file with the longest
// download date opened as a user opens it: every label whole, and the window
// keeps its size.
TEST(Captions, TheBriselFileWindowShowsTheLongestDownloadDateWhole)
{
    DemoProgram program;
    frmMain &main = program.Main();
    // Wednesday, 23 September 2026, 23:59:59: the longest weekday and month.
    const QString file = TestScratchFolder(QStringLiteral("jxr")) + QStringLiteral("/longdate.jxr");
    {
        DbConnection out;
        ASSERT_TRUE(out.OpenSqlite(file, DbOpenMode::CreateNew));
        ASSERT_TRUE(CreateBriselTransferTables(out)) << out.LastError().description.toStdString();
        ASSERT_TRUE(out.Execute(QStringLiteral("INSERT INTO InfoDB VALUES (46288.99998842592, 1, 1, 7, 'Weekly', 12, 0, "
                                               "0, 0, 0, '000123', '2.14')")));
        out.Close();
    }
    main.ABar2_ToolClick(QStringLiteral("butJXFile"));
    auto *window = CaptionsShownWindow<frmJXFileTransfer>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    QApplication::processEvents();
    const QSize opened = window->size();
    window->ChooseTransferFile = [&file] { return file; };
    window->Command1->click();
    QApplication::processEvents();
    ASSERT_TRUE(window->lblDownload->text().contains(QStringLiteral("2026"))) << window->lblDownload->text().toStdString();
    EXPECT_EQ(CaptionsCut(window), QStringList());
    EXPECT_EQ(window->size(), opened);
}

// The transfer windows as they open: the empty progress bars show their
// "0%" in their middle, and the Lumex route file window's list, before a
// file is opened, has the columns a file's routes fill.
TEST(Captions, TransferWindowsOpenWithCentredBarsAndTheirListsColumns)
{
    DemoProgram program;
    frmMain &main = program.Main();
    UserSettings::Instance().Set(UserKey::RouteTransferFileName, QString());
    UserSettings::Instance().Set(UserKey::TransferFileName, QString());

    main.ABar2_ToolClick(QStringLiteral("butJXFile"));
    main.ABar2_ToolClick(QStringLiteral("butRouteFromFile"));
    QList<PictureBox *> bars;
    auto *brisel = CaptionsShownWindow<frmJXFileTransfer>();
    ASSERT_NE(brisel, nullptr);
    bars << brisel->picProg1;
    auto *routeFile = CaptionsShownWindow<frmRouteTransferFile>();
    ASSERT_NE(routeFile, nullptr);
    bars << routeFile->picProg1;
    {
        // The Lumex transfer window before it has reached a collector.
        auto *transfer = new frmRouteTransfer(&main);
        transfer->setAttribute(Qt::WA_DeleteOnClose);
        transfer->ConnectWhenShown = false;
        transfer->Closing = {};
        transfer->show();
        bars << transfer->picProg1 << transfer->picProg2;
    }
    for (PictureBox *bar : bars) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->window()));
        QApplication::processEvents();
        SCOPED_TRACE(bar->window()->metaObject()->className());
        EXPECT_EQ(bar->image().size(), bar->size());
        EXPECT_NEAR(CaptionsBarTextMiddle(bar), bar->width() / 2.0, 2.0);
    }

    QTreeWidget *list = routeFile->lvListLX;
    EXPECT_EQ(list->topLevelItemCount(), 0);
    ASSERT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Route name"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Total"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Measured"));
    EXPECT_TRUE(list->isColumnHidden(3));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && (w == brisel || w == routeFile || qobject_cast<frmRouteTransfer *>(w)))
            w->close();
}
