// The time-signal player of orv_uishot: the demonstration pump's newest
// spectrum with its time signal, and the player of that measurement with a
// stretch of the signal selected.

#include "app/application.h"
#include "app/ui/frmmain.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "spectrum/ui/frmplaywave.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"

#include <QMdiSubWindow>
#include <QScrollBar>

#include <functional>

// "orv_uishot --player player.png": the player over the spectrum window.
bool GrabPlayer(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    const auto spectrum = FindNewestSpectrumByNames(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"),
                                                    QStringLiteral("Pump DE"), QStringLiteral("H"));
    if (!spectrum || paths.isEmpty())
        return false;
    frmSpectru *w = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, *spectrum);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        frame->setGeometry(0, 0, MainWindow()->centralWidget()->width() * 3 / 4,
                           MainWindow()->centralWidget()->height() * 3 / 4);
    w->setTypeGrafic(SpectrumPlotKind::TimeSignal);
    w->Desenare(0);
    frmPlayWave player(MainWindow());
    player.setDirectionID(w->DirectionID());
    player.setDateStorage(w->DateStorage());
    player.setModal(false);
    player.show();
    player.move(MainWindow()->width() / 2 - player.width() / 2, MainWindow()->height() / 2 - player.height() / 2);
    player.Form_Load();
    player.HScroll1()->setValue(200);
    player.HScroll2()->setValue(700);
    const bool ok = player.SignalLoaded() && grab(paths.at(0));
    player.cmdExit_Click();
    return ok;
}
