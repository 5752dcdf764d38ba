/*
 * Recolours the open plot windows of one kind from a palette of 56 cells and stores the result as
 * user settings. The dialog pairs a list of plot elements with the palette: picking an element
 * frames its present colour, and clicking a cell pushes that colour into the windows through
 * per-class tables of getters and setters, then redraws them. The windows themselves hold the
 * current colours, so both the frame and Save read them back from the first open window. The
 * functions that show, find and close a dialog share one tracked instance per dialog kind.
 */
#include "trend/ui/frmselcolor.h"

#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/usersettings.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmrunout.h"
#include "trend/ui/frmtrend.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace {

// A plot window's colours by the colour table's key: getter and setter of each.
template <typename Window>
using ColourAccess = std::map<QByteArray, std::pair<quint32 (Window::*)() const, void (Window::*)(quint32)>>;

// The map is built on the first call and then serves both reading and writing. Its keys must match
// the property names of the colour table exactly: a name without an entry reads as 0 and is
// ignored on writing.
const ColourAccess<frmSpectru> &SpectrumColours()
{
    static const ColourAccess<frmSpectru> m{
        {"ColorCursor", {&frmSpectru::ColorCursor, &frmSpectru::setColorCursor}},
        {"ColorHarmonics", {&frmSpectru::ColorHarmonics, &frmSpectru::setColorHarmonics}},
        {"ColorSidebands", {&frmSpectru::ColorSidebands, &frmSpectru::setColorSidebands}},
        {"ColorBearing", {&frmSpectru::ColorBearing, &frmSpectru::setColorBearing}},
        {"ColorAxisBack", {&frmSpectru::ColorAxisBack, &frmSpectru::setColorAxisBack}},
        {"ColorAxisFont", {&frmSpectru::ColorAxisFont, &frmSpectru::setColorAxisFont}},
        {"ColorOverall", {&frmSpectru::ColorOverall, &frmSpectru::setColorOverall}},
        {"ColorGrid", {&frmSpectru::ColorGrid, &frmSpectru::setColorGrid}},
        {"ColorSpectruLine", {&frmSpectru::ColorSpectruLine, &frmSpectru::setColorSpectruLine}},
        {"ColorSpectruBack", {&frmSpectru::ColorSpectruBack, &frmSpectru::setColorSpectruBack}},
        {"ColorBaseLine", {&frmSpectru::ColorBaseLine, &frmSpectru::setColorBaseLine}}};
    return m;
}

const ColourAccess<frmTrend> &TrendColours()
{
    static const ColourAccess<frmTrend> m{
        {"ColorCursor", {&frmTrend::ColorCursor, &frmTrend::setColorCursor}},
        {"ColorAxisBack", {&frmTrend::ColorAxisBack, &frmTrend::setColorAxisBack}},
        {"ColorAxisFont", {&frmTrend::ColorAxisFont, &frmTrend::setColorAxisFont}},
        {"ColorGrid", {&frmTrend::ColorGrid, &frmTrend::setColorGrid}},
        {"ColorTrendRMS", {&frmTrend::ColorTrendRMS, &frmTrend::setColorTrendRMS}},
        {"ColorTrendBC", {&frmTrend::ColorTrendBC, &frmTrend::setColorTrendBC}},
        {"ColorTrendBack", {&frmTrend::ColorTrendBack, &frmTrend::setColorTrendBack}},
        {"ColorTrendENV", {&frmTrend::ColorTrendENV, &frmTrend::setColorTrendENV}},
        {"ColorActivePlot", {&frmTrend::ColorActivePlot, &frmTrend::setColorActivePlot}}};
    return m;
}

// Names differ between window classes: this table has ColorAxisFore where the other two have
// ColorAxisFont. frmRunOut inherits these accessors, and a pointer to a base class member converts
// to a pointer to a member of the derived class.
const ColourAccess<frmRunOut> &RunOutWindowColours()
{
    static const ColourAccess<frmRunOut> m{
        {"ColorCursor", {&frmRunOut::ColorCursor, &frmRunOut::setColorCursor}},
        {"ColorAxisBack", {&frmRunOut::ColorAxisBack, &frmRunOut::setColorAxisBack}},
        {"ColorAxisFore", {&frmRunOut::ColorAxisFore, &frmRunOut::setColorAxisFore}},
        {"ColorGrid", {&frmRunOut::ColorGrid, &frmRunOut::setColorGrid}},
        {"ColorAmplBack", {&frmRunOut::ColorAmplBack, &frmRunOut::setColorAmplBack}},
        {"ColorAmplFore", {&frmRunOut::ColorAmplFore, &frmRunOut::setColorAmplFore}},
        {"ColorFazaBack", {&frmRunOut::ColorFazaBack, &frmRunOut::setColorFazaBack}},
        {"ColorFazaFore", {&frmRunOut::ColorFazaFore, &frmRunOut::setColorFazaFore}}};
    return m;
}

template <typename Window>
quint32 ReadColour(const ColourAccess<Window> &table, const Window &w, const char *key)
{
    // Wrapping the key in a QByteArray makes the lookup compare text; comparing bare pointers
    // would depend on where each literal is stored.
    const auto it = table.find(QByteArray(key));
    return it == table.end() ? 0 : (w.*(it->second.first))();
}

template <typename Window>
void WriteColour(const ColourAccess<Window> &table, Window &w, const char *key, quint32 colour)
{
    const auto it = table.find(QByteArray(key));
    if (it != table.end())
        (w.*(it->second.second))(colour);
}

// The kind's integer value is the index, so it must stay within 0 to 4; a further kind needs a
// larger array as well as a case in ShowColourDialog. A QPointer turns null when its dialog is
// deleted, so a slot never dangles.
QPointer<ColourSettingDialog> &Instance(ColourDialogKind kind)
{
    static QPointer<ColourSettingDialog> dialogs[5];
    return dialogs[int(kind)];
}

// Spectrum and trend windows get an explicit draw call once their colours are set. Other classes
// get none here, so any repaint has to come from their own setters.
void Redraw(QWidget *w)
{
    if (auto *s = qobject_cast<frmSpectru *>(w))
        s->Desenare(0);
    else if (auto *t = qobject_cast<frmTrend *>(w))
        t->DrawGraph(0);
}

// At 15 twips to the pixel a cell is 252 / 15 = 16 pixels after integer division, and the pitch is
// 240 / 15 = 16, so neighbouring cells touch without overlapping.
constexpr int kCell = 252;  // twips
constexpr int kPitch = 240; // twips

} // namespace

// A null window fails each cast and gives 0 at the end. An unknown property name gives 0 too, so
// callers cannot tell a missing colour from a real value of 0.
quint32 WindowColour(QWidget *window, const char *property)
{
    if (auto *s = qobject_cast<frmSpectru *>(window))
        return ReadColour(SpectrumColours(), *s, property);
    if (auto *t = qobject_cast<frmTrend *>(window))
        return ReadColour(TrendColours(), *t, property);
    if (auto *r = qobject_cast<frmRunOut *>(window))
        return ReadColour(RunOutWindowColours(), *r, property);
    // Other plot windows offer their colours as properties of these names.
    return window != nullptr ? window->property(property).toUInt() : 0;
}

void SetWindowColour(QWidget *window, const char *property, quint32 colour)
{
    if (auto *s = qobject_cast<frmSpectru *>(window))
        WriteColour(SpectrumColours(), *s, property, colour);
    else if (auto *t = qobject_cast<frmTrend *>(window))
        WriteColour(TrendColours(), *t, property, colour);
    else if (auto *r = qobject_cast<frmRunOut *>(window))
        WriteColour(RunOutWindowColours(), *r, property, colour); // redraws itself
    else if (window != nullptr)
        window->setProperty(property, colour);
}

ColourSettingDialog::ColourSettingDialog(ColourDialogKind kind, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
{
    // Deletion on close empties the slot in Instance, so the next ShowColourDialog builds a new
    // dialog with a fresh list.
    setAttribute(Qt::WA_DeleteOnClose);
    // In the list of open windows, so that the plot windows it serves unload
    // it with the last of them, and closing every window closes it.
    RegisterOpenWindow(this);
    // The coast-down windows' dialog is spelt apart; message 236 keeps the
    // plot windows' spelling.
    setWindowTitle(kind == ColourDialogKind::RunOut ? GetMessageText(QStringLiteral("Color settings"), 13600)
                                                    : GetMessageText(QStringLiteral("Colour setting"), 236));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    for (const ColourEntry &e : ColourTable(kind).Entries)
        m_list->addItem(GetMessageText(QString::fromLatin1(e.Text), e.Message));
    auto *setDefault = new QPushButton(GetMessageText(QStringLiteral("Set default"), 4002), this);
    m_save = new QPushButton(GetMessageText(QStringLiteral("Save"), 180), this);
    auto *ok = new QPushButton(GetMessageText(QStringLiteral("Exit"), 21), this);
    m_list->setGeometry(10, 10, 200, 190);
    m_paletteOrigin = QPoint(220, 10);
    setDefault->setGeometry(10, 210, 110, 28);
    m_save->setGeometry(130, 210, 110, 28);
    ok->setGeometry(250, 210, 110, 28);
    setFixedSize(370 + 0, 248);
    connect(setDefault, &QPushButton::clicked, this, &ColourSettingDialog::cmdSetDefault_Click);
    connect(m_save, &QPushButton::clicked, this, &ColourSettingDialog::cmdSave_Click);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    m_list->setCurrentRow(0);
    // Connected after the first row is selected, so the constructor places the frame itself below.
    // A change of row only moves the frame; no window is recoloured.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { SelectColor(ReferenceColour()); });
    m_save->setEnabled(false);
    SelectColor(ReferenceColour());
    // Eight columns and a margin of 180 twips on each side take (180 + 1920 + 180) / 15 = 152
    // pixels, giving a width of 220 + 152 = 372.
    setFixedSize(m_paletteOrigin.x() + (180 + 8 * kPitch + 180) / 15, 248);
}

int ColourSettingDialog::SelectedEntry() const
{
    return m_list->currentRow();
}

void ColourSettingDialog::SelectEntry(int entry)
{
    m_list->setCurrentRow(entry);
}

bool ColourSettingDialog::SaveEnabled() const
{
    return m_save->isEnabled();
}

QList<QWidget *> ColourSettingDialog::Windows() const
{
    return OpenWindowsOfKind(ColourTable(m_kind).Windows);
}

// The first open window stands for all of its kind. With no window open, or no current row (-1),
// the result is 0.
quint32 ColourSettingDialog::ReferenceColour() const
{
    const QList<QWidget *> windows = Windows();
    const int entry = SelectedEntry();
    const auto &entries = ColourTable(m_kind).Entries;
    if (windows.isEmpty() || entry < 0 || entry >= int(entries.size()))
        return 0;
    return WindowColour(windows.first(), entries[size_t(entry)].Property);
}

void ColourSettingDialog::SelectColor(quint32 colour)
{
    m_frame = PaletteCellOf(colour);
    update();
}

void ColourSettingDialog::ClickCell(int cell)
{
    if (cell < 0 || cell >= 56)
        return;
    // With FrameMarksApplied set, the framed colour counts as already in use, so clicking it only
    // enables Save. Without the flag the same click applies the colour again.
    if (cell == m_frame && ColourTable(m_kind).FrameMarksApplied) {
        m_save->setEnabled(true);
        return;
    }
    m_frame = cell;
    update();
    const int entry = SelectedEntry();
    const auto &entries = ColourTable(m_kind).Entries;
    if (entry >= 0 && entry < int(entries.size())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const quint32 colour = ColourPalette()[size_t(cell)];
        // Handling events inside the loop can close windows, so the list is copied into guarded
        // pointers first. A deleted window then tests null, and one closed but not yet deleted is
        // caught by IsUnloaded.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : Windows())
            windows.append(w);
        for (const QPointer<QWidget> &w : windows) {
            QCoreApplication::processEvents();
            if (!w || IsUnloaded(w))
                continue;
            SetWindowColour(w, entries[size_t(entry)].Property, colour);
            Redraw(w);
        }
        QApplication::restoreOverrideCursor();
    }
    m_save->setEnabled(true);
}

void ColourSettingDialog::cmdSave_Click()
{
    const QList<QWidget *> windows = Windows();
    if (!windows.isEmpty()) {
        const ColourDialogTable &t = ColourTable(m_kind);
        // Settings are written in the order of SaveOrder, not of the list. If several entries
        // share a property, each one's setting receives the colour.
        for (const char *property : t.SaveOrder) {
            for (const ColourEntry &e : t.Entries) {
                if (qstrcmp(e.Property, property) == 0)
                    UserSettings::Instance().Set(*e.Setting, WindowColour(windows.first(), property));
            }
        }
    }
    m_save->setEnabled(false);
}

// Resets every entry of the table, not just the selected one, and redraws each window once after
// its last colour. The settings stay unchanged until Save is pressed.
void ColourSettingDialog::cmdSetDefault_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QWidget *w : Windows()) {
        for (const ColourEntry &e : ColourTable(m_kind).Entries)
            SetWindowColour(w, e.Property, e.Default);
        Redraw(w);
    }
    // The selected element may now have another colour, so the frame follows it, except where the
    // frame marks the last applied cell.
    if (!ColourTable(m_kind).FrameMarksApplied)
        SelectColor(ReferenceColour());
    QApplication::restoreOverrideCursor();
    m_save->setEnabled(true);
}

// Cells 0 to 47 fill six rows of eight, and 48 to 55 form a separate row. Cell 9 is column 1, row
// 1: x = 420 / 15 = 28 and y = 480 / 15 = 32, so with the origin (220, 10) it starts at (248, 42).
QRect ColourSettingDialog::CellRect(int cell) const
{
    int x = 180, y = 240;
    if (cell < 48) {
        x += (cell % 8) * kPitch;
        y += (cell / 8) * kPitch;
    } else {
        x += (cell - 48) * kPitch;
        y = 1908;
    }
    return QRect(m_paletteOrigin.x() + x / 15, m_paletteOrigin.y() + y / 15, kCell / 15, kCell / 15);
}

QString ColourSettingDialog::SystemColoursCaption() const
{
    return m_kind == ColourDialogKind::RunOut ? QStringLiteral("System colors") : QStringLiteral("System colours");
}

void ColourSettingDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(CellRect(48).topLeft() + QPoint(0, -4), SystemColoursCaption());
    for (int i = 0; i < 56; ++i) {
        const QRect r = CellRect(i);
        // Palette values are resolved only for painting; ClickCell hands the windows the
        // unresolved entry.
        p.fillRect(r, OleColorToQColor(ResolveColour(ColourPalette()[size_t(i)])));
        p.setPen(Qt::gray);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // The frame reaches over the neighbouring cells, so it is drawn after the loop, or later cells
    // would paint over it.
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(CellRect(m_frame).adjusted(-2, -2, 1, 1));
}

void ColourSettingDialog::mousePressEvent(QMouseEvent *event)
{
    // Uses the same CellRect as the painting, so the clickable area follows any change of layout.
    // Clicks outside the cells go to the base class.
    for (int i = 0; i < 56; ++i) {
        if (CellRect(i).contains(event->position().toPoint())) {
            ClickCell(i);
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

ColourSettingDialog *ShowColourDialog(ColourDialogKind kind)
{
    QPointer<ColourSettingDialog> &d = Instance(kind);
    // A closed dialog can still exist while its deletion is pending, so a non-null pointer alone
    // does not mean it can be shown again.
    if (!d || IsUnloaded(d)) {
        QWidget *owner = nullptr;
        if (WindowOpener *o = TheWindowOpener())
            owner = qobject_cast<QWidget *>(o->OwnerWindow());
        switch (kind) {
        case ColourDialogKind::Spectrum: d = new frmSelColor(owner); break;
        case ColourDialogKind::Trend: d = new frmSelColorTrend(owner); break;
        case ColourDialogKind::ManualEntryTrend: d = new frmSelColorMETrend(owner); break;
        case ColourDialogKind::BandTrend: d = new frmSelColorBANDTrend(owner); break;
        case ColourDialogKind::RunOut: d = new frmSetColorRunOut(owner); break;
        }
        // Changing window flags hides a widget, so this has to come before show().
        if (owner)
            d->setWindowFlags(Qt::Tool);
        d->setModal(false);
    }
    d->show();
    d->raise();
    return d;
}

ColourSettingDialog *OpenColourDialog(ColourDialogKind kind)
{
    ColourSettingDialog *d = Instance(kind);
    return IsUnloaded(d) ? nullptr : d;
}

void CloseColourDialog(ColourDialogKind kind)
{
    UnloadWindow(Instance(kind));
}
