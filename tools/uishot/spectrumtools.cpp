// The spectrum window's tools for the screenshot tool: a spectrum of the
// demonstration pump with two user marks, its zoom palette open, and the
// plot's pop-up menu; two linked spectra; the spectrum window with its frame
// maximised, showing the path box in its bar.

#include "tools/uishot/spectrumtools.h"
#include "database/hierarchylookup.h"

#include "app/application.h"
#include "app/ui/frmmain.h"
#include "common/windowopener.h"
#include "common/ui/picturebox.h"
#include "database/currentdatabase.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

void Wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool GrabScreen(const QString &path)
{
    Wait(800);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

// A mark from `from` to `to` Hz at `height` (share of the plot picture), with
// the text typed into the mark pop-up.
void Mark(frmSpectru *w, float from, float to, double height, const QString &text)
{
    const float y = float(w->Drawing().Geometry.ScaleHeight * height);
    w->picSpectru_MouseDown(1, 0, w->GetX_SP(from), y);
    w->picSpectru_MouseUp(1, 0, w->GetX_SP(from), y);
    w->picSpectru_DblClick();
    w->picSpectru_MouseMove(0, 0, w->GetX_SP(to), y);
    w->picSpectru_MouseDown(1, 0, w->GetX_SP(to), y);
    w->picSpectru_MouseUp(1, 0, w->GetX_SP(to), y);
    w->picSpectru_Click();
    const int last = int(w->Drawing().MarkLabels.size()) - 1;
    if (last >= 0) {
        w->lblCursorTS_T_MouseDown(last, 4, 0, 0);
        w->EditLblCursorTS(text);
    }
}

} // namespace

std::optional<qint32> PumpSpectrumID()
{
    const auto spectrum = FindNewestSpectrumByNames(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"),
                                                    QStringLiteral("Pump DE"), QStringLiteral("H"));
    return spectrum;
}

bool GrabSpectrumTools(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    frmMain *main = MainWindow();
    const auto spectrum = PumpSpectrumID();
    if (!spectrum)
        return false;
    frmSpectru *w = OpenSpectrumWindow(1, *spectrum);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        frame->setGeometry(0, 0, main->centralWidget()->width() * 3 / 4, main->centralWidget()->height() * 3 / 4);
    w->setIsQuickView(true); // the double-clicks leave the window's size
    w->setFEnd(400);
    w->Desenare(0);
    Wait(300);
    // Start again from no marks, so that the picture shows these two.
    w->DeleteLblCursorTS();
    Mark(w, 45, 55, 0.25, QStringLiteral("1X running speed"));
    Mark(w, 140, 160, 0.45, QStringLiteral("vane pass"));
    w->setIsQuickView(false);
    // The pop-up menu runs modally: the palette is opened and the picture taken
    // while it is open (a press on the plot closes the palette).
    bool ok = false;
    QTimer::singleShot(0, [&ok, &paths, w] {
        w->ToolbarButton(8)->trigger();
        ok = GrabScreen(paths.at(0));
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            menu->close();
    });
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    const QPoint at = w->picSpectru()->mapToGlobal(QPoint(int((g.MarginLeft + 6750) / 15), int((g.MarginTop + 1500) / 15)));
    QCursor::setPos(at);
    w->picSpectru_MouseDown(2, 0, float(g.MarginLeft + 6750), float(g.MarginTop + 1500));
    return ok;
}

bool GrabLinkedSpectra(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    frmMain *main = MainWindow();
    DbConnection &db = *CurrentDatabase.Connection;
    const auto horizontal = PumpSpectrumID();
    const auto vertical = FindNewestSpectrumByNames(db, QStringLiteral("Cooling Water Pump"), QStringLiteral("Pump DE"),
                                                    QStringLiteral("V"));
    if (!horizontal || !vertical)
        return false;
    const int width = main->centralWidget()->width() / 2, height = main->centralWidget()->height() * 2 / 3;
    frmSpectru *first = OpenSpectrumWindow(1, *horizontal);
    frmSpectru *second = OpenSpectrumWindow(1, *vertical);
    int left = 0;
    for (frmSpectru *w : {first, second}) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            frame->setGeometry(left, 0, width, height);
        left += width;
    }
    second->setFEnd(400); // the window in front, opened last
    second->Desenare(0);
    Wait(300);
    // Linked at every level, then "For both": the first takes the second's ranges.
    SetSpectrumLinkLevel(0);
    ApplySameScaleToSpectra();
    Wait(300);
    return GrabScreen(paths.at(0));
}

bool GrabMaximisedSpectrum(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    CloseStartupNotices();
    const auto spectrum = PumpSpectrumID();
    if (!spectrum)
        return false;
    frmSpectru *w = OpenSpectrumWindow(1, *spectrum);
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (frame == nullptr)
        return false;
    // As the frame's maximise button does: the path box shows in the window's bar.
    frame->showMaximized();
    Wait(300);
    return w->txtPath()->isVisible() && GrabScreen(paths.at(0));
}
