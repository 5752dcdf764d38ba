/*
 * Draws the spectrum, envelope or time-signal plot onto a canvas and returns the range, geometry
 * and label places that resulted. Desenare picks the plot by the view's kind. Each plot sets up a
 * Frame and passes it through helpers in a fixed order: clear and check, limit the range, set the
 * scales, then marks, margins, header, axes and curves. Later helpers rely on the geometry, font
 * and colours that earlier ones left. For a spectrum on the screen, a SpectrumAxisLayer can keep
 * the picture up to the axes, so a redraw with an equal key copies it and adds the record's texts
 * and curves.
 */
#include "spectrum/spectrumplot.h"

#include "spectrum/curvepen.h"

#include "common/formats.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/rotatedtext.h"
#include "common/usersettings.h"
#include "common/units.h"
#include "database/measurementcommon.h"
#include "machine/defecttoolbox.h"
#include "spectrum/defectmarks.h"
#include "spectrum/identify.h"
#include "spectrum/peaksearch.h"
#include "spectrum/plotgeometry.h"
#include "spectrum/spectrumanalysis.h"
#include "spectrum/usermarklist.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// Gathers program-wide settings at the moment of the call, so the drawing can take them from one
// struct. ScreenSize is not set here; while it is empty, user marks are placed by the canvas's own
// size.
PlotSettings CurrentPlotSettings(int mainCursorMode)
{
    PlotSettings s;
    s.InHz = FrequencyInHz();
    s.HzText = HzText();
    s.RpmText = RpmText();
    s.UnitOnRight = ProgramSettings.UnitOnRight;
    s.SmallFaultFont = ProgramSettings.SmallFaultFont;
    s.MainCursorMode = mainCursorMode;
    s.MainCursorWidth = ProgramSettings.MainCursorWidth;
    s.FrequencyGap = FrequencyGap;
    s.Counts = ProgramSettings;
    s.BearingSidebandsAtFTF = SidebandBaseFTF;
    return s;
}

// A hit moves to the front, which keeps the frames in order of last use; Keep relies on this when
// it cuts the list from the end. The returned pointer refers to an entry of the list, so it must
// be used before the next Find or Keep.
const QImage *SpectrumAxisLayer::Find(const SpectrumAxisKey &key)
{
    for (size_t i = 0; i < Frames.size(); ++i) {
        if (Frames[i].Key == key && Frames[i].Picture.size() == key.PictureSize) {
            // Rotates just the part up to the hit: with frames A, B, C and a hit at index 2 the
            // order becomes C, A, B.
            std::rotate(Frames.begin(), Frames.begin() + qsizetype(i), Frames.begin() + qsizetype(i) + 1);
            return &Frames.front().Picture;
        }
    }
    return nullptr;
}

void SpectrumAxisLayer::Keep(const SpectrumAxisKey &key, QImage picture)
{
    // The new frame goes in front without a look for an equal key; the caller comes here after
    // Find has found none.
    Frames.insert(Frames.begin(), Frame{std::move(picture), key});
    qint64 pixels = 0;
    size_t kept = 0;
    for (const Frame &f : Frames) {
        pixels += qint64(f.Picture.width()) * f.Picture.height();
        // The first frame stays even when it alone exceeds kMaxPixels. After it, the list ends at
        // the first frame that would break the limit on number or on total pixels.
        if (kept > 0 && (kept >= size_t(kMaxFrames) || pixels > kMaxPixels))
            break;
        ++kept;
    }
    Frames.resize(kept);
}

QString ExtractTS_LINE(qint32 n, const QString &text)
{
    return GetTextLine(n, text);
}

// Columns are counted from 1 and each ends with ";@". In "a;@b;@" column 2 is found between
// positions 3 and 4 and gives "b". Text after the last ";@" is not a column, so asking for column
// 3 there gives an empty string, as does a line without the separator.
QString ExtractTS_Column(qint32 n, const QString &line)
{
    qsizetype s = 0;
    qint32 count = 0;
    qsizetype p = -1;
    for (;;) {
        p = line.indexOf(QLatin1String(";@"), s);
        if (p >= 0)
            ++count;
        if (p < 0 || count >= n)
            break;
        s = p + 2;
    }
    return p < 0 ? QString() : line.mid(s, p - s);
}

// Reads the number at the start of a mark's text, with a comma or a point as decimal sign, and
// ignores what follows it: "1 234,5 Hz" becomes "1234.5Hz" and gives 1234.5. Text without a
// leading number gives 0.
double ReadMarkNumber(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.remove(QLatin1Char(' '));
    // The longest leading decimal number: sign, digits, one point, exponent.
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const qsizetype digitsStart = i;
    while (i < n && t[i].isDigit())
        ++i;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i].isDigit())
            ++i;
    }
    // A sign, a lone point or nothing at all holds no digit and counts as 0.
    if (i == digitsStart || (i == digitsStart + 1 && t[digitsStart] == QLatin1Char('.')))
        return 0;
    // The exponent is taken in only when digits follow it: "2e3" gives 2000, while "2e" and "2e+"
    // give 2.
    qsizetype end = i;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < n && t[j].isDigit())
            ++j;
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    // A number too large for a double also gives 0, so no infinity reaches the plot's arithmetic.
    return ok && std::isfinite(v) ? v : 0.0;
}

QString PlotDateText(double serial)
{
    // From the day and the time of day as stored: a time the local clock
    // skipped (the hour the clock goes forward) still has its text.
    const SerialDayTime at = SerialCalendarDayTime(serial);
    int year = 0, month = 0, day = 0;
    at.Day.getDate(&year, &month, &day);
    // An invalid day gives year 0 and leaves by this branch, so the month below is 1 to 12 and
    // fits the table of names.
    if (year < 1 || year > 9999)
        return QLocale::c().toString(at.Day, QStringLiteral("dd-MMM-yy")) + QLatin1Char(' ')
               + QLocale::c().toString(at.Time, QStringLiteral("hh:mm:ss"));
    static constexpr char Months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Puts the text together character by character, with English month names whatever the locale:
    // 5 March 2024, 14:07:09 gives "05-Mar-24 14:07:09", which fills the 18 places exactly.
    const char *m = Months[month - 1];
    const int y = year % 100;
    const int h = at.Time.hour(), mi = at.Time.minute(), se = at.Time.second();
    auto digit = [](int v) { return QChar(u'0' + v); };
    const QChar text[18] = {digit(day / 10), digit(day % 10), u'-', QLatin1Char(m[0]), QLatin1Char(m[1]),
                            QLatin1Char(m[2]), u'-', digit(y / 10), digit(y % 10), u' ', digit(h / 10),
                            digit(h % 10), u':', digit(mi / 10), digit(mi % 10), u':', digit(se / 10),
                            digit(se % 10)};
    return QString(text, 18);
}

namespace {

constexpr quint32 BandColour = 0xFFC0FF;  // light magenta
// The colour numbers carry red in the lowest byte and blue in the highest: 0xC0C0FF is full red
// with C0 of green and of blue.
constexpr quint32 BandGreen = 0xC0FFC0;
constexpr quint32 BandYellow = 0x80FFFF;
constexpr quint32 BandRed = 0xC0C0FF;
constexpr quint32 HintColour = 0xC00000;
const QString CrLf = QStringLiteral("\r\n");

// Replaces NaN and infinity by 0, so a damaged value is drawn on the zero line instead of spoiling
// the coordinates.
double Finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// The state of one drawing, passed through all its steps. It holds references to the canvas, view,
// record and settings, so it must not outlive the call that made it. The plots initialise it by
// position, up to W and H; a new member before those two needs a change in each of them.
struct Frame
{
    PlotCanvas &c;
    const SpectrumView &v;
    const SpectrumRecord &rec;
    const PlotSettings &set;
    quint8 mode;
    quint8 kind;
    PlotResult r;
    double W = 0, H = 0;
    // The defect frequencies of the view's shaft speed: the marks and the
    // time-signal labels name them. Worked out when first asked for.
    std::optional<DefectFrequencyTable> tableKept{};
    // False while a kept frame (SpectrumAxisLayer) stands in for the frame's
    // drawing: its parts then settle their results without drawing.
    bool drawLayer = true;
    // The record's date text, made once (the header is laid out twice when a
    // kept frame stands in).
    QString dateText{};

    const QString &date()
    {
        if (dateText.isNull())
            dateText = PlotDateText(rec.DateStorage);
        return dateText;
    }
    const DefectFrequencyTable &table()
    {
        if (!tableKept)
            tableKept = DefectTableFor(v, rec, set.Counts, set.BearingSidebandsAtFTF);
        return *tableKept;
    }
    SpectrumPlotGeometry &g() { return r.Geometry; }
    PlotAxes axes() { return AxesOf(g(), r.Start); }
    bool screen() const { return mode == PlotMode::Screen; }
    double x(double value) { return MapX(axes(), value); }
    // Canvas y grows downwards, so the zero of the amplitude scale lies here and larger amplitudes
    // have smaller y.
    double bottom() { return H - g().MarginBottom; }
    double right() { return W - g().MarginRight; }
    double yOf(double amplitude)
    {
        // UnitsPerY is 0 when the full scale was not usable; the amplitude then falls on the
        // bottom line instead of being divided by 0. With a bottom at 5000 and 0.002 units per
        // step, an amplitude of 4 lies 2000 higher, at 3000.
        const float u = g().UnitsPerY;
        return u != 0.0f ? bottom() - Finite(amplitude) / u : bottom();
    }
    double textAt(const QString &text, double x, double y)
    {
        c.CurrentX = x;
        c.CurrentY = y;
        c.Print(text, false);
        return c.TextWidth(text);
    }
};

PlotResult ErrorExit(Frame &f, const QString &description)
{
    // Wipes whatever was drawn so far, so a failed plot shows just the message, or an empty
    // picture when there are no data and the description is empty.
    f.c.Cls();
    f.c.ForeColor = f.v.ColorAxisFont;
    if (!description.isEmpty())
        f.c.Print(description);
    f.r.Drawn = false;
    f.r.ErrorText = description;
    f.r.Geometry.Drawn = false;
    return f.r;
}

// The alarm levels and the asked range of the plot, kept in the result before any drawing.
void OpenRange(Frame &f, float start, float end, float span)
{
    // Set first, so that the result of ErrorExit carries these values too.
    f.r.AlarmW = f.v.AlarmW;
    f.r.AlarmD = f.v.AlarmD;
    f.r.Start = start;
    f.r.End = end;
    f.r.MaxFrequency = span;
}

// Takes the limited range into the result; false when none could be formed.
bool TakeRange(Frame &f, const std::optional<PlotRange> &range)
{
    if (!range)
        return false;
    f.r.Start = range->Start;
    f.r.End = range->End;
    return true;
}

// The frame drawn to the end.
PlotResult Finished(Frame &f)
{
    f.r.Drawn = true;
    f.r.Geometry.Drawn = true;
    return f.r;
}

// Steps 1 to 5 of the frame: clear, the empty check, label size, colours and font.
// `clear` false leaves the picture as it is: the caller clears it (clearLate)
// unless a kept frame covers it whole.
bool BeginFrame(Frame &f, const std::vector<float> &values, double fontSize, bool clear = true)
{
    f.W = f.c.ScaleWidth();
    f.H = f.c.ScaleHeight();
    f.c.DrawWidth = 1;
    f.c.DrawStyle = PlotCanvas::Solid;
    if (clear) {
        f.c.setBackColor(f.v.ColorSpectruBack);
        f.c.Cls();
    } else {
        // Sets the colour and the position for the steps that follow without touching the picture,
        // which may soon be covered by a kept frame.
        f.c.setBackColorUnpainted(f.v.ColorSpectruBack);
        f.c.CurrentX = 0;
        f.c.CurrentY = 0;
    }
    // Slot 0 holds no line, so an array of one entry counts as empty.
    if (values.size() <= 1)
        return false;
    // The size of the defect labels follows the picture: 9000 by 4000 gives 6000 / 900, about 6.7,
    // and about 4 with the small font. LineDefectCursor later raises it to at least 6.
    double label = std::sqrt(std::max(0.0, f.W * f.H)) / 900.0;
    if (f.set.SmallFaultFont)
        label *= 0.6;
    f.g().LabelFontSize = float(label);
    f.c.ForeColor = f.v.ColorSpectruLine;
    f.c.setFontBold(false);
    f.c.setFontSize(fontSize);
    return true;
}

// Steps 7 and 8: margins from the present font, plot size and scales.
bool SetScales(Frame &f, double bottomLines, float span, float fullScale)
{
    SpectrumPlotGeometry &g = f.g();
    // The margins are measured in the font that BeginFrame set. Changing the font between the two
    // calls would shift the whole plot, and with it the places the window gets back.
    const double tw = f.c.TextWidth(QStringLiteral("0"));
    const double th = f.c.TextHeight(QStringLiteral("0"));
    g.MarginLeft = float(7 * tw);
    g.MarginRight = float(4 * tw);
    // A copy gets five text lines at the top instead of two, because CopyTitle prints the path and
    // the comment there.
    g.MarginTop = float((f.screen() ? 2 : 5) * th);
    g.MarginBottom = float(bottomLines * th);
    g.ScaleWidth = f.W;
    g.ScaleHeight = f.H;
    g.OuterWidth = f.W;
    g.OuterHeight = f.H;
    g.PlotWidth = Nearest(f.W - g.MarginLeft - g.MarginRight);
    g.PlotHeight = Nearest(f.H - g.MarginTop - g.MarginBottom);
    // Stops here when the canvas is too small to leave room between the margins; the divisions
    // below need a width and height above 0.
    if (g.PlotWidth <= 0 || g.PlotHeight <= 0)
        return false;
    // The horizontal scale: 1000 Hz over a plot 8000 wide gives 0.125 Hz per canvas unit. For the
    // time signal the same field holds seconds per unit.
    g.HzPerX = span / float(g.PlotWidth);
    // A full scale that is NaN, infinite, zero or negative gives 0, the mark by which the other
    // steps know not to divide.
    g.UnitsPerY = std::isfinite(fullScale) && fullScale > 0 ? fullScale / float(g.PlotHeight) : 0.0f;
    return true;
}

void ControlPlaces(Frame &f)
{
    // Three strips, 100 units thick, along the top, left and right edges of the plot area. They
    // are handed back in the result and nothing is drawn for them.
    const SpectrumPlotGeometry &g = f.g();
    f.r.RangeHandle = QRectF(g.MarginLeft, g.MarginTop, g.PlotWidth, 100);
    f.r.StartHandle = QRectF(g.MarginLeft, g.MarginTop, 100, g.PlotHeight);
    f.r.EndHandle = QRectF(f.W - g.MarginRight - 100, g.MarginTop, 100, g.PlotHeight);
}

// Step 13: the margins and the line along the top of the plot area.
void PaintMargins(Frame &f)
{
    const SpectrumPlotGeometry &g = f.g();
    PlotCanvas &c = f.c;
    const quint32 back = f.v.ColorAxisBack;
    // Set before the return below, since later texts count on this colour even when a kept frame
    // replaces the painting.
    c.ForeColor = f.v.ColorAxisFont;
    if (!f.drawLayer)
        return;
    // The band and the user marks are already drawn at this point and may run past the plot area;
    // the filled margins cover what sticks out. Painting the margins earlier would leave those
    // ends visible.
    c.Line(0, 0, g.MarginLeft, f.H, back, PlotCanvas::BoxFilled);
    c.Line(0, 0, f.W, g.MarginTop, back, PlotCanvas::BoxFilled);
    c.Line(f.right(), 0, f.W, f.H, back, PlotCanvas::BoxFilled);
    c.Line(0, f.bottom(), f.W, f.H, back, PlotCanvas::BoxFilled);
    c.Line(g.MarginLeft, g.MarginTop, f.right(), g.MarginTop, f.v.ColorAxisFont);
}

QString ScaleText(bool fixed, bool trailingBlank)
{
    QString t = fixed ? QStringLiteral(" [Fixed]") : QStringLiteral(" [Auto]");
    if (trailingBlank)
        t += QLatin1Char(' ');
    return t;
}

// The header row: every text at MarginTop - its height; the places taken so far.
struct Header
{
    Frame &f;
    std::vector<QRectF> taken{};
    bool draw = true; // false: the places are taken, the texts stand in a kept frame
    QRectF print(const QString &t, double x)
    {
        const double w = f.c.TextWidth(t), h = f.c.TextHeight(t);
        const double top = f.g().MarginTop - h;
        if (draw) {
            f.c.CurrentX = x;
            f.c.CurrentY = top;
            f.c.Print(t, false);
        }
        // Noted even when nothing is drawn, so that freeX finds the same gaps in a dry pass as in
        // a real one.
        taken.emplace_back(x, top, w, h);
        return taken.back();
    }
    QRectF printEnding(const QString &t, double end) { return print(t, end - f.c.TextWidth(t)); }
    // Where a text `width` wide stands centred at `centre` without running
    // into a text already printed: there, or centred in the widest free stretch
    // of [from, to] that holds it; none when no stretch does.
    std::optional<double> freeX(double width, double centre, double from, double to) const
    {
        // Texts that just touch do not count as overlapping.
        const auto clear = [&](double x) {
            for (const QRectF &r : taken)
                if (x < r.right() && r.left() < x + width)
                    return false;
            return true;
        };
        const double wanted = centre - width / 2;
        if (clear(wanted))
            return wanted;
        std::vector<std::pair<double, double>> edges;
        for (const QRectF &r : taken)
            edges.emplace_back(r.left(), r.right());
        std::sort(edges.begin(), edges.end());
        // Goes through the gaps between the sorted texts and keeps the widest that is wide enough.
        // Example: from 0 to 100, taken 0 to 45 and 80 to 100, width 20, centre 50. The wanted
        // place at 40 collides, the gap from 45 to 80 is 35 wide, and the text goes to (45 + 80 -
        // 20) / 2 = 52.5.
        double best = -1, start = from;
        std::optional<double> bestX;
        // Runs one step past the last text, for the stretch between it and the right end.
        for (size_t i = 0; i <= edges.size(); ++i) {
            const double end = i < edges.size() ? std::min(to, edges[i].first) : to;
            if (end - start >= width && end - start > best) {
                best = end - start;
                bestX = (start + end - width) / 2;
            }
            if (i < edges.size())
                start = std::max(start, edges[i].second);
        }
        return bestX;
    }
};

// Items 2 to 4 of the header: date, overall text and bearing condition. The
// date stands in the middle of the plot, or in the middle of the room left
// between the texts beside it when the plot is too narrow for that.
void HeaderTail(Frame &f, Header &h, const QString &overall, bool unitOnRight, QRectF *dateOut = nullptr)
{
    const SpectrumPlotGeometry &g = f.g();
    const QString &date = f.date();
    // Printed before the date, because freeX can avoid only texts whose places are already noted.
    const QRectF o = unitOnRight ? h.print(overall, g.MarginLeft) : h.printEnding(overall, g.MarginLeft + g.PlotWidth);
    // With a blank's room on either side when there is that much; the day
    // alone when the time does not fit too; nothing when not even the day does.
    const double centre = g.MarginLeft + g.PlotWidth * 0.5;
    const double from = g.MarginLeft, to = g.MarginLeft + g.PlotWidth, blank = f.c.TextWidth(QStringLiteral(" "));
    QRectF dateRect;
    // Tries the full text first, then the part before the blank, such as "05-Mar-24".
    for (const QString &text : {date, date.section(QLatin1Char(' '), 0, 0)}) {
        const double width = f.c.TextWidth(text);
        std::optional<double> x = h.freeX(width + 2 * blank, centre, from, to);
        if (x)
            *x += blank;
        else
            x = h.freeX(width, centre, from, to);
        if (x) {
            dateRect = h.print(text, *x);
            break;
        }
    }
    f.r.DateLabel = dateRect;
    if (dateOut)
        *dateOut = dateRect;
    f.r.RMSLabel = o;
    // The separate test is needed for NaN, which is not below 0. A negative or non-finite value
    // means no condition is printed.
    if (f.rec.BC < 0 || !std::isfinite(f.rec.BC))
        return;
    const QString label = GetMessageText(QStringLiteral("BC"), 82);
    if (!unitOnRight) {
        const QString t = label + QStringLiteral(" = ") + FormatNumber(f.rec.BC, 2);
        // Leaves half the text's own width free before the overall text: with that text at 6000
        // and a width of 800, this one runs from 4800 to 5600. It is dropped when it would reach
        // the date.
        const double x = o.left() - 1.5 * f.c.TextWidth(t);
        if (x > dateRect.right())
            f.r.BCLabel = h.print(t, x);
    } else {
        const QString t = QStringLiteral("  ") + label + QStringLiteral(" = ") + FormatNumber(f.rec.BC, 2)
                          + QStringLiteral(" g");
        // Without a date dateRect is empty and lies at 0, so this test fails and the condition is
        // left out.
        if (o.right() + f.c.TextWidth(t) < dateRect.left())
            f.r.BCLabel = h.print(t, o.right());
    }
}

// One mark of an amplitude axis at y: the tick, the grid line when shown and the label.
void AmplitudeTick(Frame &f, double y, const QString &label)
{
    PlotCanvas &c = f.c;
    const SpectrumPlotGeometry &g = f.g();
    c.Line(g.MarginLeft, y, g.MarginLeft - 60, y, f.v.ColorAxisFont);
    if (f.v.ShowGrid) {
        c.DrawStyle = PlotCanvas::Dot;
        c.Line(g.MarginLeft, y, f.right(), y, f.v.ColorGrid);
        // Back to solid at once, as the next tick is drawn with whatever style is set.
        c.DrawStyle = PlotCanvas::Solid;
    }
    f.textAt(label, g.MarginLeft - c.TextWidth(label) - 120, y - c.TextHeight(label) / 2);
}

// Step 18: the amplitude axis, 0 to full scale in quarters.
void AmplitudeAxis(Frame &f, float fullScale)
{
    PlotCanvas &c = f.c;
    const SpectrumPlotGeometry &g = f.g();
    c.ForeColor = f.v.ColorAxisFont;
    // The colour is set before this return so that it is the same with and without a kept frame.
    if (!f.drawLayer)
        return;
    for (int k = 0; k <= 4; ++k) {
        const QString label = FormatValue(fullScale / 4 * float(k), fullScale);
        // The five marks stand at quarters of the plot height: with a full scale of 10 they are 0,
        // 2.5, 5, 7.5 and 10. Multiplying before dividing keeps the whole height exact for the
        // last mark.
        AmplitudeTick(f, Nearest(f.H - g.MarginBottom - double(k * g.PlotHeight) / 4), label);
    }
}

void TimeAmplitudeAxis(Frame &f, float fullScale)
{
    PlotCanvas &c = f.c;
    const SpectrumPlotGeometry &g = f.g();
    c.ForeColor = f.v.ColorAxisFont;
    // Zero lies in the middle. DrawTimeSignal gives SetScales twice the range, so half the plot
    // height stands for fullScale and each quarter of it is marked above and below.
    const double h = g.PlotHeight / 2.0;
    for (int k = 0; k <= 4; ++k) {
        const QString v = FormatValue(fullScale / 4 * float(k), fullScale);
        for (int side = 0; side < 2; ++side) {
            const QString label = side == 0 ? v : QLatin1Char('-') + v;
            AmplitudeTick(f, Nearest(f.H - g.MarginBottom - h + (side == 0 ? -1 : 1) * (h * k) / 4), label);
        }
    }
}

// Step 19: 21 ticks from start to end with their labels.
void HorizontalAxis(Frame &f, const std::function<QString(double)> &format)
{
    PlotCanvas &c = f.c;
    const SpectrumPlotGeometry &g = f.g();
    c.ForeColor = f.v.ColorAxisFont;
    if (!f.drawLayer)
        return;
    // The label at the end of the range serves as the measure for the others, with two blanks as
    // spacing.
    const QString widest = format(f.r.End) + QStringLiteral("  ");
    // With a plot 8000 wide the ticks are 400 apart: a measure of 350 fits in one row, one of 450
    // makes the labels alternate between two rows.
    const bool oneRow = (f.W - g.MarginLeft - g.MarginRight) / 20 > c.TextWidth(widest);
    // A label that would run into the one before it in its own row is left out,
    // as the trend plots leave out their crowded dates.
    double rowEnd[2] = {-1e9, -1e9};
    const double space = c.TextWidth(QStringLiteral(" "));
    for (int k = 0; k <= 20; ++k) {
        const double v = double(f.r.Start) + double(f.r.End - f.r.Start) / 20 * k;
        // Where HzPerX is 0 the ticks fall on the left margin instead of causing a division by 0.
        const double x = g.HzPerX != 0.0f ? Nearest((v - f.r.Start) / g.HzPerX + g.MarginLeft) : g.MarginLeft;
        c.Line(x, f.bottom(), x, f.bottom() + 60, f.v.ColorAxisFont);
        if (f.v.ShowGrid) {
            c.DrawStyle = PlotCanvas::Dot;
            c.Line(x, g.MarginTop, x, f.bottom(), f.v.ColorGrid);
            c.DrawStyle = PlotCanvas::Solid;
        }
        const QString label = format(v);
        double y = f.bottom() + 120;
        const int row = oneRow ? 0 : k % 2;
        if (!oneRow)
            y = f.bottom() + 60 + (k % 2 == 1 ? c.TextHeight(label) : 0.0);
        const double left = x - c.TextWidth(label) / 2;
        // Skips the label alone; the tick and the grid line are already drawn. rowEnd is not
        // moved, so the next label of the row is measured against the last one printed.
        if (left < rowEnd[row] + space)
            continue;
        f.textAt(label, left, y);
        rowEnd[row] = left + c.TextWidth(label);
    }
}

QString FrequencyLabel(const PlotSettings &set, double v)
{
    // Frequencies are held in Hz and multiplied by 60 for display per minute: 25 Hz reads as 1500.
    return set.InHz ? FormatNumber(v, 1) : FormatNumber(v * 60, 0, true);
}

// Step 16: the speed tool tip and the unit text at the end of the frequency axis.
void SpeedTipAndUnit(Frame &f)
{
    const SpectrumView &v = f.v;
    if (f.set.InHz)
        f.r.SpeedToolTip =
            v.SpeedCursorText + QStringLiteral(" = ") + FormatNumberNoLeadingZero(v.CursorShaftSpeed, 2) + f.set.HzText;
    else
        f.r.SpeedToolTip = v.SpeedCursorText + QStringLiteral(" = ")
                           + FormatNumber(double(v.CursorShaftSpeed) * 60, 1, true) + f.set.RpmText;
    // The tool tip above is part of the result and is made in either case; the unit text belongs
    // to the frame and is printed only while the frame is being drawn.
    const QString unit = QLatin1Char(' ') + (f.set.InHz ? f.set.HzText : f.set.RpmText);
    if (f.drawLayer)
        f.textAt(unit, f.g().MarginLeft + f.g().PlotWidth - f.c.TextWidth(unit), f.bottom() - f.c.TextHeight(unit));
}

// Step 21: the overall bar in the right margin.
void OverallBar(Frame &f, float overall)
{
    const SpectrumPlotGeometry &g = f.g();
    double v = g.UnitsPerY != 0.0f ? Nearest(Finite(overall / g.UnitsPerY)) : 0.0;
    // An overall value above full scale fills the bar and goes no further. With a plot 4000 high
    // and a scale of 10, a value of 4 gives 1600, while 12 gives 4800 and is cut to 4000.
    v = std::clamp(v, 0.0, double(g.PlotHeight));
    const double bar = f.c.TextWidth(QStringLiteral("00"));
    f.c.Line(f.right(), f.bottom() - v, f.right() + bar, f.bottom(), f.v.ColorOverall, PlotCanvas::BoxFilled);
    f.c.Line(f.right(), g.MarginTop, f.right() + bar, f.bottom(), f.v.ColorAxisFont, PlotCanvas::Box);
}

// The sign that more of the range can be shown (imgFreqRange): a pale box with
// a double arrow across it, at Left = ScaleWidth - 1.2 x its width, Top =
// ScaleHeight - its height, over everything drawn before it; nothing while the
// shown range ends at the plot's highest frequency (or time). On the screen and
// on a copy alike.
constexpr double RangeSignSize = 240; // twips: 16 pixels
constexpr quint32 RangeSignBack = 0xC0FFFF; // pale yellow
void RangeSign(Frame &f)
{
    // MoreRange must be settled before this call. The place is emptied first, so a plot without
    // the sign reports none.
    f.r.RangeSign = QRectF();
    if (!f.r.MoreRange)
        return;
    PlotCanvas &c = f.c;
    const double w = RangeSignSize, h = RangeSignSize;
    const double left = f.W - 1.2 * w, top = f.H - h;
    f.r.RangeSign = QRectF(left, top, w, h);
    // The pen and fill settings are put back at the end, so the sign leaves no trace in later
    // drawing.
    const int width = c.DrawWidth, style = c.DrawStyle, fill = c.FillStyle;
    const quint32 fillColour = c.FillColor;
    c.DrawWidth = 1;
    c.DrawStyle = PlotCanvas::Solid;
    c.FillStyle = PlotCanvas::FillSolid;
    c.FillColor = RangeSignBack;
    c.Line(left, top, left + w - 15, top + h - 15, RangeSignBack, PlotCanvas::BoxFilled);
    c.FillStyle = PlotCanvas::FillTransparent;
    c.Line(left, top, left + w - 15, top + h - 15, 0x000000, PlotCanvas::Box);
    // The arrow's shaft and its two heads, pixel by pixel.
    const double mid = top + 7 * 15, x0 = left + 3 * 15, x1 = left + w - 4 * 15;
    c.Line(x0, mid, x1 + 15, mid, 0x000000);
    for (int i = 1; i <= 3; ++i) {
        c.Line(x0 + i * 15, mid - i * 15, x0 + i * 15, mid + i * 15 + 15, 0x000000);
        c.Line(x1 - i * 15, mid - i * 15, x1 - i * 15, mid + i * 15 + 15, 0x000000);
    }
    c.DrawWidth = width;
    c.DrawStyle = style;
    c.FillStyle = fill;
    c.FillColor = fillColour;
}

// Step 22.2: the copy's title and comment above the plot.
void CopyTitle(Frame &f, const QString &comment)
{
    PlotCanvas &c = f.c;
    c.ForeColor = f.v.ColorAxisFont;
    // The font stays at 10 afterwards. OverallBar, which measures its width in the present font,
    // therefore has to run before this, and the defect cursor sets its own size.
    c.setFontSize(10);
    const QChar sep = QLatin1Char('\\');
    const QString title = f.rec.PlantName + sep + f.rec.MachineName + sep + f.rec.PointName + sep + f.rec.DirectionName;
    f.textAt(title, f.g().MarginLeft, 0.3 * c.TextHeight(title));
    c.ForeColor = f.v.ColorOverall;
    f.textAt(comment, f.g().MarginLeft, 1.3 * c.TextHeight(title));
}

// A stored-line curve from (x0, y0): one vertex per line from start + spacing
// on, until the right edge or the first line at or beyond the end.
int LineCurve(Frame &f, const CurveSource &curve, double x0, double y0, quint32 colour)
{
    PlotCanvas &c = f.c;
    const SpectrumPlotGeometry &g = f.g();
    c.DrawWidth = std::max(1, f.v.SpectruDrawWidth);
    c.ForeColor = colour;
    // Written as a negated comparison so that a NaN spacing is refused as well. A spacing of 0
    // would keep the loop below from advancing.
    if (!curve.Lines || !(curve.Spacing > 0) || g.HzPerX == 0.0f)
        return 0;
    // First the vertices' frequencies, stored values and x, then their
    // values in the curve's unit all together (the unit's formula chosen
    // once), then their y.
    const double rightEdge = f.right();
    const SpectrumLineArray &lines = *curve.Lines;
    const double size = double(lines.size());
    const float start = f.r.Start, end = f.r.End, spacing = curve.Spacing, hzPerX = g.HzPerX;
    // Just an estimate for reserving memory: 500 Hz at 1.25 Hz per line gives 402. It is capped by
    // the number of stored entries, since the loop cannot produce more vertices from a valid
    // range.
    const double expected = double(end - start) / double(spacing) + 2;
    const size_t room = expected > 0 && expected < size ? size_t(expected) : size_t(size);
    std::vector<float> frequencies, amplitudes;
    std::vector<double> xs;
    frequencies.reserve(room);
    amplitudes.reserve(room);
    xs.reserve(room);
    float fr = start;
    for (;;) {
        // The first vertex lies one spacing after the start; the pen itself begins at the origin
        // of the axes.
        fr += spacing;
        const double id = WholeNearby(double(fr / spacing));
        if (!(id >= 0) || id >= size)
            break; // the curve ends with the stored lines
        const double x = Nearest((fr - start) / hzPerX + x0);
        frequencies.push_back(fr);
        amplitudes.push_back(lines[size_t(id)]);
        xs.push_back(x);
        // Tested after the vertex is stored, so the curve includes the first point at or beyond
        // the edge and does not stop short of it.
        if (!(rightEdge > x && fr < end))
            break;
    }
    const size_t n = xs.size();
    // The conversion gets the frequency of each value and writes its results over its input. It
    // has to come before the y values are worked out, since the scale is in the shown unit.
    if (curve.Convert)
        ConvertLineAmplitudesAt(amplitudes.data(), frequencies.data(), qsizetype(n), curve.Unit, curve.Detection,
                                curve.Sensitivity, amplitudes.data());
    CurvePen pen(c, x0, y0);
    pen.reserve(n);
    const float unitsPerY = g.UnitsPerY;
    const double marginTop = g.MarginTop, top = Nearest(g.MarginTop);
    for (size_t i = 0; i < n; ++i) {
        double y = Nearest(unitsPerY != 0.0f ? y0 - Finite(amplitudes[i]) / unitsPerY : y0);
        // An amplitude above full scale is cut at the top edge, so the curve does not run into the
        // header.
        if (marginTop > y)
            y = top;
        pen.to(xs[i], y);
    }
    return pen.finish();
}

// The baseline's own axes from its shifted origin, then its curve.
int BaselineCurve(Frame &f, const CurveSource &curve)
{
    const SpectrumPlotGeometry &g = f.g();
    const double x0 = g.MarginLeft, y0 = f.bottom();
    // The origin is moved right and up by the view's offsets, which makes the baseline appear to
    // stand behind the main curve. The third line joins the two origins.
    const double xb = x0 + f.v.BaselineOffsetX, yb = y0 - f.v.BaselineOffsetY;
    f.c.DrawWidth = 1;
    f.c.Line(xb, yb, xb, g.MarginTop, f.v.ColorAxisFont);
    f.c.Line(xb, yb, f.right(), yb, f.v.ColorAxisFont);
    f.c.Line(xb, yb, x0, y0, f.v.ColorAxisFont);
    return LineCurve(f, curve, xb, yb, f.v.ColorBaseLine);
}

int MainCurve(Frame &f, const CurveSource &curve)
{
    const SpectrumPlotGeometry &g = f.g();
    f.c.DrawWidth = 1;
    f.c.Line(g.MarginLeft, f.bottom(), g.MarginLeft, g.MarginTop, f.v.ColorAxisFont);
    f.c.Line(g.MarginLeft, f.bottom(), f.right(), f.bottom(), f.v.ColorAxisFont);
    return LineCurve(f, curve, g.MarginLeft, f.bottom(), f.v.ColorSpectruLine);
}

// --- user marks -------------------------------------------------------------

void DrawUserMarks(Frame &f, const QString &marks, const QString &prefix)
{
    PlotCanvas &c = f.c;
    const bool time = f.kind == SpectrumPlotKind::TimeSignal;
    // A copy may have another size than the window. The marks are then mapped with the window's
    // measures, as long as these are given.
    const double screenW = f.set.ScreenSize.isEmpty() ? f.W : f.set.ScreenSize.width();
    const double screenH = f.set.ScreenSize.isEmpty() ? f.H : f.set.ScreenSize.height();
    const CurveSource curve =
        f.kind == SpectrumPlotKind::Envelope ? EnvelopeCurve(f.v, f.rec) : SpectrumCurve(f.v, f.rec);
    const CurveSource samples = TimeSignalCurve(f.rec);
    // User marks keep their places on the window's own picture.
    PlotAxes onScreen = f.axes();
    onScreen.ScaleWidth = screenW;
    onScreen.ScaleHeight = screenH;
    auto mapX = [&](double v) { return MapX(onScreen, v); };
    auto mapY = [&](double v) -> double {
        // On a spectrum or envelope the mark's foot follows the curve; on a time signal it stands
        // on the sample nearest to that time.
        if (!time)
            return MapCurveY(onScreen, curve, v, true, f.set.MainCursorMode);
        return MapTimeAmplitudeY(onScreen, float(Finite(samples.nearestValue(float(v)))));
    };
    const QString unitText = f.set.InHz ? f.set.HzText : f.set.RpmText;
    auto freqText = [&](double v) {
        return f.set.InHz ? FormatNumber(v, 3) + QLatin1Char(' ') + unitText
                          : FormatNumber(v * 60, 2) + QLatin1Char(' ') + unitText;
    };

    for (const UserMark &m : ParseUserMarks(marks, prefix)) {
        if (!m.Drawable())
            continue;
        const int n = m.Line;
        const QString &line = m.Tag;
        const float start = m.Start, end = m.End;
        // The height is stored as a share of the picture: 0.25 on a canvas 6000 high puts the mark
        // at y 1500.
        const double height = m.Height * f.H;
        const QString &label = m.Text;
        double x1 = Nearest(mapX(start)), y1 = Nearest(mapY(start));
        double x2 = mapX(end), y2 = mapY(end);
        // A mark drawn from right to left is turned round, so that x1 is the left end in
        // everything below.
        if (x2 < x1) {
            x1 = Nearest(mapX(end));
            y1 = Nearest(mapY(end));
            x2 = mapX(start);
            y2 = mapY(start);
        }
        // A mark of no width is drawn where it lies inside the shown range; a
        // mark wholly beside the range has no width left on the plot.
        const bool point = start == end && start >= f.r.Start && start <= f.r.End;
        if (x2 != x1 || point) {
            QString first, second, third = label;
            if (!time) {
                first = freqText(start);
                second = freqText(double(end) - double(start));
            } else {
                // On a time signal the two ends enclose one period: 0.04 s gives 25 Hz. Ends at
                // the same time give 0 instead of a division by 0.
                const double span = std::fabs(double(end) - double(start));
                const float fr = span != 0 ? float(1.0 / span) : 0.0f;
                const float range = f.r.End - f.r.Start;
                first = FormatValueByRange(f.set.InHz ? 1 : 0, fr, range != 0.0f ? 1.0f / range : 0.0f)
                        + QLatin1Char(' ') + unitText;
                second = FormatNumber(span, 5) + QStringLiteral(" sec.");
                // A mark without a text of its own is named from the defect table. The text for no
                // match and the line breaks are removed, so an unknown frequency leaves this empty
                // and the layout with two texts is used.
                if (third.isEmpty()) {
                    third = IdentifyFrequency(fr, f.set.FrequencyGap, CrLf, f.table());
                    third.remove(UnidentifiedText);
                    third.remove(QLatin1Char('\r'));
                    third.remove(QLatin1Char('\n'));
                }
            }
            const double w = std::max({c.TextWidth(second), c.TextWidth(first), c.TextWidth(third)});
            // The room on either side of the texts. From 1000 to 3000 with texts 800 wide it is
            // 600, so lines run from 1000 to 1600 and from 2400 to 3000. With texts 2600 wide it
            // is -300 and the texts are wider than the mark.
            const double gap = (x2 - x1) / 2 - w / 2;
            const double th = c.TextHeight(QStringLiteral("0"));
            const double H = height;
            const quint32 lineColour = f.v.ColorBearing;
            if (gap > 0) {
                c.Line(x1, H, x1 + gap, H, lineColour);
                c.Line(x2, H, x2 - gap, H, lineColour);
                // Each upright runs from the curve to 120 units beyond the mark's height, upwards
                // or downwards depending on which side the curve lies.
                c.Line(x1, y1, x1, H > y1 ? H + 120 : H - 120, lineColour);
                c.Line(x2, y2, x2, H > y2 ? H + 120 : H - 120, lineColour);
            } else {
                // The texts do not fit between the ends, so the uprights are shortened by two text
                // heights towards the curve, and short strokes lead outwards from them to the
                // edges of the texts.
                const double e1 = H > y1 ? H + 120 - 2 * th : H - 120 + 2 * th;
                const double e2 = H > y2 ? H + 120 - 2 * th : H - 120 + 2 * th;
                c.Line(x1, y1, x1, e1, lineColour);
                c.Line(x2, y2, x2, e2, lineColour);
                c.Line(x1 + gap, e1, x1, e1, lineColour);
                c.Line(x2 - gap, e2, x2, e2, lineColour);
            }
            // Taken before the texts move the position; it becomes the corner of the rectangle
            // reported for this mark.
            const double X0 = c.CurrentX, Y0 = c.CurrentY;
            c.ForeColor = f.v.ColorAxisFont;
            auto centred = [&](const QString &t, double y) {
                f.textAt(t, x1 + (x2 - x1) / 2 - c.TextWidth(t) / 2, y);
            };
            QString last;
            if (third.isEmpty()) {
                centred(first, H - c.TextHeight(first));
                centred(second, H);
                last = second;
            } else {
                centred(first, H - 1.5 * c.TextHeight(first));
                centred(second, H - 0.5 * c.TextHeight(second));
                centred(third, H + 0.5 * c.TextHeight(third));
                last = third;
            }
            // Rectangles are reported for the screen only; a copy returns none.
            if (f.screen())
                f.r.MarkLabels.push_back({n, line, QRectF(X0, Y0, c.TextWidth(last), 2 * c.TextHeight(last))});
        }
    }
}

// --- defect-frequency marks ---------------------------------------------------

void LineDefectCursor(Frame &f, const CurveSource &curve, const DefectMark &m)
{
    PlotCanvas &c = f.c;
    const SpectrumPlotGeometry &g = f.g();
    c.ForeColor = f.v.ColorBearing;
    c.setFontSize(std::max(6.0, double(g.LabelFontSize)));
    const double x = f.x(m.Frequency);
    const double y = MapCurveY(f.axes(), curve, m.Frequency, true, f.set.MainCursorMode);
    // The turned label takes up its width in height. With a margin of 400 and a label 600 wide the
    // line ends at 1000 and the label fills the stretch from there up to the margin.
    const double top = g.MarginTop + c.TextWidth(m.Label);
    const int width = c.DrawWidth;
    c.DrawStyle = m.DrawStyle;
    c.DrawWidth = std::max(1, f.set.MainCursorWidth);
    c.Line(x, y, x, top);
    c.DrawWidth = 1;
    // The label runs upwards from `top`, centred on the line.
    c.CurrentX = x - c.TextHeight(m.Label) / 2;
    c.CurrentY = top;
    Rotator label;
    label.Device(&c);
    label.Angle(90);
    label.Label(m.Label);
    c.DrawWidth = width;
    c.DrawStyle = PlotCanvas::Solid;
}

void PutDefectCursor(Frame &f)
{
    const SpectrumView &v = f.v;
    const SpectrumRecord &rec = f.rec;
    if (v.DefectCursorType.isEmpty())
        return;
    const bool envelope = f.kind == SpectrumPlotKind::Envelope;
    const SpectrumLineArray &lines = envelope ? rec.EnvelopeLines : rec.SpectrumLines;
    const float spacing = envelope ? rec.EnvelopeLineSpacing : rec.SpecLBanda;
    // For the envelope the unit and the detection are fixed, so choosing another unit for the
    // spectrum does not change this peak search.
    const qint32 unit = envelope ? UnitCode::MmPerS : v.TipUnit;
    const quint8 detection = envelope ? quint8(1) : v.TipAverage;
    const float gap = f.set.FrequencyGap;
    // Passed to BuildDefectMarks so that a calculated frequency can be matched with a peak of the
    // stored lines within FrequencyGap.
    auto snap = [&](float fr) { return FindPeakInTolerance(lines, fr, spacing, unit, detection, gap); };
    const CurveSource curve = envelope ? EnvelopeCurve(v, rec) : SpectrumCurve(v, rec);
    for (const DefectMark &m : BuildDefectMarks(f.table(), v.DefectCursorType, f.r.Start, f.r.End, f.set.Counts,
                                                snap))
        LineDefectCursor(f, curve, m);
}

// The end of a spectrum or envelope: the baseline (when loaded) and the main curve, the overall
// bar, the title on a copy and the defect cursor.
PlotResult FinishCurves(Frame &f, bool baselineLoaded, const CurveSource &baseline, const CurveSource &main,
                        float overall, const QString &comment)
{
    // The axes before this may have left another pen. The order below matters too: the baseline
    // comes first so that the main curve lies over it, the bar is measured before CopyTitle
    // changes the font, and the range sign comes last, on top of the rest.
    f.c.DrawStyle = PlotCanvas::Solid;
    f.c.DrawWidth = std::max(1, f.v.SpectruDrawWidth);
    if (baselineLoaded)
        f.r.CurvePoints += BaselineCurve(f, baseline);
    f.r.CurvePoints += MainCurve(f, main);
    OverallBar(f, overall);
    if (!f.screen())
        CopyTitle(f, comment);
    PutDefectCursor(f);
    RangeSign(f);
    return Finished(f);
}

// --- the three plots -------------------------------------------------------------

void NarrowBand(Frame &f)
{
    const SpectrumView &v = f.v;
    const SpectrumPlotGeometry &g = f.g();
    PlotCanvas &c = f.c;
    if (g.HzPerX == 0.0f)
        return;
    double xl = Nearest((v.BandFreq - v.BandGap - f.r.Start) / g.HzPerX + g.MarginLeft);
    // The left end is held at the axis. The right end may pass the plot area, where PaintMargins
    // covers it later.
    if (g.MarginLeft > xl)
        xl = Nearest(g.MarginLeft);
    const double xr = (v.BandFreq + v.BandGap - f.r.Start) / g.HzPerX + g.MarginLeft;
    c.DrawStyle = PlotCanvas::Solid;
    float w = v.AlarmW, d = v.AlarmD;
    // With no second level the first one is used for both, and the yellow part has no height.
    if (d == 0.0f)
        d = w;
    const double yB = f.bottom();
    // Without levels, or when they belong to another unit or detection than the one shown, they
    // cannot be placed on this scale; the band is then a single colour.
    if ((w == 0.0f && d == 0.0f) || v.StringUnitBand != v.Unit + QLatin1Char(' ') + v.DetectionTextShown) {
        if (f.drawLayer)
            c.Line(xl, g.MarginTop, xr, yB, BandColour, PlotCanvas::BoxFilled);
    } else {
        // Keeps the levels in order and within full scale, so the three boxes do not overlap or
        // leave the plot: 4.5 and 12 on a scale of 10 become 4.5 and 10, and no red part remains.
        if (d < w)
            w = d;
        if (d > v.SpectruRange)
            d = v.SpectruRange;
        if (w > v.SpectruRange)
            w = v.SpectruRange;
        const double yW = f.yOf(w), yD = f.yOf(d);
        if (f.drawLayer) {
            c.Line(xl, yW, xr, yB, BandGreen, PlotCanvas::BoxFilled);
            c.Line(xl, yD, xr, yW, BandYellow, PlotCanvas::BoxFilled);
            c.Line(xl, g.MarginTop, xr, yD, BandRed, PlotCanvas::BoxFilled);
        }
    }
    // Reported even when a kept frame replaces the painting, so the result does not depend on
    // whether the frame was reused.
    f.r.AlarmW = w;
    f.r.AlarmD = d;
}

// The image a screen canvas paints on, when it paints on the whole of it in
// its own pixels with the plain pen mode; null otherwise (a page, a part of a
// picture, a scaled target), where no frame is kept.
QImage *WholeImageOf(PlotCanvas &c)
{
    const QPainter *p = c.painterState();
    if (p == nullptr || !c.isActive() || c.DrawMode != PlotCanvas::CopyPen || p->device() == nullptr
        || p->device()->devType() != QInternal::Image || !p->worldTransform().isIdentity())
        return nullptr;
    // The cast is valid because the device type was checked to be an image above.
    auto *image = static_cast<QImage *>(p->device());
    // The rounded sizes must match and the canvas size must be whole: 800.4 rounds to 800 but
    // fails the exact comparison.
    if (image->width() != qRound(c.pixelWidth()) || image->height() != qRound(c.pixelHeight())
        || double(image->width()) != c.pixelWidth() || double(image->height()) != c.pixelHeight())
        return nullptr;
    return image;
}

bool HasUserMarksToDraw(const QString &marks, const QString &prefix)
{
    // User marks lie under the margins and are not part of the frame's key, so a spectrum with a
    // mark to draw is drawn in full without a kept frame.
    if (marks.isEmpty())
        return false;
    for (const UserMark &m : ParseUserMarks(marks, prefix))
        if (m.Drawable())
            return true;
    return false;
}

} // namespace

PlotResult DrawSpectrum(PlotCanvas &canvas, const SpectrumView &v, const SpectrumRecord &rec, quint8 mode,
                      const PlotSettings &set, SpectrumAxisLayer *layer)
{
    Frame f{canvas, v, rec, set, mode, SpectrumPlotKind::Spectrum, {}, 0, 0};
    OpenRange(f, v.FStart, v.FEnd, v.SpectrumSpan);
    // A kept frame copied over the whole picture leaves nothing of its clearing:
    // the picture is cleared once it is known that no kept frame will do, as
    // the first step would have (the position the steps between set is kept).
    const bool mayKeep = layer != nullptr && mode == PlotMode::Screen;
    auto clearLate = [&] {
        if (!mayKeep)
            return;
        const double x = canvas.CurrentX, y = canvas.CurrentY;
        canvas.Cls();
        canvas.CurrentX = x;
        canvas.CurrentY = y;
    };
    if (!BeginFrame(f, rec.SpectrumLines, 8, !mayKeep)) {
        clearLate();
        return ErrorExit(f, QString());
    }
    const auto range = LimitSpectrumRange(v.FStart, v.FEnd, rec.SpecLBanda, v.SpectrumSpan, rec.SpectrumIsPeakList);
    if (!TakeRange(f, range)) {
        clearLate();
        return ErrorExit(f, QStringLiteral("Division by zero"));
    }
    // The limits may come out differently from the asked span, so the value from OpenRange is
    // replaced.
    f.r.MaxFrequency = range->MaxFrequency;
    f.r.PeakPairShown = range->PeakPairShown;
    if (!SetScales(f, 3, f.r.End - f.r.Start, v.SpectruRange)) {
        clearLate();
        return ErrorExit(f, QStringLiteral("Division by zero"));
    }
    canvas.setFontSize(8);
    canvas.setFontBold(false);
    const SpectrumPlotGeometry &g = f.g();
    const QString unit = QLatin1Char(' ') + v.Unit + QLatin1Char(' ');
    const QString average = QLatin1Char(' ') + v.DetectionTextShown + QLatin1Char(' ');
    // The frame kept from the drawing before, when this one's is the same. Its
    // parts are drawn in their order; the record's header texts follow them
    // here (they stand in the top margin, apart from every part of the frame).
    QImage *target = layer != nullptr && mode == PlotMode::Screen && !HasUserMarksToDraw(rec.SpectrumMarks, QStringLiteral("SP"))
                         ? WholeImageOf(canvas)
                         : nullptr;
    // The header's unit, detection and scale texts, then the record's.
    auto printFixed = [&](Header &h) {
        // Runs once to measure and once for the real header, so both take the same places. With
        // the unit on the right the texts are set from the right end backwards: scale, detection,
        // unit.
        if (!set.UnitOnRight) {
            f.r.UnitLabel = h.print(unit, g.MarginLeft);
            f.r.AverageLabel = h.print(average, f.r.UnitLabel.right());
            h.print(ScaleText(v.SpectrumScaleFixed, true), f.r.AverageLabel.right());
        } else {
            const QRectF sc = h.printEnding(ScaleText(v.SpectrumScaleFixed, false), g.MarginLeft + g.PlotWidth);
            f.r.AverageLabel = h.printEnding(average, sc.left());
            f.r.UnitLabel = h.printEnding(unit, f.r.AverageLabel.left());
        }
    };
    const QString overall = v.OverallText + QStringLiteral(" = ") + FormatValueFine(v.RMS, v.SpectruRange)
                            + QLatin1Char(' ') + v.Unit + QLatin1Char(' ') + v.DetectionTextShown;
    if (target != nullptr) {
        // The record's texts drawn after the frame must stay clear of the
        // amplitude labels in the left margin (a bearing condition that finds
        // no date beside it may stand there): else no frame is kept.
        Header dry{f};
        dry.draw = false;
        printFixed(dry);
        // The texts up to here belong to the frame; only those of the record, added after them,
        // are checked against the left margin.
        const size_t fixed = dry.taken.size();
        HeaderTail(f, dry, overall, set.UnitOnRight);
        for (size_t i = fixed; i < dry.taken.size(); ++i)
            if (dry.taken[i].left() < g.MarginLeft - 60)
                target = nullptr;
    }
    SpectrumAxisKey key;
    const QImage *kept = nullptr;
    if (target != nullptr) {
        // The key must name whatever the frame's picture depends on. A new setting that changes
        // the margins, band, axes or fixed header texts needs a field here, or an outdated picture
        // would be shown.
        key.PictureSize = target->size();
        key.Width = f.W;
        key.Height = f.H;
        key.FontName = canvas.FontName();
        key.Back = v.ColorSpectruBack;
        key.AxisBack = v.ColorAxisBack;
        key.AxisFont = v.ColorAxisFont;
        key.Grid = v.ColorGrid;
        key.Line = v.ColorSpectruLine;
        key.ShowGrid = v.ShowGrid;
        key.MarginLeft = g.MarginLeft;
        key.MarginRight = g.MarginRight;
        key.MarginTop = g.MarginTop;
        key.MarginBottom = g.MarginBottom;
        key.PlotWidth = g.PlotWidth;
        key.PlotHeight = g.PlotHeight;
        key.HzPerX = g.HzPerX;
        key.UnitsPerY = g.UnitsPerY;
        key.Start = f.r.Start;
        key.End = f.r.End;
        key.FullScale = v.SpectruRange;
        key.Band = v.BandVisible;
        // The drawing depends only on whether the two texts agree, so the key carries that answer
        // and not the text itself.
        key.BandInUnit = v.StringUnitBand == v.Unit + QLatin1Char(' ') + v.DetectionTextShown;
        key.BandFreq = v.BandFreq;
        key.BandGap = v.BandGap;
        key.AlarmW = v.AlarmW;
        key.AlarmD = v.AlarmD;
        key.Unit = unit;
        key.Average = average;
        key.Scale = ScaleText(v.SpectrumScaleFixed, !set.UnitOnRight);
        key.FrequencyUnit = set.InHz ? set.HzText : set.RpmText;
        key.UnitOnRight = set.UnitOnRight;
        key.InHz = set.InHz;
        key.PeakList = rec.SpectrumIsPeakList;
        if (rec.SpectrumIsPeakList)
            key.PeakListText = GetMessageText(QStringLiteral("10 lines spectrum"), 9394);
        kept = layer->Find(key);
        // With a kept frame the steps below still run, since they fill in the result, but leave
        // the painting out.
        f.drawLayer = kept == nullptr;
    }
    if (kept == nullptr)
        clearLate();
    DrawUserMarks(f, rec.SpectrumMarks, QStringLiteral("SP"));
    if (v.BandVisible)
        NarrowBand(f);
    ControlPlaces(f);
    PaintMargins(f);

    Header h{f};
    h.draw = f.drawLayer;
    printFixed(h);
    // When a frame is to be kept, the date and the overall value wait until the picture is stored;
    // otherwise they would turn up again under another record.
    if (target == nullptr)
        HeaderTail(f, h, overall, set.UnitOnRight);

    if (rec.SpectrumIsPeakList && f.drawLayer) {
        canvas.ForeColor = v.ColorSpectruLine;
        const QString t = GetMessageText(QStringLiteral("10 lines spectrum"), 9394);
        f.textAt(t, g.MarginLeft + g.PlotWidth - 1.05 * canvas.TextWidth(t), g.MarginTop);
        canvas.ForeColor = v.ColorAxisFont;
    }
    SpeedTipAndUnit(f);
    f.r.MoreRange = f.r.End < f.r.MaxFrequency;
    AmplitudeAxis(f, v.SpectruRange);
    HorizontalAxis(f, [&](double v) { return FrequencyLabel(set, v); });
    if (target != nullptr) {
        if (kept == nullptr) {
            // A copy of its own is needed because painting on the target goes on from here. At
            // this point it shows the frame without the record's texts or curves.
            layer->Keep(key, target->copy());
            ++layer->Draws;
        } else {
            // Replaces the whole picture, which is why nothing had to be cleared before.
            canvas.RestorePicture(*kept);
            ++layer->Reuses;
        }
        // From here on the steps paint again. The header still knows the places of the fixed
        // texts, so the date finds the same room as in the dry pass.
        f.drawLayer = true;
        h.draw = true;
        canvas.ForeColor = v.ColorAxisFont;
        HeaderTail(f, h, overall, set.UnitOnRight);
    }

    return FinishCurves(f, rec.BaselineLoaded, BaselineCurve(v, rec), SpectrumCurve(v, rec), v.RMS, rec.SpectrumComment);
}

PlotResult DrawEnvelope(PlotCanvas &canvas, const SpectrumView &v, const SpectrumRecord &rec, quint8 mode,
                      const PlotSettings &set)
{
    Frame f{canvas, v, rec, set, mode, SpectrumPlotKind::Envelope, {}, 0, 0};
    OpenRange(f, v.EnvelopeStart, v.EnvelopeEnd, v.EnvelopeSpan);
    if (!BeginFrame(f, rec.EnvelopeLines, 8))
        return ErrorExit(f, QString());
    // The order of the two conditions matters: SetScales reads the range that TakeRange has just
    // limited.
    if (!TakeRange(f, LimitEnvelopeRange(v.EnvelopeStart, v.EnvelopeEnd, rec.EnvelopeLineSpacing, v.EnvelopeSpan))
        || !SetScales(f, 3, f.r.End - f.r.Start, v.EnvelopeRange))
        return ErrorExit(f, QStringLiteral("Division by zero"));
    canvas.setFontSize(8);
    canvas.setFontBold(false);
    DrawUserMarks(f, rec.EnvelopeMarks, QStringLiteral("EN"));
    ControlPlaces(f);
    PaintMargins(f);

    Header h{f};
    const SpectrumPlotGeometry &g = f.g();
    const QString word = v.EnvelopeUnit == 1 ? QStringLiteral("dB") : QStringLiteral("gEN");
    const QString &date = f.date();
    // The date is printed later, so its centred place is worked out in advance; the filter text is
    // printed only if it stays clear of it.
    const double dateLeft = g.MarginLeft + g.PlotWidth * 0.5 - canvas.TextWidth(date) * 0.5;
    const double dateRight = dateLeft + canvas.TextWidth(date);
    const QString filterName = GetMessageText(QStringLiteral("BP filter"), 8049);
    if (!set.UnitOnRight) {
        f.r.UnitLabel = h.print(QLatin1Char(' ') + word + QLatin1Char(' '), g.MarginLeft);
        f.r.AverageLabel = h.print(QStringLiteral("  "), f.r.UnitLabel.right());
        const QRectF sc = h.print(ScaleText(v.EnvelopeScaleFixed, true), f.r.AverageLabel.right());
        const QString filter = QStringLiteral("  ") + filterName + QStringLiteral(" = ") + rec.BandPassText
                               + QStringLiteral("  ");
        if (sc.right() + canvas.TextWidth(filter) < dateLeft)
            h.print(filter, sc.right());
    } else {
        const QRectF sc = h.printEnding(ScaleText(v.EnvelopeScaleFixed, true), g.MarginLeft + g.PlotWidth);
        f.r.UnitLabel = h.printEnding(QStringLiteral("   ") + word + QStringLiteral("  "), sc.left());
        // There is no separate detection text here, so both labels report the same rectangle.
        f.r.AverageLabel = f.r.UnitLabel;
        const QString filter = filterName + QStringLiteral(" = ") + rec.BandPassText + QLatin1Char(' ');
        if (dateRight < f.r.UnitLabel.left() - canvas.TextWidth(filter))
            h.printEnding(filter, f.r.UnitLabel.left());
    }
    const QString overall = v.OverallText + QStringLiteral(" = ") + FormatValueFine(rec.EnvelopeOverall, v.EnvelopeRange)
                            + QLatin1Char(' ') + word;
    HeaderTail(f, h, overall, set.UnitOnRight);

    SpeedTipAndUnit(f);
    AmplitudeAxis(f, v.EnvelopeRange);
    HorizontalAxis(f, [&](double v) { return FrequencyLabel(set, v); });
    // Has to be set before FinishCurves, which draws the range sign from it.
    f.r.MoreRange = f.r.End < v.EnvelopeSpan;
    return FinishCurves(f, rec.EnvelopeBaselineLoaded, EnvelopeBaselineCurve(v, rec), EnvelopeCurve(v, rec), rec.EnvelopeOverall,
                        rec.EnvelopeComment);
}

PlotResult DrawTimeSignal(PlotCanvas &canvas, const SpectrumView &v, const SpectrumRecord &rec, quint8 mode,
                      const PlotSettings &set)
{
    Frame f{canvas, v, rec, set, mode, SpectrumPlotKind::TimeSignal, {}, 0, 0};
    OpenRange(f, v.TimeStart, v.TimeEnd, rec.TimeSpan);
    // Size 7 is the font in which the margins are measured; the texts drawn afterwards use 8.
    if (!BeginFrame(f, rec.TimeSamples, 7))
        return ErrorExit(f, QString());
    // Four text lines are left at the bottom, where the hint stands below the axis labels. The
    // scale covers twice the range because the signal swings both ways: a range of 5 over a height
    // of 4000 gives 0.0025 per unit.
    if (!TakeRange(f, LimitTimeRange(v.TimeStart, v.TimeEnd, rec.TimeStep, rec.TimeSpan))
        || !SetScales(f, 4, f.r.End - f.r.Start, 2 * v.TimeRange))
        return ErrorExit(f, QStringLiteral("Division by zero"));
    ControlPlaces(f);
    canvas.setFontSize(8);
    canvas.setFontBold(false);
    DrawUserMarks(f, rec.TimeMarks, QStringLiteral("TS"));
    PaintMargins(f);

    Header h{f};
    const SpectrumPlotGeometry &g = f.g();
    f.r.UnitLabel = h.print(QLatin1Char(' ') + rec.TimeUnitText + QLatin1Char(' '), g.MarginLeft);
    f.r.AverageLabel = h.print(QStringLiteral(" "), f.r.UnitLabel.right());
    h.print(ScaleText(v.TimeScaleFixed, true), f.r.AverageLabel.right());
    // The overall value takes its decimals from the spectrum's full scale.
    const QString overall = v.OverallText + QStringLiteral(" = ") + FormatValueFine(v.RMS, v.SpectruRange)
                            + QLatin1Char(' ');
    // The overall value stands at the right end here whatever the UnitOnRight setting says.
    HeaderTail(f, h, overall, false);

    const QString sec = QStringLiteral("sec. ");
    f.textAt(sec, g.MarginLeft + g.PlotWidth - canvas.TextWidth(sec), f.bottom() - canvas.TextHeight(sec));
    canvas.setFontSize(7);
    canvas.ForeColor = HintColour;
    const QString hint = GetMessageText(QStringLiteral("Double-click to begin marking"), 9161) + QStringLiteral(". ")
                         + GetMessageText(QStringLiteral("Click to finish"), 9162) + QLatin1Char('!');
    f.textAt(hint, f.W / 2 - canvas.TextWidth(hint) / 2, f.H - canvas.TextHeight(hint) - 10);
    canvas.ForeColor = v.ColorAxisFont;
    // Back to the size the axis labels are drawn in; the hint above used a smaller one.
    canvas.setFontSize(8);

    TimeAmplitudeAxis(f, v.TimeRange);
    HorizontalAxis(f, [](double v) { return FormatNumber(v, 4); });
    canvas.DrawStyle = PlotCanvas::Solid;
    // Settled before RangeSign at the end, which depends on it.
    f.r.MoreRange = f.r.End < rec.TimeSpan;
    canvas.DrawWidth = 1;
    const double mid = g.MarginTop + g.PlotHeight / 2.0;
    canvas.Line(g.MarginLeft, mid, f.right(), mid, v.ColorAxisFont);
    canvas.Line(g.MarginLeft, g.MarginTop, f.right(), f.bottom(), v.ColorAxisFont, PlotCanvas::Box);

    canvas.DrawWidth = std::max(1, v.SpectruDrawWidth);
    canvas.ForeColor = v.ColorSpectruLine;
    // A step of 0 or less would keep the loop below from advancing.
    if (rec.TimeStep > 0 && g.HzPerX != 0.0f) {
        const CurveSource samples = TimeSignalCurve(rec);
        auto point = [&](float t) {
            double y = mid;
            // Positive samples go up from the middle line: with the middle at 3000 and 0.0025 per
            // unit, a sample of -2 lies at 3800. Samples beyond the range are held at the edges of
            // the box.
            if (g.UnitsPerY != 0.0f)
                y -= Finite(samples.nearestValue(t)) / g.UnitsPerY;
            y = std::clamp(y, double(g.MarginTop), f.bottom());
            return QPointF(Nearest(f.x(t)), Nearest(y));
        };
        // Unlike the spectrum's curve, this one begins at the sample at the start of the range and
        // not at the corner of the axes.
        float t = f.r.Start;
        QPointF p = point(t);
        CurvePen pen(canvas, p.x(), p.y());
        const double rightEdge = f.right();
        for (;;) {
            t += rec.TimeStep;
            p = point(t);
            pen.to(p.x(), p.y());
            // Tested after the point is drawn, so the curve reaches the right edge or the end of
            // the range.
            if (p.x() >= rightEdge || t >= f.r.End)
                break;
        }
        f.r.CurvePoints = pen.finish();
    }
    if (!f.screen())
        CopyTitle(f, rec.SpectrumComment);
    RangeSign(f);
    return Finished(f);
}

PlotResult Desenare(PlotCanvas &canvas, const SpectrumView &view, const SpectrumRecord &record, quint8 mode,
                    const PlotSettings &settings, SpectrumAxisLayer *layer)
{
    switch (view.TypeGrafic) {
    case SpectrumPlotKind::Spectrum: return DrawSpectrum(canvas, view, record, mode, settings, layer);
    case SpectrumPlotKind::TimeSignal: return DrawTimeSignal(canvas, view, record, mode, settings);
    case SpectrumPlotKind::Envelope: return DrawEnvelope(canvas, view, record, mode, settings);
    // For an unknown kind the canvas is cleared in the view's colour and the result is returned as
    // constructed.
    default: {
        PlotResult r;
        canvas.setBackColor(view.ColorSpectruBack);
        canvas.Cls();
        return r;
    }
    }
}
