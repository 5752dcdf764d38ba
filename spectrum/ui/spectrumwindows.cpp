#include "spectrum/ui/spectrumwindows.h"

#include "common/capabilities.h"
#include "common/commandbarcontrol.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementsettings.h"
#include "database/shaftspeedpropagation.h"
#include "database/ui/frmPictView.h"
#include "spectrum/ui/frmchangeunit.h"
#include "spectrum/ui/frmspectru.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>

namespace {

QPointer<frmSpectru> &LastWindow()
{
    static QPointer<frmSpectru> window;
    return window;
}

QObject *ActiveChild()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? opener->ActiveChildWindow() : nullptr;
}

// The active spectrum window, for the unit and detection menus.
frmSpectru *ActiveSpectrum()
{
    return qobject_cast<frmSpectru *>(ActiveChild());
}

// A unit-menu item: AlarmUnit on the active spectrum window, then redraw and
// lists; an active trend or waterfall window gets the quantity only.
void ChooseQuantity(qint32 quantity)
{
    if (frmSpectru *w = ActiveSpectrum()) {
        w->setAlarmUnit(quantity);
        w->Desenare(0);
        w->RefreshListe();
    } else if (QuantityChoice *child = As<QuantityChoice>(ActiveChild())) {
        child->ChooseAlarmUnit(quantity);
    }
}

void ChooseDetection(quint8 detection)
{
    if (frmSpectru *w = ActiveSpectrum()) {
        w->setTipAverage(detection);
        w->setAlarmUnit(w->AlarmUnit());
        w->Desenare(0);
        w->RefreshListe();
    } else if (QuantityChoice *child = As<QuantityChoice>(ActiveChild())) {
        child->ChooseTipAverage(detection);
    }
}

void ChooseEnvelopeUnit(quint8 code)
{
    if (frmSpectru *w = ActiveSpectrum()) {
        w->setEnvelopeUnit(code);
        w->Desenare(0);
        w->RefreshListe();
    }
}

// The active spectrum window when it shows a spectrum or an envelope spectrum.
frmSpectru *ActiveSpeedWindow()
{
    frmSpectru *w = ActiveSpectrum();
    if (w == nullptr)
        return nullptr;
    const quint8 kind = w->TypeGrafic();
    return kind == SpectrumPlotKind::Spectrum || kind == SpectrumPlotKind::Envelope ? w : nullptr;
}

// The speed source of the measurement in front: the saved speed first when
// `saveCursor`, then the source, then the reload that reads both. A failed
// write is skipped; the window is reloaded all the same.
void ChooseShaftSpeedSource(qint32 code, bool saveCursor)
{
    frmSpectru *w = ActiveSpeedWindow();
    if (w == nullptr)
        return;
    DbConnection &db = *CurrentDatabase.Connection;
    if (w->TypeGrafic() == SpectrumPlotKind::Spectrum) {
        if (saveCursor)
            SetDataSavedSpeed(db, w->SpectruID(), w->CursorShaftSpeed());
        SetDataSpeedSource(db, w->SpectruID(), code);
    } else {
        if (saveCursor)
            SetEnvelopeSavedSpeed(db, w->EnvelopeID(), w->CursorShaftSpeed());
        SetEnvelopeSpeedSource(db, w->EnvelopeID(), code);
    }
    w->RefreshAgain();
}

QString SpeedNotSavedText()
{
    return GetMessageText(QStringLiteral("Error saving shaft speed"), 9199) + QStringLiteral(".\r\n") +
           GetMessageText(QStringLiteral("No changed occur"), 9200) + QStringLiteral(".") +
           GetMessageText(QStringLiteral("Try again"), 356) + QStringLiteral("!");
}

// The summary of a speed saved to all points.
QString SpeedSavedSummary(qint32 spectra, qint32 envelopes)
{
    const QString changed = GetMessageText(QStringLiteral("Changed speed for"), 9201) + QLatin1Char(' ');
    const QString spectraText = changed + QString::number(spectra) + QLatin1Char(' ') +
                                GetMessageText(QStringLiteral("spectra"), 10063);
    if (envelopes > 0)
        return spectraText + QStringLiteral(".\r\n") + changed + QString::number(envelopes) + QLatin1Char(' ') +
               GetMessageText(QStringLiteral("envelope"), 10014) + QStringLiteral("!");
    if (spectra > 0)
        return spectraText + QStringLiteral("! ");
    return SpeedNotSavedText();
}

// Carries the speed of the window in front to every point of its machine
// measured in the same transfer, then reloads the window. The saved speed ends
// with its summary; the measured speed is silent unless it was refused or failed.
void SaveSpeedToAllPoints(PropagatedSpeed kind)
{
    frmSpectru *w = ActiveSpeedWindow();
    if (w == nullptr) {
        if (kind == PropagatedSpeed::Saved)
            ShowWarning(MainOwnerWindow(), SpeedSavedSummary(0, 0));
        return;
    }
    const bool envelope = w->TypeGrafic() == SpectrumPlotKind::Envelope;
    const float factorSpeed = kind == PropagatedSpeed::Saved ? w->CursorShaftSpeed() : w->MeasuredShaftSpeed();
    const SpeedPropagationResult r =
        PropagateShaftSpeed(*CurrentDatabase.Connection, kind, w->MachID(), envelope ? 0 : w->SpectruID(),
                            envelope ? w->EnvelopeID() : 0, factorSpeed, w->CursorShaftSpeed());
    switch (r.status) {
    case SpeedPropagationStatus::ShownSpeedZero: {
        ShowWarning(w, GetMessageText(QStringLiteral("Error saving shaft speed"), 9199) +
                           GetMessageText(QStringLiteral(".\r\nThe shaft speed of this point is 0 in the hierarchy: set it "
                                                         "before the speed is carried to the other points."), 14774));
        return;
    }
    case SpeedPropagationStatus::Failed: {
        ShowWarning(w, SpeedNotSavedText());
        return;
    }
    case SpeedPropagationStatus::Done:
        break;
    }
    if (r.spectra + r.envelopes > 0)
        w->RefreshAgain();
    if (kind == PropagatedSpeed::Saved)
        ShowWarning(w, SpeedSavedSummary(r.spectra, r.envelopes));
}

// Stores a harmonic or sideband count and has every spectrum window place its
// main cursor again with it.
void SetCursorCount(int &count, const WholeKey &key, int value, int highest)
{
    if (value < 0 || value > highest)
        return;
    count = value;
    UserSettings::Instance().Set(key, value);
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>())
        w->SetCursor(w->Cursor());
}

void SetLinkLevel(int level)
{
    SpectrumLinkLevel = level;
    UserSettings::Instance().Set(UserKey::SpectrumLinkLevel, level);
}

void ToggleSameCursor()
{
    const bool on = !UserSettings::Instance().Get(UserKey::SpectrumSincroCursor);
    UserSettings::Instance().Set(UserKey::SpectrumSincroCursor, on);
    WindowOpener *opener = TheWindowOpener();
    if (CommandBarControl *bar = opener != nullptr ? opener->CommandTools() : nullptr)
        bar->SetChecked(QStringLiteral("popSAparence"), QStringLiteral("butSSincroCursor"), on);
}

enum class SameScale { Both, Frequency, Amplitude };

// Copies the range and scale of the active spectrum window onto the spectrum
// windows linked to it that show the same plot kind, each redrawn once (a
// window already at the copied frequency range is left alone).
void ApplySameScale(SameScale what)
{
    frmSpectru *source = ActiveSpectrum();
    if (source == nullptr)
        return;
    const float start = source->FStart();
    const float end = source->FEnd();
    const float range = source->SpectruRange();
    const quint8 detection = source->TipAverage();
    const qint32 unit = source->AlarmUnit();
    const quint8 kind = source->TypeGrafic();
    const QPointer<frmSpectru> keep(source);
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (keep.isNull())
            return;
        if (w->TypeGrafic() != kind || !SpectrumLinkAdmits(*source, *w))
            continue;
        if (what == SameScale::Frequency) {
            if (w->FStart() == start && w->FEnd() == end)
                continue;
        }
        if (what != SameScale::Amplitude) {
            w->setFStart(start);
            w->setFEnd(end);
        }
        if (what != SameScale::Frequency) {
            w->setTipAverage(detection);
            w->setAlarmUnit(unit);
            w->setSpectruRange(range);
        }
        w->Desenare(0);
    }
}

// The transfer report's entries, printed by one hidden spectrum window that
// loads each spectrum in turn; the window is never shown.
class HiddenSpectrumEntryPrinter : public TransferEntryPrinter
{
public:
    HiddenSpectrumEntryPrinter() { m_window.setObjectName(QStringLiteral("frmSpectru")); }
    bool LoadEntry(qint32 dataId) override
    {
        m_window.Load(SpectrumPlotKind::Spectrum, dataId);
        return dataId != 0 && m_window.SpectruID() == dataId;
    }
    bool PrintEntry(quint8 filter, ReportDocument &control, qint32 rows, const QString &number,
                    QString *problem) override
    {
        return m_window.PrintINDIRECTValori(filter, control, rows, number, problem);
    }

private:
    frmSpectru m_window;
};

class HiddenSpectrumEntryPrinters : public TransferEntryPrinters
{
public:
    std::unique_ptr<TransferEntryPrinter> CreateTransferEntryPrinter() override
    {
        return std::make_unique<HiddenSpectrumEntryPrinter>();
    }
};

} // namespace

void SetSpectrumLinkLevel(int level)
{
    SetLinkLevel(level);
}

void ApplySameScaleToSpectra()
{
    ApplySameScale(SameScale::Both);
}

frmSpectru *OpenSpectrumWindow(quint8 kind, qint32 dataId, const std::optional<NarrowBandOverlay> &band)
{
    auto *w = new frmSpectru;
    w->Load(kind == SpectrumPlotKind::Envelope ? SpectrumPlotKind::Envelope : SpectrumPlotKind::Spectrum, dataId, band);
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAsChildWindow(w);
    else
        w->show();
    return w;
}


frmSpectru *LastSpectrumWindow()
{
    frmSpectru *w = LastWindow().data();
    return (w != nullptr && !IsUnloaded(w)) ? w : nullptr;
}

void SetLastSpectrumWindow(frmSpectru *window)
{
    LastWindow() = window;
}

void SetSpectrumFrequencyUnit(bool inHz)
{
    SetFrequencyInHz(inHz);
    UserSettings::Instance().Set(UserKey::FrequencyDisplay, inHz ? FrequencyUnit::Hz : FrequencyUnit::Cpm);
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>())
        w->Desenare(0);
    if (frmSpectru *w = ActiveSpectrum())
        w->RefreshListe();
}

void RegisterSpectrumWindowCommands()
{
    // The unit dialog of raw-voltage records that the unit label opens.
    ProvideChangeUnitDialog();
    static HiddenSpectrumEntryPrinters entryPrinters;
    ProvideService<TransferEntryPrinters>(&entryPrinters);
    // The main cursor's mode: stored; every open spectrum window hears of the
    // change and places its cursor again in the new mode.
    RegisterCommand(QStringLiteral("SetMainCursorMode"), [](const CommandArgument &a) {
        if (a.number >= 0 && a.number <= 2)
            UserSettings::Instance().Set(UserKey::MainCursorMove, MainCursorMode(a.number));
    });
    // Fine speed adjustment of the spectrum window that refreshed its tools last.
    RegisterCommand(QStringLiteral("ShowFineSpeed"), std::function<void()>([] {
        frmSpectru *w = LastSpectrumWindow();
        if (w == nullptr)
            return;
        w->setIsZoom(!w->IsZoom());
        // The focus stays on the control inside the window that has it.
        if (!w->isAncestorOf(QApplication::focusWidget()))
            w->setFocus();
        if (WindowOpener *opener = TheWindowOpener())
            opener->UpdateCommandBarState();
    }));
    // The spectrum of the active spectrum window into a transfer file.
    RegisterCommand(QStringLiteral("ExportSpectrumData"), std::function<void()>([] {
        if (frmSpectru *w = ActiveSpectrum())
            w->ExportData();
    }));
    // The shaft-speed source of the measurement in front, and the speed
    // carried to the other points of its machine.
    RegisterCommand(QStringLiteral("UseCalculatedShaftSpeed"), std::function<void()>([] { ChooseShaftSpeedSource(1, false); }));
    RegisterCommand(QStringLiteral("UseMeasuredShaftSpeed"), std::function<void()>([] { ChooseShaftSpeedSource(2, false); }));
    RegisterCommand(QStringLiteral("UseDefinedShaftSpeed"), std::function<void()>([] { ChooseShaftSpeedSource(3, false); }));
    RegisterCommand(QStringLiteral("UseSavedShaftSpeed"), std::function<void()>([] { ChooseShaftSpeedSource(4, false); }));
    RegisterCommand(QStringLiteral("SaveShaftSpeedForSpectrum"), std::function<void()>([] { ChooseShaftSpeedSource(4, true); }));
    RegisterCommand(QStringLiteral("SaveShaftSpeedToAllPoints"),
                    std::function<void()>([] { SaveSpeedToAllPoints(PropagatedSpeed::Saved); }));
    RegisterCommand(QStringLiteral("SaveMeasuredSpeedToAllPoints"),
                    std::function<void()>([] { SaveSpeedToAllPoints(PropagatedSpeed::Measured); }));
    // Display and tool windows of one spectrum window.
    RegisterCommand(QStringLiteral("ToggleSpectrumGrid"), std::function<void()>([] {
        if (frmSpectru *w = LastSpectrumWindow()) {
            w->setShowGrid(!w->ShowGrid());
            w->Desenare(0);
        }
    }));
    RegisterCommand(QStringLiteral("ToggleSpectrumBaseline"), std::function<void()>([] {
        if (frmSpectru *w = ActiveSpectrum())
            w->setShowBaseline(!w->ShowBaseline());
    }));
    // The bearing library (also from the spectrum's pop-up), on the window's point.
    RegisterCommand(QStringLiteral("ShowSpectrumBearingLibrary"), std::function<void()>([] {
        frmSpectru *w = ActiveSpectrum();
        if (w == nullptr)
            w = LastSpectrumWindow();
        if (w != nullptr)
            w->ShowBearingLibrary();
    }));
    RegisterCommand(QStringLiteral("ShowSpectrumMachinePicture"), std::function<void()>([] {
        if (frmSpectru *w = ActiveSpectrum())
            ShowMachinePicture(w->MachID());
    }));
    // Cursor counts, the links between spectrum windows and the frequency unit.
    RegisterCommand(QStringLiteral("SetHarmonicCount"), [](const CommandArgument &a) {
        SetCursorCount(SpectrumHarmonicCount, UserKey::SpectrumHarmonicCount, a.number, 29);
    });
    RegisterCommand(QStringLiteral("SetSidebandCount"), [](const CommandArgument &a) {
        SetCursorCount(SpectrumSidebandCount, UserKey::SpectrumSidebandCount, a.number, 10);
    });
    RegisterCommand(QStringLiteral("ToggleSpectrumSameCursor"), std::function<void()>(ToggleSameCursor));
    RegisterCommand(QStringLiteral("SetSpectrumLinkAll"), std::function<void()>([] { SetSpectrumLinkLevel(0); }));
    RegisterCommand(QStringLiteral("SetSpectrumLinkDirection"), std::function<void()>([] { SetLinkLevel(1); }));
    RegisterCommand(QStringLiteral("SetSpectrumLinkPoint"), std::function<void()>([] { SetLinkLevel(2); }));
    RegisterCommand(QStringLiteral("SetSpectrumLinkMachine"), std::function<void()>([] { SetLinkLevel(3); }));
    RegisterCommand(QStringLiteral("ApplySameScaleToSpectra"), std::function<void()>(&ApplySameScaleToSpectra));
    RegisterCommand(QStringLiteral("ApplySameFrequencyRangeToSpectra"),
                    std::function<void()>([] { ApplySameScale(SameScale::Frequency); }));
    RegisterCommand(QStringLiteral("ApplySameAmplitudeScaleToSpectra"),
                    std::function<void()>([] { ApplySameScale(SameScale::Amplitude); }));
    RegisterCommand(QStringLiteral("SpecChangeRPMHZ"),
                    std::function<void()>([] { SetSpectrumFrequencyUnit(!FrequencyInHz()); }));
    RegisterCommand(QStringLiteral("OpenSpectrumWindow"), [](const CommandArgument &a) {
        OpenSpectrumWindow(SpectrumPlotKind::Spectrum, a.number);
    });
    RegisterCommand(QStringLiteral("OpenEnvelopeSpectrumWindow"), [](const CommandArgument &a) {
        OpenSpectrumWindow(SpectrumPlotKind::Envelope, a.number);
    });
    RegisterCommand(QStringLiteral("mnuUM"), std::function<void()>([] { ChooseQuantity(2); }));
    RegisterCommand(QStringLiteral("mnuMILS"), std::function<void()>([] { ChooseQuantity(2); }));
    RegisterCommand(QStringLiteral("mnuMMS"), std::function<void()>([] { ChooseQuantity(1); }));
    RegisterCommand(QStringLiteral("mnuINCHS"), std::function<void()>([] { ChooseQuantity(1); }));
    RegisterCommand(QStringLiteral("mnug"), std::function<void()>([] { ChooseQuantity(3); }));
    RegisterCommand(QStringLiteral("mnuGIN"), std::function<void()>([] { ChooseQuantity(3); }));
    RegisterCommand(QStringLiteral("mnuRMS"), std::function<void()>([] { ChooseDetection(0); }));
    RegisterCommand(QStringLiteral("mnuPeak"), std::function<void()>([] { ChooseDetection(1); }));
    RegisterCommand(QStringLiteral("munPP"), std::function<void()>([] { ChooseDetection(2); }));
    RegisterCommand(QStringLiteral("mnuDb"), std::function<void()>([] { ChooseEnvelopeUnit(1); }));
    RegisterCommand(QStringLiteral("mnugEN"), std::function<void()>([] { ChooseEnvelopeUnit(0); }));
}

QString BandPassTextFromCode(qint32 code)
{
    switch (code) {
    case 0:
        return QStringLiteral("1.2 - 2.2 KHz");
    case 1:
        return QStringLiteral("2.2 - 3.2 KHz");
    case 2:
        return QStringLiteral("3.2 - 4.2 KHz");
    case 3:
        return QStringLiteral("3.2 - 20 KHz");
    case 56:
        return QStringLiteral("1.2 -4.2 kHz");
    case 57:
        return QStringLiteral("1.2 -10 kHz");
    case 58:
        return QStringLiteral("1.2 -20 kHz");
    case 100:
    case 200:
        return QStringLiteral("1.2 - 2.2 kHz");
    case 101:
    case 201:
        return QStringLiteral("2.2 - 3.2 kHz");
    case 102:
    case 202:
        return QStringLiteral("3.2 - 4.2 kHz");
    case 103:
    case 203:
        return QStringLiteral("3.2 - 20.0 kHz");
    case 104:
    case 204:
        return QStringLiteral("0.6 - 1.2 kHz");
    case 105:
        return QStringLiteral("4.2 - 10 kHz");
    case 106:
        return QStringLiteral("4.2 - 20 kHz");
    case 205:
        return QStringLiteral("20 - 320 Hz");
    case 206:
        return QStringLiteral("150 - 600 Hz");
    case 207:
        return QStringLiteral("0.5 - 8.0 kHz");
    case 208:
        return QStringLiteral("0.6 - 5.0 kHz");
    case 209:
        return QStringLiteral("275 - 2200 Hz");
    default:
        break;
    }
    // Codes 4 to 90: 16 x high-pass corner + 4 + low-pass corner.
    if (code < 4 || code > 90)
        return QString();
    static const char *const high[] = {"0.15", "0.275", "0.6", "1.2", "2.2", "3.2"};
    static const double highValue[] = {0.15, 0.275, 0.6, 1.2, 2.2, 3.2};
    static const char *const low[] = {"0.6", "1.2", "2.2", "3.2", "4.2", "10", "20"};
    static const double lowValue[] = {0.6, 1.2, 2.2, 3.2, 4.2, 10, 20};
    const int h = (code - 4) / 16;
    const int l = (code - 4) % 16;
    if (h > 5 || l > 6 || !(lowValue[l] > highValue[h]))
        return QString();
    return QString::fromLatin1(high[h]) + QStringLiteral(" - ") + QString::fromLatin1(low[l]) +
           QStringLiteral(" kHz");
}
