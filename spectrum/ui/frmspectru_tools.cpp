// The spectrum window's side of the shared tool windows: the frequency list,
// the defect-frequency toolbox with its tree and bearing frame, the bearing
// library, and the window's own copy of its point's four bearings.

#include "spectrum/ui/frmspectru.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/windowopener.h"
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
#include "spectrum/spectrumanalysis.h"
#include "spectrum/ui/spectrumwindows.h"


#include <limits>
#include <memory>

namespace {

DbConnection *SpectruToolsConnection()
{
    return CurrentDatabase.Connection ? &*CurrentDatabase.Connection : nullptr;
}

// The gap box lives in the main window's tool bar (the FrequencyGapBox service);
// nothing is written while there is none.
void WriteGapBox(const QString &text, const QString &unit)
{
    if (FrequencyGapBox *box = TheService<FrequencyGapBox>())
        box->ShowGapText(text, unit);
}

} // namespace

void EnableGapBox(bool enabled)
{
    if (FrequencyGapBox *box = TheService<FrequencyGapBox>())
        box->EnableGapBox(enabled);
}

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
    in.TypeGrafic = V.TypeGrafic;
    in.SpectruID = R.SpectruID;
    in.EnvelopeID = R.EnvelopeID;
    if (m_peakSource) {
        // The list window searches the peaks only if it is shown.
        in.SpectrumPeaks = [source = m_peakSource](std::vector<float> &frequencies, std::vector<float> &amplitudes) {
            PeakList list = SpectrumPeakList(*source);
            frequencies = std::move(list.PeakFrequency);
            amplitudes = std::move(list.PeakAmplitude);
        };
    } else {
        in.PeakFrequencies = D.PeakFrequencies;
        in.PeakAmplitudes = D.PeakAmplitudes;
    }
    in.EnvelopePeakFrequencies = D.EnvelopePeakFrequencies;
    in.EnvelopePeakAmplitudes = D.EnvelopePeakAmplitudes;
    in.UnitText = V.Unit;
    in.DetectionText = V.DetectionTextShown;
    in.EnvelopeUnit = V.EnvelopeUnit;
    in.SpectruRange = V.SpectruRange;
    in.EnvelopeRange = V.EnvelopeRange;
    in.InHz = FrequencyInHz();
    in.HzText = HzText();
    in.RpmText = RpmText();
    in.Gap = FrequencyGap;
    // The list may be built later, when it is shown: it keeps its own copy of the table.
    auto table = std::make_shared<const DefectFrequencyTable>(D.DefectTable);
    const float gap = FrequencyGap;
    in.Identify = [table, gap](float frequency) {
        return IdentifyFrequency(frequency, gap, QStringLiteral(", "), *table);
    };
    frmListSpec::Instance()->ShowListOf(windowTitle(), in);
    QString gapText, gapUnit;
    FrequencyGapText(in, gapText, gapUnit);
    WriteGapBox(gapText, gapUnit);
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
    if (!HasRecordOfKind(V, R)) {
        box->EmptyTree();
        return;
    }
    const float saved = V.TypeGrafic == SpectrumPlotKind::Envelope ? R.EnvelopeSavedShaftSpeed : R.SavedShaftSpeed;
    // A speed the search did not find is never called calculated: the start
    // speed stands in for it and is named by its own source.
    const float calculated =
        V.FindBestShaftSpeedFound ? V.FindBestShaftSpeed : std::numeric_limits<float>::quiet_NaN();
    const QString word = SpeedSourceWord(V.CursorShaftSpeed, R.MeasuredShaftSpeed, calculated, saved);
    // The toolbox may build the tree later, when it is shown: the builder keeps its own copies.
    box->FillTreeOf(windowTitle(), [table = D.DefectTable, marks = V.DefectCursorType, word, inHz = FrequencyInHz(),
                                    hz = HzText(), rpm = RpmText()] {
        QVector<DefectToolNode> nodes;
        for (const DefectTreeNode &n : BuildDefectTree(table, marks, word, inHz, hz, rpm))
            nodes.append(DefectToolNode{n.Key, n.Parent, n.Text, n.Tag, n.Checked});
        return nodes;
    });
}

void frmSpectru::SetBitFromDefectCursor(int bit, bool value)
{
    ::SetBitFromDefectCursor(V.DefectCursorType, bit, value);
}

bool frmSpectru::GetBitFromDefectCursor(int bit) const
{
    return ::GetBitFromDefectCursor(V.DefectCursorType, bit);
}

void frmSpectru::RebuildDefectTable()
{
    if (R.MachID <= 0)
        return;
    if (V.TypeGrafic != SpectrumPlotKind::Spectrum && V.TypeGrafic != SpectrumPlotKind::Envelope)
        return;
    // A speed of 0 takes the point's own speed the table was built for.
    float speed = V.CursorShaftSpeed;
    const DefectFrequencyTable &table = m_defectTables.For(V, R, ProgramSettings, SidebandBaseFTF, &speed);
    V.CursorShaftSpeed = speed;
    // The table already shown as it was built is not copied again.
    if (m_defectTableShown != m_defectTables.Builds()) {
        D.DefectTable = table;
        m_defectTableShown = m_defectTables.Builds();
    }
}

// --- bearings -------------------------------------------------------------------------------------

void frmSpectru::ReadBearings(const std::optional<PointBearings> &read)
{
    PointBearings bearings;
    if (R.PointID >= 1 && read) {
        bearings = *read;
    } else {
        // The header's values stand in: the stored factors, geometry derived.
        for (size_t k = 0; k < 4; ++k) {
            const KinematicsBearing &from = R.Kinematics.Bearings[k];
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
    // The view's copy starts as read; the defect table takes its factors (KinematicsInUse).
    R.Bearings = bearings;
    V.Bearings = bearings;
}

void frmSpectru::UpDateAngle(quint8 NrRulm)
{
    if (V.SelectedBearing == 0 || NrRulm < 1 || NrRulm > 4)
        return;
    V.SelectedBearing = NrRulm;
    const PointBearingRecord &b = V.Bearings[size_t(NrRulm - 1)];
    V.BearProducer = b.BearProducer;
    V.BearType = b.BearType;
    V.BPFO = b.CoefBPFO;
    V.BPFI = b.CoefBPFI;
    V.BSF = b.CoefBSF;
    V.FTF = b.CoefFTF;
    V.BearInner = b.BearInner;
    frmEditAngle::Instance()->ShowBearingOf(ToolboxContactAngle(b), b.BearProducer + QStringLiteral(" - ") + b.BearType);
}

void frmSpectru::SetBearTeta(quint8 NrRulm, float New_teta)
{
    if (NrRulm < 1 || NrRulm > 4)
        return;
    PointBearingRecord &b = V.Bearings[size_t(NrRulm - 1)];
    SetBearingContactCosine(b, New_teta);
    m_defectTableShown = -1;
    const std::array<float, 4> f = BearingEntryFrequencies(b, V.CursorShaftSpeed);
    const size_t first = size_t(DefectEntry::FirstBearing + 4 * (NrRulm - 1));
    for (size_t i = 0; i < 4; ++i) {
        if (first + i < D.DefectTable.size())
            D.DefectTable[first + i].Frequency = f[i];
    }
}

void frmSpectru::SetNewBearingValues(qint16 row, QString maker, QString model, float bpfo, float bpfi, float ftf,
                                     float bsf, bool inner)
{
    if (row < 1 || row > 4)
        return;
    V.SelectedBearing = quint8(row);
    SetBearingFromLibraryValues(V.Bearings[size_t(row - 1)], maker, model, bpfo, bpfi, ftf, bsf, inner);
    UpDateAngle(quint8(row));
    // A speed cursor of 0 takes the point's defined speed here.
    float speed = V.CursorShaftSpeed;
    m_defectTableShown = -1;
    BuildDefectTable(KinematicsInUse(V, R), R.MachineKinematics, D.DefectTable, speed, ProgramSettings,
                     SidebandBaseFTF);
    V.CursorShaftSpeed = speed;
    Desenare(0);
    UpDateToolBarSpectru();
    RefreshListe();
}

bool frmSpectru::SaveBearings()
{
    DbConnection *db = SpectruToolsConnection();
    if (R.PointID < 1 || db == nullptr)
        return false;
    // The selected bearing only (all four while none is selected); changes to
    // the other places stay in the window until they are selected and saved.
    return SavePointBearings(*db, R.PointID, V.Bearings, V.SelectedBearing);
}

void frmSpectru::ShowBearingLibrary()
{
    WindowOpener *opener = TheWindowOpener();
    QWidget *owner = opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
    auto *library = new frmBearingLibrary(owner);
    library->setAttribute(Qt::WA_DeleteOnClose);
    library->setModal(false);
    library->show();
    library->UpDateListView(R.PointID);
}
