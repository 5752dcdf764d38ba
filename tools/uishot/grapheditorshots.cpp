// The graphic overview editor for the screenshot tool: the first machine of
// the demonstration plant tagged on its plant's picture, its own picture a
// drawn background, three of its directions tagged on it, the grid on.
#include "app/ui/graphviewcommand.h"
#include "database/currentdatabase.h"
#include "database/graphicrecords.h"
#include "database/hierarchytree.h"
#include "database/ui/hierarchytreewidget.h"
#include "common/windowopener.h"
#include "views/ui/frmGWEGraphEditor.h"
#include "views/ui/frmGraphView.h"

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTreeWidget>

#include <functional>

namespace {

// A machine drawing: a motor and a pump on a base frame.
QByteArray MachineDrawing()
{
    // Drawn at twice the size it is laid out at: a picture of a screen's resolution.
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(QColor(236, 240, 244));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(QColor(60, 70, 80), 3));
    p.setBrush(QColor(150, 160, 170));
    p.drawRect(80, 430, 640, 40);
    p.setBrush(QColor(70, 110, 170));
    p.drawRoundedRect(120, 250, 260, 180, 20, 20);
    p.setBrush(QColor(120, 130, 140));
    p.drawRect(380, 320, 90, 30);
    p.setBrush(QColor(200, 120, 60));
    p.drawEllipse(QPoint(560, 330), 110, 100);
    p.drawRect(530, 160, 60, 80);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Tags the first machine of the first plant (once): the plant on the
// database picture, the machine on the plant's, three directions on the
// machine's drawing. False when the database has no such machine.
static bool TagDemoMachine(qint32 &plantId, qint32 &machineId)
{
    DbConnection &db = *CurrentDatabase.Connection;
    const TreeDateFilterState noDateFilter;
    const auto plants = ReadTreePlants(db, 0, noDateFilter);
    if (!plants || plants->isEmpty())
        return false;
    plantId = plants->front().Id;
    const auto machines = ReadTreeMachines(db, plantId, 0, noDateFilter);
    if (!machines || machines->isEmpty())
        return false;
    machineId = machines->front().Id;
    auto placed = ReadGraphicLevel(db, 3, machineId);
    if (!placed)
        return false;
    if (!placed->HasPictureRow) {
        GraphicTagGeometry g;
        g.LabelLeft = g.LabelTop = 0.1f;
        g.LineX1 = g.LineX2 = 0.15f;
        g.LineY1 = 0.15f;
        g.LineY2 = 0.5f;
        AddPlantTag(db, plantId, plants->front().Text, g);
        AddMachineTag(db, plantId, machineId, machines->front().Text, g);
        SaveGraphMachinePicture(db, MachineDrawing(), machineId);
        // Points come each followed by its directions: "<point> / <direction>".
        const auto nodes = ReadTreePoints(db, machineId, 0);
        if (!nodes)
            return false;
        QVector<QPair<qint32, QString>> directions;
        QString point;
        for (const HierarchyNodeRow &n : *nodes) {
            if (n.ParentKey.startsWith(QLatin1Char('S')))
                directions.append({n.Id, point + QStringLiteral(" / ") + n.Text});
            else
                point = n.Text;
        }
        const float spots[3][4] = {{0.05f, 0.12f, 0.30f, 0.55f}, {0.42f, 0.08f, 0.58f, 0.45f},
                                   {0.78f, 0.30f, 0.72f, 0.55f}};
        for (int i = 0; i < 3 && i < directions.size(); ++i) {
            GraphicTagGeometry d;
            d.LabelLeft = spots[i][0];
            d.LabelTop = spots[i][1];
            d.LineX1 = spots[i][0] + 0.04f;
            d.LineY1 = spots[i][1] + 0.04f;
            d.LineX2 = spots[i][2];
            d.LineY2 = spots[i][3];
            d.BackStyle = i == 1 ? 1 : 0;
            d.BackColor = 0x00C0FFFF;
            AddDirectionTag(db, machineId, directions[i].first, directions[i].second, d);
        }
    }
    return true;
}

bool GrabGraphEditor(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    qint32 plantId = 0, machineId = 0;
    if (paths.isEmpty() || !TagDemoMachine(plantId, machineId))
        return false;

    auto *editor = new frmGWEGraphEditor;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    editor->Load();
    QTreeWidget *tree = editor->TvData();
    for (const QString &key : {QStringLiteral("I%1").arg(plantId), QStringLiteral("M%1").arg(machineId)}) {
        QTreeWidgetItem *node = FindTreeNode(tree, key);
        if (!node)
            return false;
        tree->setCurrentItem(node);
        editor->TvData_NodeClick(node);
        editor->tvdata_Expand(node);
    }
    editor->ShowGrid();
    QApplication::processEvents();
    const bool ok = grab(paths.at(0));
    editor->close();
    return ok;
}

// The graphic overview viewer: the database picture, then the machine's
// picture in the small layout with the trend, spectrum and notepad of its
// first direction tag.
bool GrabGraphView(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    qint32 plantId = 0, machineId = 0;
    if (paths.size() < 2 || !TagDemoMachine(plantId, machineId))
        return false;
    WindowOpener *opener = TheWindowOpener();
    if (opener == nullptr)
        return false;
    ShowGraphView();
    frmGraphView *view = frmGraphView::Open();
    if (view == nullptr)
        return false;
    // The start-up's notices would stand over the pictures.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w != opener->OwnerWindow())
            w->hide();
    }
    view->VerificaAlarme();
    bool ok = grab(paths.at(0));
    // With a third name: the machine's picture full screen before its direction opens.
    const int steps = paths.size() > 2 ? 2 : 3;
    for (int step = 0; step < steps && view->Lamp(1) != nullptr; ++step)
        view->ctrlAlarm1_DblClick(1);
    if (paths.size() > 2) {
        view->VerificaAlarme();
        ok = grab(paths.at(2)) && ok;
        if (view->Lamp(1) != nullptr)
            view->ctrlAlarm1_DblClick(1);
    }
    view->VerificaAlarme();
    ok = grab(paths.at(1)) && ok;
    // The program's end closes the viewer: no message box then.
    frmGraphView::SetMessageHook([](const QString &) {});
    return ok;
}
