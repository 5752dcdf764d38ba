// The options dialog's five pages, the update window during a download, the
// tip of the day, the default instrument, the about window and the
// new-version notice, over the started program:
//
//   HOME=$(mktemp -d) xvfb-run -s "-screen 0 1600x1000x24" orv_uishot --options general.png transfer.png
//       trend.png spectrum.png report.png update.png tip.png instrument.png about.png notice.png
//
// (all ten names on one line).

#include "app/ui/frmabout.h"
#include "app/ui/frmbetarelease.h"
#include "app/ui/frmftpdownload.h"
#include "app/ui/frmoption.h"
#include "app/ui/frmshowinstrument.h"
#include "app/ui/frmtip.h"
#include "common/drawing.h"
#include "common/types.h"
#include "common/ui/picturebox.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

namespace {

bool Snap(const QString &path)
{
    QEventLoop loop;
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

template <typename Window>
bool SnapWindow(Window &window, const QString &path)
{
    window.show();
    window.move(80, 80);
    const bool ok = Snap(path);
    window.close();
    return ok;
}

} // namespace

bool GrabOptions(QWidget *main, const QStringList &paths)
{
    if (paths.size() < 10)
        return false;
    bool ok = true;
    {
        frmOption options(main);
        options.show();
        options.move(80, 80);
        for (int page = 0; page < 5; ++page) {
            options.TabStrip1->setCurrentIndex(page);
            ok = Snap(paths.at(page)) && ok;
        }
        options.close();
    }
    {
        frmFTPDownload update(main);
        update.Label1->setText(QStringLiteral("Downloading..."));
        update.lblDownloadPath->setText(QStringLiteral("Download path: ~/.local/share/Orvanta/SP_Download/Patchrun18.cab"));
        update.lblDownloadPath->show();
        update.show();
        update.move(80, 80);
        Snap(QString()); // laid out
        if (auto canvas = update.Picture1->canvas())
            DrawProgressBar(*canvas, 0.42F,
                            QStringLiteral("Downloading the update file Patchrun18.cab from Orvanta server (812.4 Kb/s)"),
                            RGB(0, 0, 192), 0);
        update.Picture1->update();
        ok = Snap(paths.at(5)) && ok;
        update.Timer1->stop();
        update.close();
    }
    {
        frmTip tip(main);
        ok = SnapWindow(tip, paths.at(6)) && ok;
    }
    {
        frmShowInstrument instrument(main);
        ok = SnapWindow(instrument, paths.at(7)) && ok;
    }
    {
        frmAbout about(main);
        ok = SnapWindow(about, paths.at(8)) && ok;
    }
    {
        frmBetaRelease notice(main);
        ok = SnapWindow(notice, paths.at(9)) && ok;
    }
    return ok;
}
