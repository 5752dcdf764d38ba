// The spectrum window's side of the shared tool windows: the frequency list,
// the defect-frequency toolbox with its tree and bearing frame, the bearing
// library, and the window's own copy of its point's four bearings.

#include "spectrum/ui/frmspectru.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"
#include "machine/bearingchoice.h"
#include "machine/defecttoolbox.h"
#include "machine/frequencylist.h"
#include "machine/spectrumlink.h"
#include "machine/ui/frmbearinglibrary.h"
#include "machine/ui/frmeditangle.h"
#include "machine/ui/frmlistspec.h"
#include "spectrum/defectmarks.h"
#include "spectrum/identify.h"
#include "spectrum/ui/spectrumwindows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

DbConnection *Connection()
{
    return CurrentDatabase.Connection ? &*CurrentDatabase.Connection : nullptr;
}

bool HasRecordOfKind(const SpectrumWindowState &s)
{
    switch (s.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
    case SpectrumPlotKind::TimeSignal:
        return s.SpectruID != 0;
    case SpectrumPlotKind::Envelope:
        return s.EnvelopeID != 0;
    default:
        return false;
    }
}

// The gap box lives in the main window's tool bar; it is reached by its class
// and the names of its two controls.
void WriteGapBox(const QString &text, const QString &unit)
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (!w->inherits("frmGap"))
            continue;
        if (auto *value = w->findChild<QLineEdit *>(QStringLiteral("Text2")))
            value->setText(text);
        if (auto *label = w->findChild<QLabel *>(QStringLiteral("Label2")))
            label->setText(unit);
    }
}

} // namespace

// The machine tool windows find their spectrum window through this link.
void InstallSpectrumWindowLink()
{
    static const bool installed = [] {
        SetLastSpectrumWindowProvider([]() -> QObject * { return LastSpectrumWindow(); });
        return true;
    }();
    Q_UNUSED(installed);
}

// --- frequency list ------------------------------------------------------------------------------

void frmSpectru::UpdateList()
{
    if (!ToolWindowRefreshEnabled)
        return;
    FrequencyListInput in;
    in.TypeGrafic = S.TypeGrafic;
    in.SpectruID = S.SpectruID;
    in.EnvelopeID = S.EnvelopeID;
    in.PeakFrequencies = S.PeakFrequencies;
    in.PeakAmplitudes = S.PeakAmplitudes;
    in.EnvelopePeakFrequencies = S.EnvelopePeakFrequencies;
    in.EnvelopePeakAmplitudes = S.EnvelopePeakAmplitudes;
    in.UnitText = S.Unit;
    in.DetectionText = S.DetectionTextShown;
    in.EnvelopeUnit = S.EnvelopeUnit;
    in.SpectruRange = S.SpectruRange;
    in.EnvelopeRange = S.EnvelopeRange;
    in.InHz = FrequencyInHz();
    in.HzText = HzText();
    in.RpmText = RpmText();
    in.Gap = SpectrumGapHz;
    const DefectFrequencyTable &table = S.DefectTable;
    const float gap = SpectrumGapHz;
    in.Identify = [&table, gap](float frequency) {
        return IdentifyFrequency(frequency, gap, QStringLiteral(", "), table);
    };
    const FrequencyListContent content = BuildFrequencyList(in);
    frmListSpec::Instance()->ShowList(windowTitle(), content);
    WriteGapBox(content.GapText, content.GapUnit);
}

// --- defect tree ----------------------------------------------------------------------------------

QString frmSpectru::LbLFreq(float frequency) const
{
    return ::LbLFreq(frequency, FrequencyInHz(), HzText(), RpmText());
}

void frmSpectru::UpdateTree()
{
    if (!ToolWindowRefreshEnabled)
        return;
    SetLastSpectrumWindow(this);
    frmEditAngle *box = frmEditAngle::Instance();
    if (!HasRecordOfKind(S)) {
        box->EmptyTree();
        return;
    }
    const float saved = S.TypeGrafic == SpectrumPlotKind::Envelope ? S.EnvelopeSavedShaftSpeed : S.SavedShaftSpeed;
    const QString word =
        SpeedSourceWord(S.CursorShaftSpeed, S.MeasuredShaftSpeed, S.FindBestShaftSpeed, saved);
    QVector<DefectToolNode> nodes;
    for (const DefectTreeNode &n :
         BuildDefectTree(S.DefectTable, S.DefectCursorType, word, FrequencyInHz(), HzText(), RpmText()))
        nodes.append(DefectToolNode{n.Key, n.Parent, n.Text, n.Tag, n.Checked});
    box->FillTree(windowTitle(), nodes);
}

void frmSpectru::SetBitFromDefectCursor(int bit, bool value)
{
    ::SetBitFromDefectCursor(S.DefectCursorType, bit, value);
}

bool frmSpectru::GetBitFromDefectCursor(int bit) const
{
    return ::GetBitFromDefectCursor(S.DefectCursorType, bit);
}

void frmSpectru::RebuildDefectTable()
{
    if (S.MachID <= 0)
        return;
    if (S.TypeGrafic != SpectrumPlotKind::Spectrum && S.TypeGrafic != SpectrumPlotKind::Envelope)
        return;
    float speed = S.CursorShaftSpeed;
    BuildDefectTable(S.Kinematics, S.MachineKinematics, S.DefectTable, speed, ProgramSettings, SidebandBaseFTF);
}

// --- bearings -------------------------------------------------------------------------------------

void frmSpectru::ReadBearings()
{
    S.TouchedBearings.Clear();
    PointBearings bearings;
    DbConnection *db = Connection();
    if (S.PointID < 1 || db == nullptr || !ReadPointBearings(*db, S.PointID, bearings)) {
        // The header's values stand in: the stored factors, geometry derived.
        for (size_t k = 0; k < 4; ++k) {
            const KinematicsBearing &from = S.Kinematics.Bearings[k];
            PointBearingRecord &b = bearings[k];
            b = PointBearingRecord{};
            b.BearProducer = from.BearProducer;
            b.BearType = from.BearType;
            b.CoefBPFO = from.CoefBPFO;
            b.CoefBPFI = from.CoefBPFI;
            b.CoefFTF = b.StoredFTF = from.CoefFTF;
            b.CoefBSF = b.StoredBSF = from.CoefBSF;
            b.BearInner = from.BearInner != 0;
            DeriveBearingGeometry(b);
        }
    }
    S.Bearings = bearings;
    for (int k = 1; k <= 4; ++k)
        CopyBearingToKinematics(k);
}

// The defect table reads Kinematics.Bearings: the running factors of the copy.
void frmSpectru::CopyBearingToKinematics(int place)
{
    if (place < 1 || place > 4)
        return;
    const PointBearingRecord &b = S.Bearings[size_t(place - 1)];
    KinematicsBearing &k = S.Kinematics.Bearings[size_t(place - 1)];
    k.BearProducer = b.BearProducer;
    k.BearType = b.BearType;
    k.BearInner = b.BearInner ? 1 : 0;
    k.CoefBPFO = float(b.CoefBPFO);
    k.CoefBPFI = float(b.CoefBPFI);
    k.CoefFTF = float(b.CoefFTF);
    k.CoefBSF = float(b.CoefBSF);
}

void frmSpectru::UpDateAngle(quint8 NrRulm)
{
    if (S.SelectedBearing == 0 || NrRulm < 1 || NrRulm > 4)
        return;
    S.SelectedBearing = NrRulm;
    const PointBearingRecord &b = S.Bearings[size_t(NrRulm - 1)];
    S.BearProducer = b.BearProducer;
    S.BearType = b.BearType;
    S.BPFO = b.CoefBPFO;
    S.BPFI = b.CoefBPFI;
    S.BSF = b.CoefBSF;
    S.FTF = b.CoefFTF;
    S.BearInner = b.BearInner;
    frmEditAngle::Instance()->ShowBearing(ToolboxContactAngle(b), b.BearProducer + QStringLiteral(" - ") + b.BearType);
}

void frmSpectru::SetBearTeta(quint8 NrRulm, float New_teta)
{
    if (NrRulm < 1 || NrRulm > 4)
        return;
    PointBearingRecord &b = S.Bearings[size_t(NrRulm - 1)];
    SetBearingContactCosine(b, New_teta);
    S.TouchedBearings.Mark(NrRulm);
    CopyBearingToKinematics(NrRulm);
    const std::array<float, 4> f = BearingEntryFrequencies(b, S.CursorShaftSpeed);
    const size_t first = size_t(DefectEntry::FirstBearing + 4 * (NrRulm - 1));
    for (size_t i = 0; i < 4; ++i) {
        if (first + i < S.DefectTable.size())
            S.DefectTable[first + i].Frequency = f[i];
    }
}

void frmSpectru::SetNewBearingValues(qint16 row, QString maker, QString model, float bpfo, float bpfi, float ftf,
                                     float bsf, bool inner)
{
    if (row < 1 || row > 4)
        return;
    S.SelectedBearing = quint8(row);
    SetBearingFromLibraryValues(S.Bearings[size_t(row - 1)], maker, model, bpfo, bpfi, ftf, bsf, inner);
    S.TouchedBearings.Mark(row);
    CopyBearingToKinematics(row);
    UpDateAngle(quint8(row));
    BuildDefectTable(S.Kinematics, S.MachineKinematics, S.DefectTable, S.CursorShaftSpeed, ProgramSettings,
                     SidebandBaseFTF);
    Desenare(0);
    UpDateToolBarSpectru();
    RefreshListe();
}

bool frmSpectru::SaveBearings()
{
    DbConnection *db = Connection();
    if (S.PointID < 1 || db == nullptr)
        return false;
    if (!SaveBearingPlaces(*db, S.PointID, S.Bearings, S.TouchedBearings, S.SelectedBearing))
        return false;
    S.TouchedBearings.Clear();
    return true;
}

void frmSpectru::ShowBearingLibrary()
{
    QWidget *owner = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("frmMain")) {
            owner = w;
            break;
        }
    }
    auto *library = new frmBearingLibrary(owner);
    library->setAttribute(Qt::WA_DeleteOnClose);
    library->setModal(false);
    library->show();
    library->UpDateListView(S.PointID);
}
