/*
 * Draws one spectrum record of a transfer file and lets the mouse and keys change its cursor,
 * frequency range and amplitude scale. Reface_SpectruID reads the record, setTipUnit derives the
 * unit, overall value and scale from it, and Desenare hands over to Grafic, which lays out and
 * paints the header, curve, axes and grid. Grafic also leaves behind LinesPerX and UnitsPerY, the
 * scale factors by which the cursor and the drags turn twips into frequency and amplitude. The
 * cursor, the highlighted labels and the drag line are painted by PaintOverlay above the finished
 * picture, so moving them needs no new curve. Layout and mouse positions are in twips, 15 to a
 * pixel.
 */
#include "instruments/transfer/ui/frmQMSpectru.h"

#include "common/drawing.h"
#include "common/formats.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/programsettings.h"
#include "common/ui/keypreview.h"
#include "common/ui/picturebox.h"
#include "common/units.h"
#include "common/usersettings.h"
#include "database/measurementcommon.h"
#include "database/transferfile.h"
#include "instruments/transfer/transferspectrum.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <cmath>

namespace {

constexpr double kHandle = 100;      // twips: the range handles' band
constexpr double kFrameTwips = 450;  // the frame height the margins follow when the system gives none

QString QMSpectruText(const char *english, qint32 number)
{
    // The text passes through Latin-1, so the English literals given here must stay within that
    // character set.
    return GetMessageText(QString::fromLatin1(english), number);
}

QFont LabelFont(bool bold)
{
    // LabelWidth and LabelHeight measure with this same font. A canvas that prints with another
    // one would get labels that no longer fit their rectangles.
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(7.5);
    f.setBold(bold);
    return f;
}

double HalfEven(double v)
{
    // In the default rounding mode a tie goes to the even neighbour: 337.5 gives 338, and 336.5
    // gives 336.
    return std::nearbyint(v);
}

// A bordered label: the box in `back`, its border and text in `fore`.
void LabelBox(PlotCanvas &canvas, const QRectF &r, const QString &text, quint32 back, quint32 fore)
{
    canvas.Line(r.left(), r.top(), r.right(), r.bottom(), back, PlotCanvas::BoxFilled);
    canvas.Line(r.left(), r.top(), r.right(), r.bottom(), fore, PlotCanvas::Box);
    canvas.ForeColor = fore;
    // The text starts 30 twips in and 15 down. Callers size the box to match, adding 60 to the
    // text's width and 30 to its height, so the padding is equal on both sides; change the two
    // together.
    canvas.CurrentX = r.left() + 30;
    canvas.CurrentY = r.top() + 15;
    canvas.Print(text, false);
}

QString FrequencyText(float f)
{
    // Frequencies are held in Hz throughout and converted just for display. 25 Hz reads as 25 with
    // one decimal, or as 1500 per minute, rounded to a whole number.
    return FrequencyInHz() ? FormatNumber(f, 1) : QLocale::system().toString(qlonglong(std::llround(double(f) * 60)));
}

} // namespace

frmQMSpectru::frmQMSpectru(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    // Closing deletes the object, so it must be created with new, and a holder needs a guarded
    // pointer, such as the QPointer in frmFileTransfer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    m_picture = new PictureBox(this);
    // Without tracking, Qt sends moves just while a button is held, and the range labels would not
    // turn bold under a hovering pointer. The filter brings the picture's mouse and tooltip events
    // to this window.
    m_picture->setMouseTracking(true);
    m_picture->installEventFilter(this);
    m_picture->setOverlay([this](PlotCanvas &canvas) { PaintOverlay(canvas); });

    m_storageDateText = QMSpectruText("Storage date", 313);
    setWindowTitle(QMSpectruText("Spectrum", 33));
    mnuPopUp = new QMenu(this);
    mnuCopy2Clip = mnuPopUp->addAction(QMSpectruText("Copy", 58));
    mnuPopUp->addSeparator();
    mnuGrid = mnuPopUp->addAction(QMSpectruText("Grid", 59));
    mnuGrid->setCheckable(true);
    mnuGrid->setChecked(true);
    mnuRPM = mnuPopUp->addAction(RpmText());
    connect(mnuCopy2Clip, &QAction::triggered, this, &frmQMSpectru::Copy2Clip);
    // A checkable action flips its own mark before triggered is emitted. setShowGrid then sets the
    // mark from m_showGrid, which keeps the two in step; setChecked does not emit triggered, so
    // this does not loop.
    connect(mnuGrid, &QAction::triggered, this, [this] { setShowGrid(!m_showGrid); });
    connect(mnuRPM, &QAction::triggered, this, &frmQMSpectru::ToggleFrequencyUnit);

    FixedScale = false;
    SpectruDrawWidth = ProgramSettings.LineWidth;
    MainCursorWidth = ProgramSettings.MainCursorWidth;
    MainCursorType = ProgramSettings.MainCursorType;
    m_specLBanda = 2.5f;
    const UserSettings &s = UserSettings::Instance();
    ColorHarmonics = ResolveColour(s.Get(UserKey::SpectrumColorHarmonics));
    ColorAxisBack = ResolveColour(s.Get(UserKey::SpectrumColorAxisBack));
    ColorAxisFont = ResolveColour(s.Get(UserKey::SpectrumColorAxisFont));
    ColorSpectruBack = ResolveColour(s.Get(UserKey::SpectrumColorSpectruBack));
    ColorSpectruLine = ResolveColour(s.Get(UserKey::SpectrumColorSpectruLine));
    ColorGrid = ResolveColour(s.Get(UserKey::SpectrumColorGrid));
    ColorOverall = ResolveColour(s.Get(UserKey::SpectrumColorOverall));
    ColorCursor = ResolveColour(s.Get(UserKey::SpectrumColorCursor));
    // Must be known before setTipUnit below, which picks mm/s or inch/s by it.
    MetricUnits = s.Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    setTipUnit(2);
    m_showGrid = true;
    DateStorage = 0;
    // Set after setTipUnit, which may overwrite RMS and m_spectruRange with values worked out from
    // the totals. These are the starting values until a record is read.
    RMS = 0.1;
    BC = 0.1;
    m_fStart = 0;
    m_fEnd = 1000;
    m_spectruRange = 0.1f;
    Dragging = false;
    // A negative frequency lies below m_fStart, so the cursor begins hidden: with 2.5 Hz lines, -1
    // is floored to -2.5. m_picture must exist by now, because setCursor asks it to repaint.
    setCursor(-1);
    resize(640, 420);
    QMSpectruOpen = true;
    SpectruLoaded = false;
    // The arrow keys act whichever control has the focus.
    KeyPreview::Install(this, [this](QKeyEvent *key) {
        if (key->type() != QEvent::KeyPress)
            return false;
        // KeyDown sees each key press, but just the arrow keys are reported as handled.
        KeyDown(key->key(), key->modifiers());
        return key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up
               || key->key() == Qt::Key_Down;
    });
}

frmQMSpectru::~frmQMSpectru()
{
    QMSpectruOpen = false;
}

// ---------------------------------------------------------------- record and units

void frmQMSpectru::ShowMissing()
{
    setWindowTitle(QMSpectruText("Spectrum", 33));
    m_spectruId = 0;
    RecordMissing = true;
    CursorShown = false;
    if (auto canvas = m_picture->canvas()) {
        canvas->setBackColor(ColorAxisBack);
        canvas->Cls();
    }
    m_picture->update();
}

void frmQMSpectru::Reface_SpectruID()
{
    MeasurementRecord record;
    // The file handle already held is used when it is for the same path; otherwise the record is
    // read through the path itself.
    const bool read = m_file && m_file->Path() == m_path ? m_file->Read(m_spectruId, record)
                                                         : ReadTransferFileRecord(m_spectruId, m_path, record);
    // The band width is a divisor in nearly all the frequency arithmetic, so zero and negative
    // values are refused here. Written as a negated comparison, the test refuses NaN too. The line
    // count is bounded before it reaches the decoder.
    if (!read || !(record.BandWidth > 0) || record.NoLines < 0
        || record.NoLines > MaxTransferSpectrumLines) {
        ShowMissing();
        return;
    }
    RecordMissing = false;
    m_specLBanda = record.BandWidth;
    LineCount = record.NoLines;
    // The averaging code and the totals must be in place before setTipUnit, which computes the
    // overall value and the scale from them.
    TipAverage = record.AverageCode;
    TotalRMSD = record.TotalRMSD;
    TotalRMSV = record.TotalRMSV;
    TotalRMSA = record.TotalRMSA;
    TotalPeakD = record.TotalPeakD;
    TotalPeakV = record.TotalPeakV;
    TotalPeakA = record.TotalPeakA;
    // The upper end of the record's frequencies: 400 lines of 2.5 Hz give 1000 Hz.
    FMax = m_specLBanda * float(LineCount);
    if (DecodeCollectorSpectrum(record.SpecData, LineCount, SpectruLines))
        SpectruLoaded = true;
    setTipUnit(quint8(record.UnitCode));
    DateStorage = record.MeasDate;
    const QDateTime date = SerialToDateTime(DateStorage);
    // The window's tooltip doubles as storage for this text: eventFilter shows it while the
    // pointer is in the top margin.
    setToolTip(m_storageDateText + QStringLiteral(" : ") + QLocale::system().toString(date.date(), QLocale::LongFormat)
               + QLatin1Char(' ') + date.time().toString(QStringLiteral("HH:mm:ss")));
    BC = record.BC;
    Desenare();
}

// Maps a record's unit code to the family shown under the current unit system, then derives the
// unit text, overall value and amplitude scale. Code 2 or 4 becomes family 2 (mm/s) in metric and
// 4 (inch/s) otherwise. A code not listed is stored as it is, and the unit, overall value and
// scale stay as they were.
void frmQMSpectru::setTipUnit(quint8 code)
{
    m_tipUnit = code;
    QString unit;
    int family = 0;
    switch (code) {
    case 1: family = 1; break;
    case 2: case 4: family = MetricUnits ? 2 : 4; break;
    case 5: case 7: case 8: family = MetricUnits ? 5 : 7; break;
    case 9: family = 9; break;
    default: return;
    }
    m_tipUnit = quint8(family);
    switch (family) {
    case 1: Unit = QMSpectruText("g", 103); break;
    case 2: Unit = QMSpectruText("mm/s", 104); break;
    case 4: Unit = QMSpectruText("inch/s", 106); break;
    case 5: Unit = QMSpectruText("um", 105); break;
    case 7: Unit = QMSpectruText("mils", 107); break;
    default: Unit = QMSpectruText("mV", 427); break;
    }
    // Codes 0, 1 and 2 index the name tables below; a higher one leaves RMS and lblAverage
    // unchanged.
    if (TipAverage <= 2) {
        // The overall value from the record's totals: RMS, peak or twice the peak.
        const double k = TipAverage == 2 ? 2.0 : 1.0;
        const bool rms = TipAverage == 0;
        // The conversions show that velocity totals are taken in mm/s and displacement totals in
        // mm. A velocity of 25.4 becomes 1 inch/s; a displacement of 0.0254 becomes 25.4 um or 1
        // mil. With peak-to-peak averaging, a peak of 3 gives 6.
        switch (family) {
        case 1: RMS = rms ? TotalRMSA : k * TotalPeakA; break;
        case 2: RMS = rms ? TotalRMSV : k * TotalPeakV; break;
        case 4: RMS = (rms ? TotalRMSV : k * TotalPeakV) / 25.4; break;
        case 5: RMS = (rms ? TotalRMSD : k * TotalPeakD) * 1000; break;
        case 7: RMS = (rms ? TotalRMSD : k * TotalPeakD) * 1000 / 25.4; break;
        default: RMS = rms ? TotalRMSD : k * TotalPeakD; break;
        }
        static const qint32 numbers[] = {108, 109, 110};
        static const char *const names[] = {"RMS", "Peak", "P-P"};
        lblAverage = QLatin1Char(' ') + QMSpectruText(names[TipAverage], numbers[TipAverage]) + QLatin1Char(' ');
    }
    m_spectruRange = NiceScaleMax(float(RMS), Unit, &lblSplitter);
}

// Sets the scale from a wanted maximum, rounded by NiceScaleMax. It counts as fixed only if the
// rounded result differs from the one the overall value gives, so asking for a value that rounds
// to the automatic scale leaves the display on Auto. Nothing is redrawn here.
void frmQMSpectru::setSpectruRange(float v)
{
    m_spectruRange = NiceScaleMax(v, Unit, &lblSplitter);
    const float automatic = NiceScaleMax(float(RMS), Unit, &lblSplitter);
    FixedScale = automatic != m_spectruRange;
}

// Keeps the lower limit at zero or above and on a line boundary: with 2.5 Hz lines, 501 becomes
// 500. The caller has to redraw.
void frmQMSpectru::setFStart(float v)
{
    if (v < 0)
        v = 0;
    m_fStart = m_specLBanda > 0 ? std::floor(v / m_specLBanda) * m_specLBanda : v;
}

void frmQMSpectru::setFEnd(float v)
{
    // The cap comes before the rounding, so a value beyond the record ends at the line boundary at
    // or below FMax.
    if (v >= FMax)
        v = FMax;
    m_fEnd = m_specLBanda > 0 ? std::floor(v / m_specLBanda) * m_specLBanda : v;
}

void frmQMSpectru::setY(float v)
{
    // Held within the plot's height, in twips from its top. It places the read-out and has no
    // effect on the amplitude shown.
    m_y = v <= 0 ? 0 : std::min(v, float(PlotHeight));
}

void frmQMSpectru::setShowGrid(bool on)
{
    m_showGrid = on;
    mnuGrid->setChecked(on);
    Desenare();
}

// ---------------------------------------------------------------- drawing

double frmQMSpectru::LabelWidth(const QString &text, bool bold) const
{
    // Font metrics come in pixels; 15 turns them into the twips of the layout.
    return QFontMetricsF(LabelFont(bold)).horizontalAdvance(text) * 15.0;
}

double frmQMSpectru::LabelHeight() const
{
    return QFontMetricsF(LabelFont(false)).height() * 15.0;
}

// Derives the margins from the height of the window's title bar and frame, then gives the plot the
// rest. At the fallback of 450 twips the margins are 675 left, 270 right, 270 top and 338 bottom.
// A picture of 640 by 420 pixels is 9600 by 6300 twips, which leaves a plot of 8655 by 5692.
void frmQMSpectru::ComputeLayout()
{
    // The picture fills the window (a hidden window gets no resize event).
    if (m_picture->geometry() != rect())
        m_picture->setGeometry(rect());
    double d = (frameGeometry().height() - height()) * 15.0;
    if (d <= 0)
        d = kFrameTwips;
    MarginLeft = qint32(HalfEven(d * 1.5));
    MarginRight = qint32(HalfEven(d * 0.6));
    MarginTop = qint32(HalfEven(d * 0.6));
    MarginBottom = qint32(HalfEven(d * 0.75));
    PlotWidth = qint32(HalfEven(m_picture->width() * 15.0 - MarginLeft - MarginRight));
    PlotHeight = qint32(HalfEven(m_picture->height() * 15.0 - MarginTop - MarginBottom));
}

// The guarded way to redraw: it does nothing until a record is loaded and while one is missing,
// and it puts the measurement date in the title.
void frmQMSpectru::Desenare()
{
    if (!SpectruLoaded || RecordMissing)
        return;
    Grafic();
    setWindowTitle(QLocale::system().toString(SerialToDateTime(DateStorage), QLocale::ShortFormat));
}

// Repaints the whole picture from the current range, scale and record. The steps depend on each
// other: the layout gives the plot size, that gives the scale factors, and the bar, grid and
// cursor are placed by those.
void frmQMSpectru::Grafic()
{
    if (!(m_specLBanda > 0))
        return;
    LimitSpectrumRange(m_fStart, m_fEnd, m_specLBanda, FMax);
    ComputeLayout();
    auto canvas = m_picture->canvas();
    canvas->setBackColor(ColorAxisBack);
    canvas->Cls();
    // A window smaller than its margins, or an empty range, shows just the background. Leaving
    // here also keeps the divisions below from having a zero divisor.
    if (PlotWidth <= 0 || PlotHeight <= 0 || !(m_fEnd > m_fStart)) {
        m_picture->update();
        return;
    }
    // Spectrum lines per twip across, and amplitude per twip up. A range of 1000 Hz at 2.5 Hz a
    // line over 8000 twips gives 400 / 8000 = 0.05 lines per twip, or 0.125 Hz.
    LinesPerX = (m_fEnd - m_fStart) / m_specLBanda / float(PlotWidth);
    UnitsPerY = m_spectruRange / float(PlotHeight);

    // Header band.
    canvas->setFont(LabelFont(true));
    canvas->ForeColor = ColorAxisFont;
    lblUnit = QLatin1Char(' ') + Unit + QLatin1Char(' ');
    lblAuto = FixedScale ? QStringLiteral(" [Fixed] ") : QStringLiteral(" [Auto] ");
    const QDateTime date = SerialToDateTime(DateStorage);
    lblDate = QLocale::system().toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + date.time().toString(QStringLiteral("HH:mm:ss"));
    const double headerY = (MarginTop - LabelHeight()) / 2;
    double x = MarginLeft;
    for (const QString *text : {&lblUnit, &lblAverage, &lblAuto}) {
        canvas->CurrentX = x;
        canvas->CurrentY = headerY;
        canvas->Print(*text, false);
        x += LabelWidth(*text, true);
    }
    const double dateLeft = x + 400;
    const double dateRight = dateLeft + LabelWidth(lblDate, true);
    canvas->CurrentX = dateLeft;
    canvas->CurrentY = headerY;
    canvas->Print(lblDate, false);
    const double topRight = MarginLeft + PlotWidth + MarginRight;
    lblRMS = QMSpectruText("Overall", 81) + QStringLiteral(" = ") + FormatValueFine(float(RMS), m_spectruRange) + QLatin1Char(' ');
    const double rmsWidth = LabelWidth(lblRMS, true);
    const double rmsLeft = topRight - rmsWidth;
    // The right-hand labels appear only if 100 twips stay free after the date. With the right edge
    // at 9600, an overall label 1500 wide starts at 8100, so the date must end by 8000.
    RMSShown = dateRight + 100 <= rmsLeft;
    if (RMSShown) {
        canvas->CurrentX = rmsLeft;
        canvas->CurrentY = headerY;
        canvas->Print(lblRMS, false);
    }
    lblBC = QStringLiteral("BC = ") + FormatNumber(BC, 2);
    // Takes twice the label's own width off, which leaves a gap as wide as the label before the
    // overall value. It is the first of the two to disappear as the window narrows.
    const double bcLeft = topRight - rmsWidth - 2 * LabelWidth(lblBC, true);
    BCShown = dateRight + 100 <= bcLeft;
    if (BCShown) {
        canvas->CurrentX = bcLeft;
        canvas->CurrentY = headerY;
        canvas->Print(lblBC, false);
    }

    // Curve.
    {
        // The curve gets a canvas of its own on the same painter, covering just the plot and
        // measured in pixels instead of twips. The axis lines follow it and so lie on top.
        const QRectF plot(MarginLeft / 15.0, MarginTop / 15.0, PlotWidth / 15.0, PlotHeight / 15.0);
        PlotCanvas area(canvas->painter(), plot, plot.size());
        DrawSpectrumCurve(area, SpectruLines, m_fStart, m_fEnd, m_spectruRange, TipAverage, m_tipUnit, m_specLBanda,
                          quint8(std::clamp(SpectruDrawWidth, 0, 255)), ColorSpectruBack, ColorSpectruLine, 1, 0, 0,
                          1.0f);
    }
    // Axis lines and the overall bar.
    canvas->DrawWidth = 3;
    canvas->Line(MarginLeft, MarginTop + PlotHeight, topRight, MarginTop + PlotHeight, ColorAxisFont);
    canvas->Line(MarginLeft - 10, MarginTop, MarginLeft - 10, MarginTop + PlotHeight, ColorAxisFont);
    canvas->DrawWidth = 1;
    // The overall value as a bar in the right margin, on the curve's scale and cut off at the
    // plot's top. An overall of 4 on a scale of 10 fills 0.4 of the height.
    const double barHeight = std::min(double(PlotHeight), UnitsPerY > 0 ? RMS / UnitsPerY : 0.0);
    OverallBar = QRectF(MarginLeft + PlotWidth, MarginTop + PlotHeight - barHeight, MarginRight, barHeight);
    if (barHeight > 0)
        canvas->Line(OverallBar.left(), OverallBar.top(), OverallBar.right(), OverallBar.bottom(), ColorOverall,
                     PlotCanvas::BoxFilled);
    GrilaOriz(*canvas);
    GrilaVert(*canvas);
    canvas.reset();
    // The cursor's position was worked out with the previous scale factors, so it is placed again
    // at the same frequency. This also hides it if the new range no longer covers that frequency.
    setCursor(m_cursor);
    m_picture->update();
}

void frmQMSpectru::GrilaOriz(PlotCanvas &canvas)
{
    canvas.setFont(LabelFont(false));
    // The array is indexed by twentieths of the scale but just every fifth entry is filled; the
    // others stay empty. Entry 20, the top of the scale, is used again by PaintOverlay.
    for (QString &text : lblGridY)
        text.clear();
    for (int i = 0; i <= 20; i += 5) {
        const double y = MarginTop + PlotHeight - double(i) * PlotHeight / 20;
        if (m_showGrid) {
            canvas.DrawStyle = PlotCanvas::Dot;
            canvas.Line(MarginLeft, y, MarginLeft + PlotWidth, y, ColorGrid);
            canvas.DrawStyle = PlotCanvas::Solid;
        }
        canvas.Line(MarginLeft, y, MarginLeft * 7.0 / 8.0, y, ColorAxisFont);
        // On a scale of 10 the labels stand for 0, 2.5, 5, 7.5 and 10.
        lblGridY[size_t(i)] = FormatValue(m_spectruRange / 20 * float(i), m_spectruRange);
        canvas.ForeColor = ColorAxisFont;
        canvas.CurrentX = MarginLeft * 7.0 / 8.0 - LabelWidth(lblGridY[size_t(i)], false) - 30;
        canvas.CurrentY = y - LabelHeight() / 2;
        canvas.Print(lblGridY[size_t(i)], false);
    }
}

// The rectangle of a frequency label, centred under its grid line. Drawing, highlighting and hit
// testing share it, so a label is clicked exactly where it is printed. It is in picture
// coordinates, not relative to the plot.
QRectF frmQMSpectru::GridXLabelRect(int index) const
{
    const double x = MarginLeft + double(index) * PlotWidth / 20;
    const double w = LabelWidth(lblGridX[size_t(index)], false);
    return {x - w / 2, MarginTop + PlotHeight + MarginBottom / 6.0, w, LabelHeight()};
}

void frmQMSpectru::GrilaVert(PlotCanvas &canvas)
{
    canvas.setFont(LabelFont(false));
    const double tick = MarginBottom / 6.0;
    // The texts are made before anything is drawn, because the width of the last one decides
    // whether there is room for those in between.
    for (int i = 0; i <= 20; ++i)
        lblGridX[size_t(i)] = FrequencyText(m_fStart + (m_fEnd - m_fStart) / 20 * float(i));
    const bool room = PlotWidth >= 5 * LabelWidth(lblGridX[20], false);
    for (int i = 0; i <= 20; ++i) {
        const double x = MarginLeft + double(i) * PlotWidth / 20;
        if (m_showGrid) {
            canvas.DrawStyle = PlotCanvas::Dot;
            canvas.Line(x, MarginTop, x, MarginTop + PlotHeight, ColorGrid);
            canvas.DrawStyle = PlotCanvas::Solid;
        }
        canvas.Line(x, MarginTop + PlotHeight, x, MarginTop + PlotHeight + tick, ColorAxisFont);
        // The two end labels are shown at every size, since they are also the paging buttons. The
        // others come at each fourth line when the plot is at least five labels wide: 0 to 1000 Hz
        // then gets 200, 400, 600 and 800.
        GridXShown[size_t(i)] = i == 0 || i == 20 || (room && i % 4 == 0);
        if (GridXShown[size_t(i)]) {
            const QRectF r = GridXLabelRect(i);
            canvas.ForeColor = ColorAxisFont;
            canvas.CurrentX = r.left();
            canvas.CurrentY = r.top();
            canvas.Print(lblGridX[size_t(i)], false);
        }
    }
    lblHz = (FrequencyInHz() ? HzText() : RpmText()) + QLatin1Char(' ');
    canvas.setFont(LabelFont(true));
    canvas.CurrentX = MarginLeft + PlotWidth - LabelWidth(lblHz, true);
    canvas.CurrentY = MarginTop + PlotHeight - 1.2 * LabelHeight();
    canvas.Print(lblHz, false);
}

// ---------------------------------------------------------------- cursor

void frmQMSpectru::setCursor(float frequency)
{
    CursorShown = false;
    if (m_specLBanda > 0)
        m_cursor = std::floor(frequency / m_specLBanda) * m_specLBanda;
    else
        m_cursor = frequency;
    m_picture->update();
    if (!SpectruLoaded || RecordMissing || !(m_specLBanda > 0) || m_cursor < m_fStart || m_cursor > m_fEnd
        || LinesPerX <= 0 || PlotWidth <= 0)
        return;
    const long k = std::lround(m_cursor / m_specLBanda);
    if (k < 0 || size_t(k) >= SpectruLines.size())
        return;
    const float a = ConvertLineAmplitude(SpectruLines[size_t(k)], m_cursor, m_tipUnit, TipAverage, 1.0f);
    const QString f = FrequencyInHz() ? FormatNumber(m_cursor, 1) : QLocale::system().toString(qlonglong(std::llround(double(m_cursor) * 60)));
    lblCursor = f + QLatin1Char(' ') + (FrequencyInHz() ? HzText() : RpmText()) + QStringLiteral(" - ")
        + FormatValueFine(a, m_spectruRange) + QLatin1Char(' ') + Unit;
    if (MainCursorType < 0 || MainCursorType > 2)
        return;
    CursorX = float((m_cursor - m_fStart) / (LinesPerX * m_specLBanda));
    const double w = LabelWidth(lblCursor, false) + 60, h = LabelHeight() + 30;
    const double xl = CursorX + 108;
    // The read-out stands 108 twips right of the cursor, or on its left when it would not fit. On
    // a plot 8655 wide with a read-out of 1500 by 270, a cursor at 8000 would need 8108 but the
    // limit is 7155, so the read-out goes to 8108 - 270 - 1500 = 6338.
    const double left = PlotWidth - w >= xl ? xl : xl - h - w;
    double yA = PlotHeight - a / UnitsPerY;
    // A line taller than the scale keeps its mark at the plot's top edge; the read-out still gives
    // the true amplitude.
    if (yA <= 0)
        yA = 0;
    if (yA >= PlotHeight)
        yA = PlotHeight;
    CursorAmplitudeY = float(yA);
    double top = 100;
    // Just this cursor type lets the read-out follow the pointer's height in m_y; the others keep
    // it near the top.
    if (MainCursorType == 0) {
        top = m_y + 216;
        if (top <= 0)
            top = 0;
        if (PlotHeight - h <= top)
            top = PlotHeight - h;
    } else if (MainCursorType == 1 && PlotHeight - h <= 100) {
        top = PlotHeight - h;
    }
    CursorLabel = QRectF(left, top, w, h);
    CursorShown = true;
}

// Draws what changes with the pointer, over the picture Grafic left. Cursor and drag line are
// stored relative to the plot, so the margins are added here, while the label rectangles already
// include them.
void frmQMSpectru::PaintOverlay(PlotCanvas &canvas)
{
    if (!SpectruLoaded || RecordMissing || PlotWidth <= 0 || PlotHeight <= 0)
        return;
    const double ox = MarginLeft, oy = MarginTop;
    canvas.setFont(LabelFont(true));
    const auto bold = [&](bool on, const QRectF &r, const QString &text) {
        if (!on)
            return;
        // The plain label lies underneath, so its place is cleared first. The rectangle was
        // measured in the plain font, and the extra 60 twips make room for the wider bold text.
        canvas.Line(r.left(), r.top(), r.right() + 60, r.bottom(), ColorAxisBack, PlotCanvas::BoxFilled);
        canvas.ForeColor = ColorAxisFont;
        canvas.CurrentX = r.left();
        canvas.CurrentY = r.top();
        canvas.Print(text, false);
    };
    bold(BoldStart, GridXLabelRect(0), lblGridX[0]);
    bold(BoldEnd, GridXLabelRect(20), lblGridX[20]);
    const double w = LabelWidth(lblGridY[20], false);
    // Repeats the position GrilaOriz gives the top label; a change to one has to be made in the
    // other.
    bold(BoldRange, QRectF(MarginLeft * 7.0 / 8.0 - w - 30, oy - LabelHeight() / 2, w, LabelHeight()), lblGridY[20]);
    canvas.setFont(LabelFont(false));
    if (CursorShown) {
        canvas.DrawWidth = std::max(1, MainCursorWidth);
        const double x = ox + CursorX, yA = oy + CursorAmplitudeY;
        switch (MainCursorType) {
        case 0:
            canvas.Line(x, oy, x, oy + PlotHeight, ColorCursor);
            canvas.DrawWidth = 1;
            // The leader line runs from the cursor to the near side of the read-out: its left edge
            // when it stands to the right, otherwise its right edge.
            canvas.Line(x, oy + m_y, ox + CursorLabel.left() + (CursorLabel.left() >= CursorX ? 0 : CursorLabel.width()),
                        oy + CursorLabel.top(), ColorCursor);
            break;
        case 1:
            canvas.Line(x, yA - 80, x, yA + 80, ColorCursor);
            canvas.Line(x - 80, yA, x + 80, yA, ColorCursor);
            canvas.Line(x - 48, yA - 48, x + 48, yA + 48, ColorCursor, PlotCanvas::Box);
            break;
        default:
            canvas.Line(x, oy, x, oy + PlotHeight, ColorCursor);
            canvas.Line(ox, yA, ox + PlotWidth, yA, ColorCursor);
            break;
        }
        canvas.DrawWidth = 1;
        LabelBox(canvas, CursorLabel.translated(ox, oy), lblCursor, ColorSpectruBack, ColorAxisFont);
    }
    if (m_splitterShown) {
        if (m_splitterVertical)
            canvas.Line(ox + m_splitterPos, oy, ox + m_splitterPos, oy + PlotHeight, ColorCursor);
        else
            canvas.Line(ox, oy + m_splitterPos, ox + PlotWidth, oy + m_splitterPos, ColorCursor);
        LabelBox(canvas, m_splitterLabel.translated(ox, oy), lblSplitter, 0xFFFFFF, 0);
    }
}

// ---------------------------------------------------------------- mouse and keys

frmQMSpectru::Area frmQMSpectru::AreaAt(double x, double y) const
{
    if (PlotWidth <= 0 || PlotHeight <= 0)
        return Area::None;
    const double px = x - MarginLeft, py = y - MarginTop;
    if (px >= 0 && px <= PlotWidth && py >= 0 && py <= PlotHeight) {
        if (px < kHandle)
            return Area::StartHandle;
        if (px > PlotWidth - kHandle)
            return Area::EndHandle;
        if (py < kHandle)
            return Area::RangeHandle;
        return Area::Plot;
    }
    if (py > PlotHeight)
        return Area::Bottom;
    if (px < 0)
        return Area::Left;
    if (py < 0)
        return Area::Top;
    return Area::Right;
}

float frmQMSpectru::FrequencyAt(double plotX) const
{
    // The inverse of the placing in setCursor. At 0.05 lines per twip, 2.5 Hz a line and a start
    // of 0, a point 4000 twips in is 500 Hz.
    return float(LinesPerX * plotX * m_specLBanda + m_fStart);
}

// Prepares the vertical line and label shown while a frequency limit is dragged. The label is
// centred on the line but snaps to the plot's edge on the side of its limit: 900 twips wide with
// the line at 900, it would start at 450, which is under 540, so it starts at 0.
void frmQMSpectru::SplitterForFrequency(float f, double y, bool lower)
{
    lblSplitter = FrequencyText(f) + QLatin1Char(' ') + (FrequencyInHz() ? HzText() : RpmText());
    m_splitterVertical = true;
    m_splitterPos = (f - m_fStart) / (LinesPerX * m_specLBanda);
    const double w = LabelWidth(lblSplitter, false) + 60, h = LabelHeight() + 30;
    double left = m_splitterPos - w / 2;
    if (lower && left <= 0.6 * w)
        left = 0;
    if (!lower && left >= PlotWidth - w)
        left = PlotWidth - w;
    double top = y - 1.2 * h;
    if (top <= 0)
        top = 0;
    if (top + h >= PlotHeight)
        top = PlotHeight - h;
    m_splitterLabel = QRectF(left, top, w, h);
    m_splitterShown = true;
}

// The horizontal counterpart for the amplitude scale. The label's text must already be in
// lblSplitter, which callers pass to NiceScaleMax first, because the box is sized from it.
void frmQMSpectru::SplitterForRange(double x, double y)
{
    m_splitterVertical = false;
    m_splitterPos = y;
    const double w = LabelWidth(lblSplitter, false) + 60, h = LabelHeight() + 30;
    double top = y - h / 2;
    if (top <= 0)
        top = 0;
    if (top >= PlotHeight - h)
        top = PlotHeight - h;
    m_splitterLabel = QRectF(x - w, top, w, h);
    m_splitterShown = true;
}

void frmQMSpectru::MousePress(Qt::MouseButton button, double x, double y)
{
    const Area area = AreaAt(x, y);
    const double px = x - MarginLeft, py = y - MarginTop;
    // Tested before the areas, since the read-out lies over the plot and would otherwise set the
    // cursor anew.
    if (area == Area::Plot && CursorShown && CursorLabel.contains(px, py)) {
        // A click on the read-out hides the cursor; it keeps its frequency.
        // The read-out takes no other button.
        if (button == Qt::LeftButton) {
            CursorShown = false;
            m_picture->update();
        }
        return;
    }
    switch (area) {
    case Area::StartHandle:
    case Area::EndHandle: {
        Dragging = true;
        m_drag = area;
        const bool lower = area == Area::StartHandle;
        float f = lower ? m_fStart : m_fEnd;
        // At least 20 lines stay between the limits, 50 Hz with lines of 2.5 Hz, and the value
        // falls on a line boundary.
        if (lower)
            f = std::floor(std::clamp(f, 0.0f, m_fEnd - 20 * m_specLBanda) / m_specLBanda) * m_specLBanda;
        else
            f = std::floor(std::max(std::min(f, FMax), m_fStart + 20 * m_specLBanda) / m_specLBanda) * m_specLBanda;
        // Filled in at the press, so that a release without a move still has a value to apply.
        m_dragValue = f;
        SplitterForFrequency(f, py, lower);
        m_dragStart = px;
        break;
    }
    case Area::RangeHandle:
        Dragging = true;
        m_drag = area;
        m_dragValue = NiceScaleMax(m_spectruRange, Unit, &lblSplitter);
        SplitterForRange(px, py);
        m_dragStart = py;
        break;
    case Area::Plot:
        if (button == Qt::LeftButton) {
            setY(float(py));
            setCursor(FrequencyAt(px));
        } else if (button == Qt::RightButton) {
            // The entry names the unit it would switch to. It is set at each opening because the
            // unit can also change outside this window.
            mnuRPM->setText(FrequencyInHz() ? RpmText() : HzText());
            mnuPopUp->popup(m_picture->mapToGlobal(QPoint(int(x / 15), int(y / 15))));
        }
        break;
    case Area::Bottom:
        if (button == Qt::LeftButton) {
            if (GridXLabelRect(0).contains(x, y))
                PageFrequency(0);
            else if (GridXLabelRect(20).contains(x, y))
                PageFrequency(20);
        }
        break;
    default:
        break;
    }
    m_picture->update();
}

// While dragging, recomputes the pending value from the distance to the press; otherwise updates
// the highlights and, with just the left button down, the cursor. The limits and scale change only
// at the release, so each move starts from the same base and nothing adds up.
void frmQMSpectru::MouseMove(Qt::MouseButtons buttons, double x, double y)
{
    const double px = x - MarginLeft, py = y - MarginTop;
    if (Dragging) {
        const double d = std::round(m_drag == Area::RangeHandle ? py - m_dragStart : px - m_dragStart);
        if (m_drag == Area::StartHandle) {
            // Inward moves count as they are, outward ones squared, so a short way past the plot
            // reaches far. With a start of 500 Hz and 0.125 Hz per twip, 20 twips right gives
            // 502.5, and 20 left counts as 400 and gives 450.
            float f = m_fStart + m_specLBanda * LinesPerX * float(d < 0 ? -d * d : d);
            f = std::max(f, 0.0f);
            f = std::min(f, m_fEnd - 20 * m_specLBanda);
            m_dragValue = std::floor(f / m_specLBanda) * m_specLBanda;
            SplitterForFrequency(m_dragValue, py, true);
        } else if (m_drag == Area::EndHandle) {
            // The mirror image for the upper limit: here a move to the right is the outward one
            // and is squared.
            float f = m_fEnd + m_specLBanda * LinesPerX * float(d > 0 ? d * d : d);
            f = std::min(f, FMax);
            f = std::max(f, m_fStart + 20 * m_specLBanda);
            m_dragValue = std::floor(f / m_specLBanda) * m_specLBanda;
            SplitterForFrequency(m_dragValue, py, false);
        } else if (d <= PlotHeight) {
            const double r = m_spectruRange, k = UnitsPerY;
            double v = d < 0 ? std::abs(r - k * d * d) : std::abs(r - k * d);
            if (d < 0 && v < r)
                v = r;
            if (v >= 200)
                v = 200;
            m_dragValue = NiceScaleMax(float(v), Unit, &lblSplitter);
            SplitterForRange(px, py);
        }
        m_picture->update();
        return;
    }
    const Area area = AreaAt(x, y);
    BoldStart = area == Area::StartHandle || (area == Area::Bottom && GridXLabelRect(0).contains(x, y));
    BoldEnd = area == Area::EndHandle || (area == Area::Bottom && GridXLabelRect(20).contains(x, y));
    BoldRange = area == Area::RangeHandle;
    if (area == Area::Plot && (buttons & Qt::LeftButton) && buttons == Qt::LeftButton) {
        setY(float(py));
        setCursor(FrequencyAt(px));
    }
    m_picture->update();
}

void frmQMSpectru::MouseRelease(double, double)
{
    if (!Dragging)
        return;
    // The drag state is cleared before the redraw, so the overlay no longer shows the drag line.
    // The area is copied first, because it decides which value is taken over.
    Dragging = false;
    m_splitterShown = false;
    const Area drag = m_drag;
    m_drag = Area::None;
    if (drag == Area::StartHandle)
        m_fStart = m_dragValue;
    else if (drag == Area::EndHandle)
        m_fEnd = m_dragValue;
    else if (drag == Area::RangeHandle) {
        // A scale taken by hand counts as fixed, even if it equals the automatic one.
        FixedScale = true;
        m_spectruRange = NiceScaleMax(m_dragValue, Unit, &lblSplitter);
    }
    Grafic();
}

void frmQMSpectru::MouseDoubleClick(Qt::MouseButton button, double x, double y)
{
    switch (AreaAt(x, y)) {
    case Area::Left:
        AutoGain();
        break;
    case Area::Bottom:
        // The end labels are left out because the first press of the double click has already
        // paged the range.
        if (!GridXLabelRect(0).contains(x, y) && !GridXLabelRect(20).contains(x, y))
            FullFrequencyRange();
        break;
    case Area::Plot:
        // In the plot the second press of a double click is a press of its own.
        MousePress(button, x, y);
        break;
    default:
        break;
    }
}

// Shifts the range by its own width, up for index 20 and down for 0, stopping at the ends of the
// record with the width kept. With FMax at 4000, 3000 to 3800 moves up to 3200 to 4000; 500 to
// 1500 moves down to 0 to 1000.
void frmQMSpectru::PageFrequency(int index)
{
    const float span = m_fEnd - m_fStart;
    if (index == 20) {
        if (m_fEnd == FMax)
            return;
        m_fStart += span;
        if (FMax - span < m_fStart)
            m_fStart = FMax - span;
        m_fEnd += span;
        if (m_fEnd >= FMax)
            m_fEnd = FMax;
    } else if (index == 0) {
        if (m_fStart == 0)
            return;
        m_fStart -= span;
        if (m_fStart <= 0)
            m_fStart = 0;
        m_fEnd -= span;
        if (m_fEnd <= span)
            m_fEnd = span;
    } else {
        return;
    }
    Desenare();
}

void frmQMSpectru::FullFrequencyRange()
{
    if (m_fStart == 0 && m_fEnd == FMax)
        return;
    m_fStart = 0;
    m_fEnd = FMax;
    Desenare();
}

void frmQMSpectru::AutoGain()
{
    // Returns to the scale that the overall value gives and marks it as automatic.
    setSpectruRange(float(RMS));
    FixedScale = false;
    Grafic();
}

void frmQMSpectru::ToggleFrequencyUnit()
{
    const bool inHz = !FrequencyInHz();
    // The unit is shared program state, used by each text made here, so it changes before the menu
    // text and the redraw. The setting is stored too, because changeEvent reads it back when the
    // window is activated.
    SetFrequencyInHz(inHz);
    UserSettings::Instance().Set(UserKey::FrequencyDisplay, inHz ? FrequencyUnit::Hz : FrequencyUnit::Cpm);
    mnuRPM->setText(inHz ? RpmText() : HzText());
    Desenare();
}

void frmQMSpectru::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // One spectrum line per press, or 20 with Ctrl: 2.5 Hz or 50 Hz with lines of 2.5 Hz.
    const float step = m_specLBanda * ((modifiers & Qt::ControlModifier) ? 20.0f : 1.0f);
    const double h = LabelHeight() + 30;
    switch (key) {
    case Qt::Key_Up:
        // Moves the read-out by its own height. The cursor is then set to the frequency it already
        // has, just to work out the label's place again.
        setY(float(m_y - h));
        setCursor(m_cursor);
        break;
    case Qt::Key_Down:
        setY(float(m_y + h));
        setCursor(m_cursor);
        break;
    case Qt::Key_Left:
        setCursor(m_cursor - step);
        break;
    case Qt::Key_Right:
        setCursor(m_cursor + step);
        break;
    default:
        break; // the digit keys: the record gives no shaft speed to jump by
    }
}

void frmQMSpectru::Copy2Clip()
{
    // Lets pending events run first, such as the closing of the menu this was chosen from. The
    // grab renders the picture widget, so the cursor and its read-out are copied along with the
    // curve.
    QApplication::processEvents();
    QApplication::clipboard()->setImage(m_picture->grab().toImage());
}

void frmQMSpectru::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_picture->setGeometry(rect());
    Desenare();
}

void frmQMSpectru::keyPressEvent(QKeyEvent *event)
{
    KeyDown(event->key(), event->modifiers());
}

void frmQMSpectru::changeEvent(QEvent *event)
{
    // Takes over a unit chosen elsewhere when this window becomes the active one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        SetFrequencyInHz(UserSettings::Instance().Get(UserKey::FrequencyDisplay) == FrequencyUnit::Hz);
    QWidget::changeEvent(event);
}

bool frmQMSpectru::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QString tip;
        // Qt gives the position in pixels, while AreaAt expects twips.
        switch (AreaAt(help->pos().x() * 15.0, help->pos().y() * 15.0)) {
        case Area::Bottom: tip = QMSpectruText("Double click for full frequency range", 308); break;
        case Area::Left: tip = QMSpectruText("Double click for auto gain", 309); break;
        case Area::RangeHandle: tip = QMSpectruText("Change scale", 310); break;
        case Area::StartHandle: tip = QMSpectruText("Set lower frequency", 311); break;
        case Area::EndHandle: tip = QMSpectruText("Set upper frequency", 312); break;
        case Area::Top: tip = toolTip(); break;
        default: break;
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_picture);
        // Handled even with no text to show, so the picture offers no tooltip of its own.
        return true;
    }
    if (watched == m_picture) {
        const auto *mouse = dynamic_cast<QMouseEvent *>(event);
        if (mouse != nullptr) {
            // All mouse handling below works in twips of the picture. Presses, moves, releases and
            // double clicks end here and do not reach the picture; its other events pass on.
            const double x = mouse->position().x() * 15.0, y = mouse->position().y() * 15.0;
            switch (event->type()) {
            case QEvent::MouseButtonPress: MousePress(mouse->button(), x, y); return true;
            case QEvent::MouseMove: MouseMove(mouse->buttons(), x, y); return true;
            case QEvent::MouseButtonRelease: MouseRelease(x, y); return true;
            case QEvent::MouseButtonDblClick: MouseDoubleClick(mouse->button(), x, y); return true;
            default: break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
