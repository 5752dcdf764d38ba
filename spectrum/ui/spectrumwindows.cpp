#include "spectrum/ui/spectrumwindows.h"

#include "common/capabilities.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "spectrum/ui/frmchangeunit.h"
#include "spectrum/ui/frmspectru.h"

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
        w->setFocus();
        if (WindowOpener *opener = TheWindowOpener())
            opener->UpdateCommandBarState();
    }));
    // The spectrum of the active spectrum window into a transfer file.
    RegisterCommand(QStringLiteral("ExportSpectrumData"), std::function<void()>([] {
        if (frmSpectru *w = ActiveSpectrum())
            w->ExportData();
    }));
    // The bearing library from the spectrum's pop-up, on the window's point.
    RegisterCommand(QStringLiteral("ShowSpectrumBearingLibrary"), std::function<void()>([] {
        frmSpectru *w = ActiveSpectrum();
        if (w == nullptr)
            w = LastSpectrumWindow();
        if (w != nullptr)
            w->ShowBearingLibrary();
    }));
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
