/*
 * Turns the selection in the plot window in front into a new plot window. Most commands take a
 * plot number and an id from the active window, once ActiveSource has confirmed its kind, and hand
 * both to a chooser. Numbers 1 and 2 lead to the plain plots, 3 to the envelope plots, and other
 * numbers open nothing. The band command needs no plot number and adds an overlay instead.
 */
#include "app/plotopeners.h"

#include "common/capabilities.h"
#include "common/windowopener.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "spectrum/spectrumstate.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/waterfallwindows.h"
#include "views/ui/frmviewload.h"

namespace {

// The active child window when it is of `kind`; null otherwise.
QObject *ActiveSource(ChildWindowKind kind)
{
    WindowOpener *o = TheWindowOpener();
    QObject *active = o ? o->ActiveChildWindow() : nullptr;
    // The kind test ties a command to its own source: with a measurement list in front,
    // ShowSpectrumOfTrend gets null and opens nothing, although lists have a record cursor too.
    return IsChildWindowOfKind(active, kind) ? active : nullptr;
}

// Plots 1 and 2 (kinds of rows) open the spectrum, 3 the envelope spectrum.
void OpenSpectrumOf(ChildWindowKind sourceKind)
{
    const RecordCursor *source = As<RecordCursor>(ActiveSource(sourceKind));
    if (source == nullptr)
        return;
    const int kind = source->CursorPlotKind();
    if (kind == 1 || kind == 2)
        OpenSpectrumWindow(SpectrumPlotKind::Spectrum, source->CursorDataID());
    else if (kind == 3)
        OpenSpectrumWindow(SpectrumPlotKind::Envelope, source->CursorDataID());
}

// Takes plain values because its callers read them from different members: GraphActive and
// DirectionID of the trend, TypeGrafic and TrendID of the list.
void OpenWaterfallOf(int kind, qint32 directionId)
{
    if (kind == 1 || kind == 2)
        OpenWaterfallWindow(directionId);
    else if (kind == 3)
        OpenEnvelopeWaterfallWindow(directionId);
}

} // namespace

void RegisterPlotOpenerCommands()
{
    // The hierarchy editor's Show opens by the view loader's key table.
    SetDatabaseEditShowOpener([](const QString &itemKey) { return OpenViewOfKey(itemKey); });
    RegisterCommand(QStringLiteral("ShowSpectrumOfTrend"), std::function<void()>([] { OpenSpectrumOf(ChildWindowKind::Trend); }));
    RegisterCommand(QStringLiteral("ShowSpectrumOfMeasurementList"),
                    std::function<void()>([] { OpenSpectrumOf(ChildWindowKind::MeasurementList); }));
    RegisterCommand(QStringLiteral("ShowWaterfallOfTrend"), std::function<void()>([] {
                        // qobject_cast returns null for a null pointer, so a missing window and
                        // one of another class both end at the check below.
                        const auto *trend = qobject_cast<frmTrend *>(ActiveSource(ChildWindowKind::Trend));
                        if (trend != nullptr)
                            OpenWaterfallOf(trend->GraphActive(), trend->DirectionID());
                    }));
    RegisterCommand(QStringLiteral("ShowWaterfallOfMeasurementList"), std::function<void()>([] {
                        const auto *list = As<MeasurementListSelection>(ActiveSource(ChildWindowKind::MeasurementList));
                        // TrendID goes in as the direction id, so it must identify the direction
                        // behind the row, not a single measurement.
                        if (list != nullptr)
                            OpenWaterfallOf(list->TypeGrafic(), list->TrendID());
                    }));
    RegisterCommand(QStringLiteral("ShowBandSpectrum"), std::function<void()>([] {
                        const BandCursor *list = As<BandCursor>(ActiveSource(ChildWindowKind::BandList));
                        if (list == nullptr)
                            return;
                        // Read once, so that the overlay and the DataID passed below describe the
                        // same row.
                        const BandCursorRecord cursor = list->CursorBand();
                        NarrowBandOverlay band;
                        band.Name = cursor.BandName;
                        band.Frequency = cursor.Freq;
                        band.Gap = cursor.Gap;
                        band.Warning = cursor.AlarmW;
                        band.Danger = cursor.AlarmD;
                        band.UnitText = cursor.UnitString;
                        OpenSpectrumWindow(SpectrumPlotKind::Spectrum, cursor.DataID, band);
                    }));
}
