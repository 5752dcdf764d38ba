// The band editor for the screenshot tool: opened from the hierarchy editor on
// the demonstration pump's drive end (horizontal), holding its bands, with the
// editor of the second band's name open as Enter opens it.
#include "database/hierarchykeys.h"
#include "database/hierarchyrecords.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "spectrum/bandgrid.h"
#include "spectrum/ui/frmbandname.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <optional>

std::optional<qint32> PumpDirectionWithBands(DirectionPath &path); // bandshots.cpp

bool GrabBandEditor(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    DirectionPath path;
    const auto direction = paths.isEmpty() ? std::nullopt : PumpDirectionWithBands(path);
    if (!direction)
        return false;
    CloseStartupNotices();
    ShowDatabaseEdit();
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    if (editor == nullptr)
        return false;
    for (const auto &[letter, key] : {std::pair{QLatin1Char('I'), path.PlantID}, std::pair{QLatin1Char('M'), path.MachineID},
                                      std::pair{QLatin1Char('S'), path.PointID}, std::pair{QLatin1Char('D'), *direction}})
        if (!editor->SelectNode(MakeTreeNodeKey(letter, key)))
            return false;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget()))
        frame->setGeometry(20, 20, 760, 560);

    // The band editor runs modally: the cell is opened and the picture taken
    // while it shows, then it is closed.
    bool ok = false, seen = false;
    auto *poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto *bands = qobject_cast<frmBandName *>(QApplication::activeModalWidget());
        if (bands == nullptr || seen)
            return;
        seen = true;
        poll->stop();
        poll->deleteLater();
        QTableWidget *grid = bands->Grid();
        grid->setFocus();
        grid->setCurrentCell(1, BandGridColumn::Name);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        auto *cell = grid->findChild<QLineEdit *>();
        ok = cell != nullptr && cell->isVisible() && grab(paths.at(0));
        bands->close();
    });
    poll->start();
    editor->cmdMotorBearing->click(); // the bands button of a direction node
    if (!seen)
        delete poll;
    return seen && ok;
}
