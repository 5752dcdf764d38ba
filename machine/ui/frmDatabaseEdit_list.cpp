// The hierarchy editor's item list: a direction's measurements or a point's
// manual values, their baseline marks, the deletes of rows and the moves of
// measurements dragged onto another direction.

#include "machine/ui/frmDatabaseEdit.h"

#include "common/capabilities.h"
#include "common/machinewindowsync.h"
#include "common/messages.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchyedit.h"
#include "database/hierarchyeditdata.h"
#include "database/hierarchypicture.h"
#include "database/hierarchytree.h"
#include "database/manualentry.h"
#include "database/measurementdeletes.h"
#include "database/measurementlists.h"
#include "database/measurementmove.h"
#include "database/measurementsettings.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/measurementlistwidget.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmDatabaseEdit_parts.h"
#include "machine/ui/frmTemplate.h"
#include "machine/ui/kinematicscommands.h"

#include <QDrag>
#include <QMimeData>
#include <QPushButton>

#include <cmath>

using namespace database_edit_detail;

namespace {

// A baseline row is recognised by this text in column 5, not by a flag in the item, so it must
// equal the text the list filler writes there.
const QString kBaselineText = QStringLiteral("BASELINE");

} // namespace

void frmDatabaseEdit::lvListView_Click()
{
    // The tag is set before the test for an empty list, so a click on an empty list still makes
    // the list the current side; tvTreeView_NodeClick sets it back to the tree.
    m_showTag = kList;
    if (lvListView->topLevelItemCount() == 0)
        return;
    cmdMoveUP->setEnabled(false);
    cmdMoveDOWN->setEnabled(false);
    QTreeWidgetItem *current = lvListView->currentItem();
    const int picture = current ? current->data(0, TreePictureRole).toInt() : 0;
    // A row without a picture number reads as 0 and leaves both buttons with the picture they
    // already have.
    if (picture > 0) {
        setButtonPicture(cmdDelete, picture);
        setButtonPicture(cmdShow, picture);
    }
    cmdRename->setEnabled(false);
    cmdDelete->setEnabled(true);
    // The first two letters of a row's key give its kind. Manual values (HP) cannot be shown, so
    // Show stays off for them even when a ShowHandler is set.
    const QString key = current ? current->data(0, TreeNodeKeyRole).toString() : QString();
    cmdShow->setEnabled(ShowHandler && !key.startsWith(QLatin1String("HP")));
    // A lone baseline measurement cannot be deleted; of several rows the
    // delete decides row by row.
    if (lvListView->selectedItems().size() == 1 && current && current->text(5) == kBaselineText)
        cmdDelete->setEnabled(false);
}

void frmDatabaseEdit::lvListView_ColumnClick(int column)
{
    m_sortAscending = !m_sortAscending;
    // Sorted once per click, by this rule; the view's own sorting would also
    // make the header unclickable when switched off.
    lvListView->sortItems(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Toggles the baseline mark of the double-clicked row for the node selected in the tree, then
// refills the list from the database, so that the marks on screen are the stored ones.
void frmDatabaseEdit::lvListView_DblClick()
{
    QTreeWidgetItem *current = lvListView->currentItem();
    if (lvListView->topLevelItemCount() == 0 || !current)
        return;
    // The row's position is kept instead of its item, because the refill may replace the items and
    // leave the pointer dangling.
    const int row = lvListView->indexOfTopLevelItem(current);
    const QString key = current->data(0, TreeNodeKeyRole).toString();
    const QString kind = key.left(2);
    bool ok = false;
    // A row key is two letters and a number: "SP41" gives kind "SP" and id 41. A key whose rest is
    // no number leaves ok false and nothing is written.
    const qint32 dataId = key.mid(2).toInt(&ok);
    QChar letter;
    qint32 nodeId = 0;
    SplitKey(TreeNodeKeyOf(tvTreeView->currentItem()), &letter, &nodeId);
    if (!ok || nodeId == 0)
        return;
    // The new state is the opposite of the one shown: a row reading BASELINE gives false and loses
    // its mark, any other row gives true.
    const bool mark = current->text(5) != kBaselineText;
    DbConnection &db = Connection();
    if (kind == QLatin1String("SP"))
        SetDataBaseline(db, dataId, nodeId, mark);
    else if (kind == QLatin1String("EN"))
        SetEnvelopeBaseline(db, dataId, nodeId, mark);
    else if (kind == QLatin1String("HP"))
        SetMEBaseline(db, dataId, nodeId, mark);
    else
        return;
    RefreshItemList();
    lvListView->clearSelection();
    // If the refilled list is shorter, topLevelItem returns null and no row is selected again.
    if (QTreeWidgetItem *again = lvListView->topLevelItem(row)) {
        lvListView->setCurrentItem(again);
        again->setSelected(true);
    }
    // The mark has changed, so the buttons are set anew; Delete goes off when the selected row has
    // just become the baseline.
    lvListView_Click();
}

QHash<QString, bool> frmDatabaseEdit::ListPopupToolStates() const
{
    const QTreeWidgetItem *current = lvListView->currentItem();
    QHash<QString, bool> on;
    for (const char *tool : {"butTVCopy", "butTVPaste", "butTVAdd", "butTVRename", "butTVCopyToTemplate",
                             "butTVCopyFromTemplate"})
        on.insert(QLatin1String(tool), false);
    // Delete needs a current row with nothing at all in column 5, so a marked row is refused here
    // as well.
    on.insert(QStringLiteral("butTVDelete"), current != nullptr && current->text(5).isEmpty());
    on.insert(QStringLiteral("butTVShow"), static_cast<bool>(ShowHandler));
    return on;
}

void frmDatabaseEdit::lvListView_MouseDown(Qt::MouseButton button, const QPoint &globalPosition)
{
    m_showTag = kList;
    if (button == Qt::RightButton && lvListView->topLevelItemCount() > 0)
        showTreePopup(ListPopupToolStates(), globalPosition);
}

// Tells whether a drag may start from the current row and notes the tree node it leaves from.
// tvTreeView_DragDrop later uses DragSourceKey for the "from" line of its question.
bool frmDatabaseEdit::BeginMeasurementDrag()
{
    const QTreeWidgetItem *current = lvListView->currentItem();
    if (!current || !IsMeasurementRowKey(current->data(0, TreeNodeKeyRole).toString()))
        return false;
    DragSourceKey = TreeNodeKeyOf(tvTreeView->currentItem());
    return !DragSourceKey.isEmpty();
}

void frmDatabaseEdit::startMeasurementDrag()
{
    if (!BeginMeasurementDrag())
        return;
    QTreeWidgetItem *current = lvListView->currentItem();
    auto *data = new QMimeData;
    // The data carries the row key under the program's own MIME type; tvTreeView_DragDrop itself
    // takes the row from the list's current item, not from this data.
    data->setData(QString::fromLatin1(kMeasurementMime), current->data(0, TreeNodeKeyRole).toString().toUtf8());
    QDrag drag(lvListView);
    drag.setMimeData(data);
    // The row as the list draws it.
    const QRect rect = lvListView->visualItemRect(current);
    if (rect.isValid())
        drag.setPixmap(lvListView->viewport()->grab(rect));
    drag.exec(Qt::MoveAction);
}

// Accepts a drop on a direction only, asks the user and passes the move on. The row is checked
// again here, since the list's current item may not be the one the drag began with.
void frmDatabaseEdit::tvTreeView_DragDrop(QTreeWidgetItem *target)
{
    if (!target)
        return;
    DropTargetKey = TreeNodeKeyOf(target);
    if (!DropTargetKey.startsWith(QLatin1Char('D')))
        return;
    QTreeWidgetItem *current = lvListView->currentItem();
    if (!current || !IsMeasurementRowKey(current->data(0, TreeNodeKeyRole).toString()))
        return;
    // Climbs at most four levels and puts each text in front, so a direction reads
    // plant\machine\point\direction and the root is left out. A null node gives an empty text.
    auto path = [](const QTreeWidgetItem *node) {
        QStringList texts;
        for (int level = 0; node && level < 4; ++level, node = node->parent())
            texts.prepend(node->text(0));
        return texts.join(QLatin1Char('\\'));
    };
    const QString question = QStringLiteral("Do you want to move measurement?\r\n") + current->text(0)
        + QStringLiteral("    ") + current->text(1) + QLatin1Char(' ') + current->text(2)
        + QStringLiteral("\r\nfrom:\r\n   ") + path(FindTreeNode(tvTreeView, DragSourceKey))
        + QStringLiteral("\r\nto:\r\n   ") + path(target);
    if (!AskYesNo(question, ProgramTitle(), QuestionIcon::Question, false))
        return;
    MoveMeasurement(current->data(0, TreeNodeKeyRole).toString(), DropTargetKey);
}

void frmDatabaseEdit::MoveMeasurement(const QString &measurementKey, const QString &destinationKey)
{
    QChar letter;
    qint32 destination = 0;
    // The destination is checked again here, so the method also holds for a caller that has not
    // tested the key.
    if (!SplitKey(destinationKey, &letter, &destination) || letter != QLatin1Char('D'))
        return;
    bool ok = false;
    const qint32 dataId = measurementKey.mid(2).toInt(&ok);
    if (!ok)
        return;
    DbConnection &db = Connection();
    // The leading :: picks the database function; without it the name would mean this member. A
    // false result without an error set is passed over silently.
    if (::MoveMeasurement(db, measurementKey.left(2), dataId, destination)) {
        // The alarm status is marked stale before the band is refreshed, so that the refresh does
        // not show the status from before the move.
        MarkAlarmStatusStale();
        RefreshAlarmStatusBand();
        if (WindowOpener *opener = TheWindowOpener())
            opener->RefreshAllForms();
    } else if (db.LastError().IsSet()) {
        reportRefusal(db.LastError());
    }
    // Runs after a refusal too, so the list is read again for the selected direction in either
    // case.
    tvTreeView_NodeClick();
}

void frmDatabaseEdit::lvListView_KeyUp(int key)
{
    // An empty list takes no key, not even the one that moved the focus into
    // it: Delete and Show go on acting on the tree's node.
    if (lvListView->topLevelItemCount() == 0)
        return;
    if (key == Qt::Key_Delete) {
        cmdDelete_Click();
        return;
    }
    // A key that moved the selection sets the buttons as a click does.
    lvListView_Click();
}

void frmDatabaseEdit::fillList(const MeasurementList &list)
{
    ShowMeasurementList(lvListView, list);
    // The list panel follows the columns' widths.
    Form_Layout();
    // A fill leaves the rows newest first, so the next header click sorts
    // ascending.
    m_sortAscending = false;
}

// Reads the list again for the selected tree node without touching the rest of the panel. When the
// node has no list, or the read fails, the rows and the Show button stay as they are.
void frmDatabaseEdit::RefreshItemList()
{
    QChar letter;
    qint32 id = 0;
    SplitKey(TreeNodeKeyOf(tvTreeView->currentItem()), &letter, &id);
    MeasurementList list;
    if (letter == QLatin1Char('D') && FillMeasurementList(Connection(), id, 3, false, MetricUnits(), list))
        fillList(list);
    else if (IsValuePoint(letter) && readManualValues(id, list))
        fillList(list);
    else
        return;
    cmdShow->setEnabled(lvListView->topLevelItemCount() > 0 && ShowHandler);
}

void frmDatabaseEdit::deleteInList()
{
    if (AskYesNo(DatabaseEditMsg("Delete this measurement(s)", 133) + QLatin1Char('?'), ProgramTitle(), QuestionIcon::Warning,
                 true)) {
        DbConnection &db = Connection();
        bool alarmsTouched = false;
        // Runs from the last row to the first, because deleting an item moves the later rows up.
        // With rows 1 and 3 of five selected, row 3 goes first and row 1 keeps its number;
        // counting upwards would skip the row that moves into the gap.
        for (int i = lvListView->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *item = lvListView->topLevelItem(i);
            if (!item->isSelected())
                continue;
            const QString key = item->data(0, TreeNodeKeyRole).toString();
            const QString kind = key.left(2);
            bool ok = false;
            const qint32 dataId = key.mid(2).toInt(&ok);
            if (!ok)
                continue;
            bool removed = false;
            if (kind == QLatin1String("HP")) {
                removed = DeleteManualValue(db, dataId);
            } else if (kind == QLatin1String("SP") || kind == QLatin1String("SV") || kind == QLatin1String("RP")) {
                // SV and RP rows are deleted by the same call as SP rows, with the number from
                // their own key.
                removed = DeleteSpectrumMeasurement(db, dataId);
            } else if (kind == QLatin1String("EN")) {
                removed = DeleteEnvelopeMeasurement(db, dataId);
            } else if (kind == QLatin1String("TS")) {
                // The item goes only when its row went: a refused delete stays listed.
                removed = DeleteTimeSignalMeasurement(db, dataId);
                // A deleted time signal leaves alarmsTouched alone, so removing time signals only
                // does not refresh the alarm band.
                if (removed)
                    delete item;
                continue;
            } else {
                continue;
            }
            if (removed) {
                delete item;
                alarmsTouched = true;
            }
        }
        // Done once after the loop, however many rows went.
        if (alarmsTouched) {
            MarkAlarmStatusStale();
            RefreshAlarmStatusBand();
        }
        if (WindowOpener *opener = TheWindowOpener())
            opener->RefreshAllForms();
    }
    // Reached after a "no" as well; the buttons go off only when no row is left for them to act
    // on.
    if (lvListView->topLevelItemCount() == 0) {
        cmdDelete->setEnabled(false);
        cmdShow->setEnabled(false);
    }
    lvListView->setFocus();
}

// Returns true only when the list was filled and may be shown. A point id of 0 returns false
// silently, while a failed read is reported to the user first, so callers need no message of their
// own.
bool frmDatabaseEdit::readManualValues(qint32 pointId, MeasurementList &list)
{
    if (pointId == 0)
        return false;
    const DbResult<bool> filled = ManualValueGrid(Connection(), pointId, list);
    if (!filled) {
        reportReadFailure(filled.Error());
        return false;
    }
    return *filled;
}
