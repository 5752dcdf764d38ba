// "orv_uishot --inview spectrum.png editor.png picker.png": a spectrum
// opened from the pump's latest-values list while the floating notepad lies
// over the middle of the child area; the hierarchy editor opened by its tool
// over the notepad; and the editor's template picker ("Copy from template")
// over the fan, with the pump saved as a template by "Copy as template";
// with a fourth name, the editor's measurement list of the pump's
// developing bearing, with the pictures of its rows.
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "machine/ui/frmTemplate.h"
#include "reports/ui/frmnotepad.h"
#include "spectrum/ui/frmspectru.h"
#include "tools/uishot/startupnotices.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/measurementlistwindows.h"
#include "common/ui/windowregistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

bool GrabInView(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 3)
        return false;
    CloseStartupNotices();
    const auto pump = FindMachineByNamePrefix(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"));
    const auto fan = FindMachineByNamePrefix(*CurrentDatabase.Connection, QStringLiteral("Supply Fan"));
    if (!pump || !fan)
        return false;
    frmTrendList *list = TheMeasurementList(true);
    if (WindowOpener *o = TheWindowOpener())
        o->ShowAsChildWindow(list);
    list->setMachineID(*pump);
    list->lvList_Click(0);
    RunCommand(QStringLiteral("ToggleNotepad"));
    if (!frmNotePad::Exists())
        return false;
    QWidget *notepad = &frmNotePad::Instance();
    const QRect area = VisibleChildArea();
    notepad->move(area.center() - QPoint(notepad->width() / 2, notepad->height() / 2));
    QCoreApplication::processEvents();
    list->lvList_DblClick();
    QCoreApplication::processEvents();
    bool ok = !OpenWindowsOf<frmSpectru>().isEmpty() && grab(paths.at(0));

    notepad->move(area.topLeft() + QPoint(40, 40));
    ShowDatabaseEdit();
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    QCoreApplication::processEvents();
    ok = editor != nullptr && grab(paths.at(1)) && ok;
    if (editor == nullptr)
        return false;
    QTreeWidgetItem *root = editor->tvTreeView->topLevelItem(0);
    if (root == nullptr || root->childCount() == 0 || !editor->SelectNode(TreeNodeKeyOf(root->child(0))))
        return false;
    // Copy as template: Yes, then the naming dialog saved under a name of its own.
    editor->SelectNode(QStringLiteral("M%1").arg(*pump));
    QTimer answers;
    answers.setInterval(20);
    bool picked = false;
    QObject::connect(&answers, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->button(QMessageBox::Ok)->click();
        } else if (auto *naming = qobject_cast<frmCreateTemplate *>(modal)) {
            naming->txtName->setText(QStringLiteral("Cooling pump set"));
            naming->txtDescription->setText(QStringLiteral("Motor and end-suction pump on a base plate"));
            naming->cmdFinish->click();
            naming->cmdCancel->click();
        } else if (auto *picker = qobject_cast<frmTemplate *>(modal); picker && !picked) {
            picked = true;
            picker->SelectTemplates({QStringLiteral("Cooling pump set")});
            QCoreApplication::processEvents();
            ok = grab(paths.at(2)) && ok;
            picker->cmdCancel->click();
        }
    });
    answers.start();
    editor->cmdCopyToTempl->click();
    editor->SelectNode(QStringLiteral("M%1").arg(*fan));
    editor->cmdCopyFromTempl->click();
    answers.stop();
    if (paths.size() > 3) {
        // The drive-end direction of the pump: spectra in their alarm states, envelopes, time signals.
        editor->SelectNode(QStringLiteral("M%1").arg(*pump));
        QTreeWidgetItem *machine = FindTreeNode(editor->tvTreeView, QStringLiteral("M%1").arg(*pump));
        QTreeWidgetItem *direction = nullptr;
        for (int i = 0; machine != nullptr && i < machine->childCount() && direction == nullptr; ++i) {
            QTreeWidgetItem *point = machine->child(i);
            if (point->text(0) != QLatin1String("Pump DE") || !editor->SelectNode(TreeNodeKeyOf(point)))
                continue;
            if (point->childCount() > 0)
                direction = point->child(0);
        }
        if (direction == nullptr || !editor->SelectNode(TreeNodeKeyOf(direction)))
            return false;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget()))
            frame->setGeometry(20, 20, 900, 600);
        if (frmNotePad::Exists())
            frmNotePad::Instance().move(area.right() - notepad->width(), area.bottom() - notepad->height());
        QCoreApplication::processEvents();
        ok = grab(paths.at(3)) && ok;
    }
    return ok && picked;
}
