/*
 * Loads one stored time signal, turns it into a playable wave image and draws it with its scales.
 * LoadPlayerSignal fills a PlayerSignalRecord, and PlayerWaveImage and DrawGraphWaveform both work
 * from that record, relying on its sample count, peak and duration belonging together. A signal
 * whose PlaybackRate comes out as 0 is refused at loading. SelectionFrames and PlayProgressPercent
 * share one unit for the selection, thousandths of the whole signal.
 */
#include "spectrum/timesignalplayer.h"
#include "common/messages.h"

#include "common/formats.h"
#include "common/plotcanvas.h"
#include "database/hierarchyrecords.h"
#include "database/measurementcommon.h"
#include "database/spectrumoutputs.h"
#include "database/spectrumstore.h"
#include "spectrum/curvepen.h"
#include "spectrum/modsound.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

float TimeSignalDurationSeconds(float bandWidth, float fmax)
{
    // -1 marks a row without a length of its own. Every other value is handed back as it is, so
    // LoadPlayerSignal tests the result for being positive and finite.
    if (bandWidth != -1.0f)
        return bandWidth;
    if (fmax <= 200.0f)
        return 32.0f;
    if (fmax <= 3200.0f)
        return 2.0f;
    return 0.4f;
}

qint32 PlaybackRate(qint32 n, float durationMs)
{
    // The negated test also catches NaN, which would pass a plain `durationMs <= 0`.
    if (!(durationMs > 0))
        return 0;
    // 4096 samples in 2000 ms give 2048. 16 samples in 32000 ms give 0.5, which rounds to the even
    // 0 and so counts as no rate.
    const double rate = std::nearbyint(double(n) * 1000.0 / double(durationMs));
    // The range is tested before the cast, because converting a double that does not fit a qint32
    // is undefined.
    return rate > 0 && rate < 2147483647.0 ? qint32(rate) : 0;
}

bool LoadPlayerSignal(DbConnection &db, qint32 directionId, double measDate, PlayerSignalRecord &out,
                      QString *reason)
{
    const auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    // Filled step by step and moved into `out` only after the last check, so a failure halfway
    // cannot leave a half-filled record behind.
    PlayerSignalRecord s;
    DirectionPath path;
    // The names are optional: when the path cannot be read they stay empty and loading goes on.
    if (GetDirectionPath(db, directionId, path)) {
        s.PlantName = path.PlantName;
        s.MachineName = path.MachineName;
        s.PointName = path.PointName;
        s.DirectionName = path.DirectionName;
    }
    // Two layers to test: the outer one fails when the read itself failed, the inner one is empty
    // when the read worked but found no spectrum.
    const auto span = ReadSpectrumSpanByDate(db, directionId, measDate);
    if (!span)
        return fail(GetMessageText(QStringLiteral("The spectrum of the time signal could not be read: %1"), 14752)
                        .arg(DbErrorText(span.Error())));
    if (!*span)
        return fail(GetMessageText(QStringLiteral("There is no spectrum of this direction at this date."), 14753));
    StoredTimeSignal stored;
    if (!ReadTimeSignalByDate(db, directionId, measDate, 0.0f, stored))
        return fail(GetMessageText(QStringLiteral("The time signal of this measurement is missing or cannot be read whole."), 14754));
    if (stored.NoLines < 1)
        return fail(GetMessageText(QStringLiteral("The time signal holds no samples."), 14755));
    const float seconds = TimeSignalDurationSeconds(stored.BandWidth, **span);
    if (!(seconds > 0) || !std::isfinite(seconds))
        return fail(GetMessageText(QStringLiteral("The time signal has no length to play it at."), 14756));
    s.MeasDate = measDate;
    s.UnitCode = stored.UnitCode;
    s.N = stored.NoLines;
    s.Samples.assign(stored.Samples.begin(), stored.Samples.begin() + stored.NoLines);
    // From here the vector is one longer than N, so loops over the samples must end at N and not
    // at size().
    s.Samples.push_back(0.0f);
    s.Peak = 0;
    // std::max keeps its first argument when the second is NaN, so a NaN sample leaves the peak as
    // it was.
    for (qint32 i = 0; i < s.N; ++i)
        s.Peak = std::max(s.Peak, std::fabs(s.Samples[size_t(i)]));
    if (!(s.Peak > 0))
        return fail(GetMessageText(QStringLiteral("The time signal holds only zero samples."), 14757));
    s.DurationMs = seconds * 1000.0f;
    if (PlaybackRate(s.N, s.DurationMs) < 1)
        return fail(GetMessageText(QStringLiteral("The time signal is too long for its samples to be played."), 14758));
    out = std::move(s);
    return true;
}

QByteArray PlayerWaveImage(const PlayerSignalRecord &signal)
{
    QByteArray bytes;
    // The header goes in first, since the samples are appended behind it in the same array.
    BuildWaveHeader(bytes, PlaybackRate(signal.N, signal.DurationMs), 16, 0);
    AppendWaveSamples(signal.Samples, signal.Peak, bytes);
    return bytes;
}

FrameRange SelectionFrames(qint32 left, qint32 right, qint32 frames)
{
    FrameRange r;
    // Of 4096 frames, 333 thousandths are 1363.968, so frame 1364. Two selections that meet at one
    // thousandth get the same frame there, with no gap or overlap.
    r.Start = qint32(std::nearbyint(double(left) / 1000.0 * double(frames)));
    r.End = qint32(std::nearbyint(double(right) / 1000.0 * double(frames)));
    return r;
}

int PlayProgressPercent(qint32 elapsedMs, float durationMs, qint32 left, qint32 right)
{
    // The selection lasts durationMs * (right - left) / 1000, and that 1000 is moved into the
    // 100000 below. For 2000 ms and 250 to 750, `whole` is 1000000, so 250 ms elapsed give 25
    // percent. An empty or reversed selection counts as finished.
    const double whole = double(durationMs) * double(right - left);
    if (!(whole > 0))
        return 100;
    const double percent = 100000.0 * double(elapsedMs) / whole;
    return int(std::min(100.0, std::floor(percent)));
}

QString ProposedWaveFileName(double measDate)
{
    QLocale locale;
    // Without this the locale could put a thousands separator into the file name.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("TS_") + locale.toString(measDate, 'g', 15) + QStringLiteral(".wav");
}

float RoundUpToScale(float x)
{
    static constexpr std::array<float, 25> kLadder = {
        0.001f, 0.005f, 0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 15.0f,
        20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 5000.0f, 10000.0f, 50000.0f, 100000.0f, 500000.0f, 1000000.0f};
    // NaN also ends here, at the lowest step. A peak of 2.3 goes on to the loop, passes 2 and
    // returns 5.
    if (!(x > kLadder.front()))
        return kLadder.front();
    for (float step : kLadder) {
        if (step >= x)
            return step;
    }
    return 10000000.0f;
}

QString GetUnitString(quint8 unitCode)
{
    static const char *const kUnits[] = {"g", "mm/s", "m/s", "in/s", "um", "mm", "mils", "thou", "mV"};
    if (unitCode < 1 || unitCode > 9)
        return QString();
    return QString::fromLatin1(kUnits[unitCode - 1]);
}

namespace {

constexpr quint32 kGrey = 0xE0E0E0;

void SetPlotFont(PlotCanvas &c)
{
    c.setFontName(QStringLiteral("Tahoma"));
    c.setFontSize(8);
    c.setFontBold(false);
    c.setFontItalic(false);
    c.ForeColor = 0;
    c.DrawWidth = 1;
}

} // namespace

WaveformMargins WaveformMarginsOn(PlotCanvas &canvas, double scrollBarHeight)
{
    const QString zero = QStringLiteral("0");
    WaveformMargins m;
    // Text is measured in the canvas's current font, so the plot font must be set before this call
    // for the margins to fit the drawing.
    m.Left = float(canvas.TextWidth(QStringLiteral("000000")));
    m.Right = 240;
    m.Top = float(1.2 * canvas.TextHeight(zero));
    m.Bottom = float(2 * scrollBarHeight + 2 * canvas.TextHeight(zero));
    return m;
}

WaveformMargins DrawGraphWaveform(PlotCanvas &c, const PlayerSignalRecord &signal, double scrollBarHeight)
{
    const float a = RoundUpToScale(signal.Peak);
    c.Cls();
    SetPlotFont(c);
    const WaveformMargins m = WaveformMarginsOn(c, scrollBarHeight);
    const double w = c.ScaleWidth(), h = c.ScaleHeight();
    const double p = w - m.Left - m.Right;
    const double q = h - m.Top - m.Bottom;
    if (p <= 0 || q <= 0)
        return m;
    const double right = w - m.Right, bottom = h - m.Bottom;
    const double middle = m.Top + 0.5 * q;
    // The full height q stands for -a to +a. With a = 5 and q = 2000 a twip is 0.005 units, so a
    // sample of 2.5 lies 500 twips above the middle.
    const double unitsPerTwip = 2.0 * a / q;

    // Time scale in ms.
    for (int i = 0; i <= 4; ++i) {
        const double x = m.Left + i * p / 4;
        const double labelY = bottom + 120;
        const double ms = double(i) * double(signal.DurationMs) / 4.0;
        const QString text = FormatNumber(ms, i == 0 || i == 4 ? 0 : 1);
        c.Line(x, labelY, x, m.Top, kGrey);
        c.Line(x, labelY, x, labelY + 60, 0);
        c.Line(x, labelY, x, labelY - 60, 0);
        c.CurrentX = x - c.TextWidth(text) / 2;
        c.CurrentY = labelY;
        c.Print(text, false);
    }
    // Amplitude scale, symmetric about 0.
    for (int i = 0; i <= 5; ++i) {
        const float v = a * float(i) / 5.0f;
        for (float signedV : {v, -v}) {
            const double y = middle - double(signedV) / unitsPerTwip;
            const QString text = FormatValue(signedV, a) + QStringLiteral(" ");
            c.CurrentX = m.Left - c.TextWidth(text);
            c.CurrentY = y - c.TextHeight(text) / 2;
            c.Print(text, false);
            c.Line(m.Left - 30, y, m.Left + 30, y, 0);
            c.Line(m.Left, y, right, y, v != 0 ? kGrey : 0);
        }
    }
    // Unit and date above the plot.
    c.setFontBold(true);
    const QString unit = GetUnitString(signal.UnitCode);
    c.CurrentX = m.Left;
    c.CurrentY = m.Top - 1.1 * c.TextHeight(unit.isEmpty() ? QStringLiteral("0") : unit);
    if (!unit.isEmpty())
        c.Print(unit, false);
    const QDateTime when = SerialToDateTime(signal.MeasDate);
    const QString date = QLocale().toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" ") +
                         QLocale::c().toString(when.time(), QStringLiteral("hh:mm:ss"));
    c.CurrentX = right - c.TextWidth(date);
    c.CurrentY = m.Top - 1.1 * c.TextHeight(date);
    c.Print(date, false);
    c.setFontBold(false);

    // The zero line and the frame come after the grid, so the grey lines do not cover them.
    c.Line(m.Left, middle, right, middle, 0);
    c.Line(m.Left, m.Top, right, bottom, 0, PlotCanvas::Box);

    // Trace.
    const qint32 n = std::min<qint32>(signal.N, qint32(signal.Samples.size()));
    if (n < 1)
        return m;
    const double samplesPerTwip = double(n) / p;
    const auto point = [&](qint32 i, double &x, double &y) {
        // With 4096 samples over 8192 twips there are 0.5 samples per twip, so sample 100 lies 200
        // twips right of the margin.
        x = std::clamp(m.Left + double(i) / samplesPerTwip, double(m.Left), right);
        // A non-finite sample is drawn as 0, because std::clamp would let NaN through to the
        // canvas.
        const double s = std::isfinite(signal.Samples[size_t(i)]) ? double(signal.Samples[size_t(i)]) : 0.0;
        y = std::clamp(bottom - (double(a) + s) / unitsPerTwip, double(m.Top), bottom);
    };
    double x = 0, y = 0;
    point(0, x, y);
    c.ForeColor = 0;
    CurvePen pen(c, x, y);
    for (qint32 i = 1; i < n; ++i) {
        point(i, x, y);
        pen.to(x, y);
    }
    pen.finish();
    return m;
}
