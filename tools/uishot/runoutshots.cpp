// The frequency-response pictures of orv_uishot: the demonstration coast-down
// record in the Bode view (cursor on the resonance) and in the Nyquist view
// (the same point selected), and the same record exported to a transfer file
// and shown by the transfer-file viewer.

#include "app/application.h"
#include "app/ui/frmmain.h"
#include "database/coastdown.h"
#include "database/currentdatabase.h"
#include "trend/runout.h"
#include "trend/ui/frmpxrunout.h"
#include "trend/ui/frmrunout.h"
#include "trend/ui/runoutwindows.h"

#include <QDateTime>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <functional>

bool GrabRunOut(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    const auto id = FirstCoastDownRecord(*CurrentDatabase.Connection);
    if (!id || paths.size() < 2)
        return false;
    frmRunOut *w = OpenRunOutWindow(*id);
    const QRect place(0, 0, MainWindow()->centralWidget()->width() * 3 / 4,
                      MainWindow()->centralWidget()->height() * 3 / 4);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        frame->setGeometry(place);
    else
        w->setGeometry(place);
    // The cursor on the largest amplitude.
    const CoastDownCurve &c = w->Curve();
    int peak = 0;
    for (int i = 0; i < c.NoLines; ++i)
        if (c.Amplitudes[size_t(i)] > c.Amplitudes[size_t(peak)])
            peak = i;
    for (int i = 0; i < peak; ++i)
        w->Form_KeyDown(37);
    w->activateWindow();
    bool ok = grab(paths.at(0));
    w->Toolbar1_ButtonClick(2);
    ok = grab(paths.at(1)) && ok;
    if (paths.size() >= 3) {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("coastdown.tr3"));
        ok = ExportCoastDown(file, CoastDownExportRecord(c, c.DateStorage)).Written && ok;
        frmPXRunOut *px = TheTransferCoastDownWindow();
        px->setParent(MainWindow(), Qt::Window);
        px->setGeometry(MainWindow()->geometry().center().x() - 300, 120, 640, 330);
        px->show();
        px->setTransferFilePath(file);
        px->setRunOutID(1);
        ok = px->RefaceRunOut() && ok;
        px->PutCursor(c.Speeds[size_t(peak)] + 0.5f);
        ok = grab(paths.at(2)) && ok;
        px->close();
    }
    w->close();
    return ok;
}
