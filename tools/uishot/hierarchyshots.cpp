// The hierarchy editor for the screenshot tool: the first machine of the
// demonstration plant selected, given a picture drawn here through the
// editor's Browse; then the template library holding a copy of that machine.
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchykeys.h"
#include "database/machinecopy.h"
#include "database/templatelibrary.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "machine/ui/frmTemplate.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

namespace {

// A simple drawing of a pump on its base plate.
QImage PumpSketch()
{
    QImage image(480, 320, QImage::Format_RGB32);
    image.fill(QColor(235, 240, 245));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen stays for the whole drawing, while each brush holds until the next setBrush, so the
    // outlet takes the colour of the casing.
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(QColor(120, 130, 140));
    p.drawRect(30, 250, 420, 30);  // base plate
    p.setBrush(QColor(40, 90, 160));
    p.drawRect(50, 140, 170, 110); // motor
    p.setBrush(QColor(200, 60, 40));
    p.drawEllipse(QPoint(340, 190), 80, 80); // pump casing
    // Runs from the motor's right edge, 50 + 170 = 220, to the casing's left edge, 340 - 80 = 260,
    // at half the motor's height.
    p.drawLine(220, 195, 260, 195);         // coupling
    p.drawRect(320, 60, 40, 60);             // outlet
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 18, QFont::Bold));
    p.drawText(QRect(50, 20, 250, 40), Qt::AlignLeft, QStringLiteral("Cooling pump"));
    return image;
}

} // namespace

bool GrabHierarchy(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 2)
        return false;
    CloseStartupNotices();
    ShowDatabaseEdit();
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    if (editor == nullptr || editor->tvTreeView->topLevelItemCount() == 0)
        return false;
    QTreeWidgetItem *root = editor->tvTreeView->topLevelItem(0);
    // The plant is selected before its children are counted, and the childCount test comes first
    // so that child(0) is never null here.
    if (root->childCount() == 0 || !editor->SelectNode(TreeNodeKeyOf(root->child(0))))
        return false;
    QTreeWidgetItem *plant = root->child(0);
    if (plant->childCount() == 0)
        return false;
    const QString machineKey = TreeNodeKeyOf(plant->child(0));
    QChar letter;
    qint32 machine = 0;
    // Splits a key such as M12 into its letter and the number 12, the id that the template copy
    // below needs.
    if (!ParseTreeNodeKey(machineKey, &letter, &machine) || !editor->SelectNode(machineKey))
        return false;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget()))
        frame->setGeometry(20, 20, 760, 560);

    // The folder is deleted with the file in it when this function returns, so it has to outlive
    // the Browse click.
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/pump.png");
    if (!PumpSketch().save(file))
        return false;
    // Answers the file question with the drawing's path, so it must be set before the click. The
    // path is captured by value because the editor keeps the function after this one returns.
    editor->AskPictureFile = [file](const QString &, const QString &) { return file; };
    editor->cmdBrowse_Click();
    bool ok = grab(paths.at(0));

    // A result above 0 is the new template's id. On failure the library is still shown and
    // grabbed, but the function returns false.
    const qint32 copied = CopyMachineToTemplate(*CurrentDatabase.Connection, machine, TemplateLibraryPath());
    if (copied > 0)
        UpdateTemplateRecord(TemplateLibraryPath(), copied, QString(), QStringLiteral("Pump with motor on a base plate"),
                             QByteArray());
    frmTemplate library(editor->window());
    library.ViewAllowed = true;
    library.BazaDate = TemplateLibraryPath();
    library.show();
    library.move(260, 200);
    // The grab stands first so that it runs even when an earlier step has failed.
    ok = grab(paths.at(1)) && ok && copied > 0;
    library.close();
    return ok;
}
