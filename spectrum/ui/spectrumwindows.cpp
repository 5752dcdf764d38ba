#include "spectrum/ui/spectrumwindows.h"

#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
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

bool IsClass(const QObject *o, const char *name)
{
    return o != nullptr && qstrcmp(o->metaObject()->className(), name) == 0;
}

qint32 IntProperty(const QObject *o, const char *name)
{
    bool ok = false;
    const qint32 v = o->property(name).toInt(&ok);
    return ok ? v : 0;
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
    } else if (QObject *child = ActiveChild()) {
        if (child->property("AlarmUnit").isValid())
            child->setProperty("AlarmUnit", quantity);
    }
}

void ChooseDetection(quint8 detection)
{
    if (frmSpectru *w = ActiveSpectrum()) {
        w->setTipAverage(detection);
        w->setAlarmUnit(w->AlarmUnit());
        w->Desenare(0);
        w->RefreshListe();
    } else if (QObject *child = ActiveChild()) {
        if (child->property("TipAverage").isValid())
            child->setProperty("TipAverage", int(detection));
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

} // namespace

frmSpectru *OpenSpectrumWindow(quint8 kind, qint32 dataId)
{
    auto *w = new frmSpectru;
    w->Load(kind == SpectrumPlotKind::Envelope ? SpectrumPlotKind::Envelope : SpectrumPlotKind::Spectrum, dataId);
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAsChildWindow(w);
    else
        w->show();
    return w;
}

namespace {

// The record under the cursor of the active window of `className`: kinds 1 and 2
// open its spectrum, kind 3 its envelope spectrum (the kind read from `kindProperty`).
void OpenSpectrumOfActiveChild(const char *className, const char *kindProperty)
{
    QObject *window = ActiveChild();
    if (!IsClass(window, className))
        return;
    const qint32 key = IntProperty(window, "CursorDataID");
    const qint32 kind = IntProperty(window, kindProperty);
    if (kind == 1 || kind == 2)
        OpenSpectrumWindow(SpectrumPlotKind::Spectrum, key);
    else if (kind == 3)
        OpenSpectrumWindow(SpectrumPlotKind::Envelope, key);
}

} // namespace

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
    RegisterCommand(QStringLiteral("OpenSpectrumWindow"), [](const CommandArgument &a) {
        OpenSpectrumWindow(SpectrumPlotKind::Spectrum, a.number);
    });
    RegisterCommand(QStringLiteral("OpenEnvelopeSpectrumWindow"), [](const CommandArgument &a) {
        OpenSpectrumWindow(SpectrumPlotKind::Envelope, a.number);
    });
    // The spectrum under a trend's cursor: overall-value and bearing-condition
    // plots open the spectrum, the envelope plot the envelope spectrum.
    RegisterCommand(QStringLiteral("ShowSpectrumOfTrend"), std::function<void()>([] {
                        OpenSpectrumOfActiveChild("frmTrend", "GraphActive");
                    }));
    RegisterCommand(QStringLiteral("ShowSpectrumOfMeasurementList"), std::function<void()>([] {
                        OpenSpectrumOfActiveChild("frmTrendList", "TypeGrafic");
                    }));
    RegisterCommand(QStringLiteral("ShowBandSpectrum"), std::function<void()>([] {
                        QObject *list = ActiveChild();
                        if (!IsClass(list, "frmBandList"))
                            return;
                        NarrowBandOverlay band;
                        band.Name = list->property("BandName").toString();
                        band.Frequency = list->property("Freq").toFloat();
                        band.Gap = list->property("Gap").toFloat();
                        band.Warning = list->property("AlarmW").toFloat();
                        band.Danger = list->property("AlarmD").toFloat();
                        band.UnitText = list->property("UnitString").toString();
                        auto *w = new frmSpectru;
                        w->Load(SpectrumPlotKind::Spectrum, IntProperty(list, "CursorDataID"), band);
                        if (WindowOpener *opener = TheWindowOpener())
                            opener->ShowAsChildWindow(w);
                        else
                            w->show();
                    }));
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
