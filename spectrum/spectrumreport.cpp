/*
 * Writes a spectrum window's results into a report document, either as a complete report or as one
 * entry appended to a document already open. Both paths take their values from SpectrumReportInput
 * and share the helpers for path, date, overall value, shaft speed and peak table, so a change to
 * a helper shows in both outputs. The complete report opens and closes the document itself; the
 * transfer entry does neither and relies on its caller for both. The entry first grades its three
 * values against their alarm levels, because its filter may reject it before anything is written.
 * Font and alignment are state held by the document, so they are set before the text they apply
 * to.
 */
#include "spectrum/spectrumreport.h"

#include "common/alarmlevels.h"
#include "common/formats.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/rtf.h"
#include "database/measurementcommon.h"
#include "database/trendseries.h"
#include "reports/reportdocument.h"
#include "spectrum/identify.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

const QString kFont = QStringLiteral("Tahoma");
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kHeaderShade(200, 200, 250);
constexpr int kAlignLeftPlain = 0;

QString Msg(const char *text, qint32 number)
{
    return GetMessageText(QString::fromLatin1(text), number);
}

// Colour falls back to black when omitted, which is what ends the blue of the title at the next
// call. Bold is not touched here, so callers switch it on and off themselves.
void Font(ReportDocument &doc, double points, int align, const QColor &colour = kBlack)
{
    doc.SetFontName(kFont);
    doc.SetFontSize(points);
    doc.SetTextAlign(align);
    doc.SetTextColor(colour);
}

QString PathText(const SpectrumReportInput &in)
{
    const QString sep = QStringLiteral("\\");
    return in.PlantName + sep + in.MachineName + sep + in.PointName + sep + in.DirectionName;
}

QString DateText(const SpectrumReportInput &in)
{
    const QDateTime d = SerialToDateTime(in.MeasDate);
    // The C locale keeps the month abbreviation in English whatever the user's locale is. Without
    // an AM/PM mark in the format, hh counts 0 to 23.
    return Msg("Collected", 10039) + QStringLiteral(" :") + QLocale::c().toString(d.date(), QStringLiteral("dd-MMM-yy")) +
           QStringLiteral(" ") + QLocale::c().toString(d.time(), QStringLiteral("hh:mm"));
}

QString FrequencyUnit(const SpectrumReportInput &in)
{
    // Reads the same InHz flag as FrequencyText, so number and unit agree; change the two
    // together.
    return in.InHz ? in.HzText : in.RpmText;
}

QString FrequencyText(const SpectrumReportInput &in, float hz)
{
    // A speed of 25 Hz is shown as 25 with two decimals in Hz, or as 25 x 60 = 1500 in cycles per
    // minute.
    return in.InHz ? FormatNumber(hz, 2) : FormatNumber(double(hz) * 60.0, 1, true);
}

QString OverallText(const SpectrumReportInput &in)
{
    // The overall value serves as its own format reference here, and PeakTable gets the same RMS
    // as reference for the spectrum peaks.
    return Msg("Total value", 446) + QStringLiteral(" = ") + FormatValueFine(in.RMS, in.RMS) + QStringLiteral(" ") +
           in.UnitText + QStringLiteral(" ") + in.DetectionText;
}

QString ShaftSpeedText(const SpectrumReportInput &in)
{
    return Msg("Shaft Speed", 10012) + QStringLiteral("=") + FrequencyText(in, in.CursorShaftSpeed) +
           QStringLiteral(" ") + FrequencyUnit(in);
}

QString EnvelopeUnitText(const SpectrumReportInput &in)
{
    return in.EnvelopeUnit == 1 ? QStringLiteral("dB") : QStringLiteral("gEN");
}

// Peak rows a list can give: never past its end, nor past the first entry
// that found no peak (the entries after it are not ordered).
qint32 RowsOf(const std::vector<float> &frequencies, const std::vector<float> &amplitudes, qint32 noRows)
{
    // Element 0 is unused, so two lists of 31 elements hold 30 peaks, and the shorter list
    // decides. Empty lists give -1, which the next line raises to 0 because std::clamp needs a
    // lower bound no greater than the upper one. Asking for 50 rows then gives 30, and a negative
    // request gives 0.
    const qint32 held = qint32(std::min(frequencies.size(), amplitudes.size())) - 1;
    const qint32 wanted = std::clamp(noRows, 0, std::max(held, 0));
    for (qint32 k = 1; k <= wanted; ++k) {
        // Both values must be zero to end the list; a zero amplitude at a real frequency still
        // counts as a row.
        if (frequencies[size_t(k)] == 0 && amplitudes[size_t(k)] == 0)
            return k - 1;
    }
    return wanted;
}

// The peak table (the same in both reports).
void PeakTable(ReportDocument &doc, const SpectrumReportInput &in, qint32 noRows, bool envelope, float reference)
{
    const std::vector<float> &f = envelope ? in.EnvelopePeakFrequencies : in.PeakFrequencies;
    const std::vector<float> &a = envelope ? in.EnvelopePeakAmplitudes : in.PeakAmplitudes;
    const qint32 rows = RowsOf(f, a, noRows);
    const double w = doc.PrintableWidth();
    const QString unit = FrequencyUnit(in);
    // Gap is the half width that PeakObservation hands to the identification, so the heading
    // states the tolerance used for the matches below it. A Gap of 0.125 Hz becomes 7.5 in cycles
    // per minute.
    const QString tolerance = QStringLiteral("+/-") +
                              (in.InHz ? FormatNumber(in.Gap, 2) : FormatNumber(double(in.Gap) * 60.0, 1, true)) +
                              QStringLiteral(" ") + unit;
    const QString amplitude =
        envelope ? EnvelopeUnitText(in) : in.UnitText + QStringLiteral(" ") + in.DetectionText;
    doc.SetTableStyle(7);
    doc.SetTableSwitches(true, true);
    doc.StartTable();
    // Widths and headings are both strings separated by "|", in the same column order. A new
    // column needs an entry in each, another cell in the loop below and shares that still add up
    // to 1.
    const QString columns = QStringList{QString::number(w * 0.1), QString::number(w * 0.2),
                                        QString::number(w * 0.2), QString::number(w * 0.5)}
                                .join(QLatin1Char('|'));
    const QString header = Msg("Nos", 325) + QStringLiteral("|") + Msg("Frequency", 374) + QStringLiteral(" (") +
                           unit + QStringLiteral(")|") + amplitude + QStringLiteral("|") + Msg("Observation", 326) +
                           QStringLiteral("(") + tolerance + QStringLiteral(")");
    doc.AddTable(columns, header, QString(), kHeaderShade);
    // The table is added without body text, so its row count is set before the cells are
    // addressed. With no peaks the loop does nothing and the heading row stands alone.
    doc.TableCell(TableCellSetting::BodyRows, rows);
    for (qint32 k = 1; k <= rows; ++k) {
        const QString cells[4] = {QString::number(k), FrequencyText(in, f[size_t(k)]),
                                  FormatValueFine(a[size_t(k)], reference), PeakObservation(f[size_t(k)], in)};
        for (int c = 0; c < 4; ++c) {
            doc.TableCell(TableCellSetting::Align, k, c + 1, c < 3 ? ReportAlign::RightToo : ReportAlign::Left);
            doc.TableCell(TableCellSetting::Text, k, c + 1, cells[c]);
        }
    }
    doc.TableCell(TableCellSetting::Style40, 0);
    doc.EndTable();
}

// The stored header with its paragraph indents at 0; false when its text is blank.
bool PrintHeader(ReportDocument &doc, const QByteArray &rtf)
{
    // False tells the caller to print its own title instead, both for a missing header and for one
    // holding nothing but white space.
    if (rtf.isEmpty())
        return false;
    QTextDocument header;
    ReadRtf(header, rtf);
    if (header.toPlainText().trimmed().isEmpty())
        return false;
    QTextCursor c(&header);
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setLeftMargin(0);
    f.setRightMargin(0);
    // Merging changes just the two margins set in the format and leaves other paragraph
    // properties, such as alignment, as the stored header has them. It acts on the selection,
    // hence the select call before it.
    c.mergeBlockFormat(f);
    doc.RichText(header);
    return true;
}

void Picture(ReportDocument &doc, const SpectrumReportInput &in, quint8 kind)
{
    if (!in.DrawPicture)
        return;
    const double w = doc.PrintableWidth();
    // The limits keep an extreme window shape from giving a flat strip or a picture more than
    // twice as high as it is wide.
    const double h = w * std::clamp(in.AspectRatio, 0.1, 2.0);
    // One pixel at 96 to the inch is 1440 / 96 = 15 twips. A printable width of 9000 twips with a
    // ratio of 0.5 asks for 600 x 300 pixels and places them at 9000 x 4500 twips.
    const QImage image = in.DrawPicture(kind, QSize(int(std::lround(w / 15.0)), int(std::lround(h / 15.0))));
    if (!image.isNull())
        doc.Picture(image, QSizeF(w, h));
}

} // namespace

// The verdict comes from JudgeTrendPoint, run on a temporary point whose status text and colour
// are read back. Level is then derived from that colour, so a further alarm colour needs its own
// case in the switch or it counts as -1.
AlarmGrade GradeAlarmPair(float value, float warning, float danger)
{
    TrendPoint point;
    point.Value = value;
    // Each level on its own: one that is not set is never reached.
    const bool pairNotSet = !AlarmLevelIsSet(warning) && !AlarmLevelIsSet(danger);
    JudgeTrendPoint(point, pairNotSet ? 0.0f : AlarmLevelInUse(warning), pairNotSet ? 0.0f : AlarmLevelInUse(danger));
    AlarmGrade g;
    g.Text = point.StatusText;
    // Going through quint16 stops a negative 16-bit value from being sign-extended: -256 becomes
    // 0xFF00, not 0xFFFFFF00.
    g.Colour = OleColorToQColor(quint32(quint16(point.Colour))); // stored as a 16-bit colour
    switch (point.Colour) {
    case AlarmColour::Ok:
        g.Level = 0;
        break;
    case AlarmColour::Warning:
        g.Level = 1;
        break;
    case AlarmColour::Danger:
        g.Level = 2;
        break;
    default:
        g.Level = -1;
        break;
    }
    return g;
}

QString PeakObservation(float frequency, const SpectrumReportInput &in)
{
    const QString text = IdentifyFrequency(frequency, in.Gap, QStringLiteral(", "), in.DefectTable);
    // The text for "no match" is turned into an empty string, so the observation cell of such a
    // peak stays blank.
    return text == UnidentifiedText ? QString() : QStringLiteral("  ") + text;
}

bool PrintSpectrumReport(ReportDocument &doc, const SpectrumReportInput &in, qint32 noRows)
{
    if (in.Kind < 1 || in.Kind > 3)
        return false;
    const bool envelope = in.Kind == 3;
    doc.StartDoc();
    doc.SetPageDecoration(0);
    doc.SetIndentLeft(0);
    doc.SetFontBold(false);
    if (!PrintHeader(doc, in.HeaderRtf)) {
        Font(doc, 20, ReportAlign::Centre, kBlue);
        doc.Paragraph(envelope ? Msg("ENVELOPE REPORT", 8034) : Msg("SPECTRA REPORT", 445));
    }
    Font(doc, 12, ReportAlign::Centre);
    doc.Paragraph(PathText(in));
    doc.Paragraph(QString());
    Font(doc, 10, ReportAlign::Left);
    doc.Paragraph(DateText(in));
    Font(doc, 10, kAlignLeftPlain);
    if (envelope) {
        doc.Paragraph(Msg("Envelope", 8009) + QStringLiteral(" = ") +
                      FormatValueFine(in.EnvelopeOverall, in.EnvelopeOverall) + QStringLiteral(" ") +
                      EnvelopeUnitText(in));
        doc.Paragraph(ShaftSpeedText(in));
        doc.Paragraph(QString());
        Picture(doc, in, 3);
    } else {
        doc.Paragraph(OverallText(in));
        // A BC of zero or less drops the line here, whereas the transfer entry prints its BC row
        // in any case.
        if (in.BC > 0)
            doc.Paragraph(Msg("BC", 82) + QStringLiteral(" = ") + FormatNumber(in.BC, 2));
        doc.Paragraph(ShaftSpeedText(in));
        QStringList bearings;
        for (const auto &[maker, type] : in.Bearings) {
            // Unused bearing places are skipped, and the whole line goes when none is left. Makers
            // A and B with types 6205 and 6310 give "A 6205; B 6310" after the label.
            if (type != QStringLiteral("-"))
                bearings << maker + QStringLiteral(" ") + type;
        }
        if (!bearings.isEmpty())
            doc.Paragraph(Msg("Bearing(s)", 324) + QStringLiteral("=") + bearings.join(QStringLiteral("; ")));
        doc.Paragraph(QStringLiteral(" "));
        // Kinds 1 and 2 print the same report: the time signal, if there is one, above the
        // spectrum, whichever of the two the window shows.
        if (in.HasTimeSignal)
            Picture(doc, in, 2);
        Picture(doc, in, 1);
    }
    doc.Paragraph(QString());
    Font(doc, 9, ReportAlign::Centre);
    PeakTable(doc, in, noRows, envelope, envelope ? in.EnvelopeOverall : in.RMS);
    doc.EndDoc();
    return true;
}

bool PrintTransferEntry(quint8 filter, ReportDocument &doc, const SpectrumReportInput &in, qint32 noRows,
                        const QString &noOrdine, std::optional<float> envelope)
{
    const AlarmGrade overall = GradeAlarmPair(in.RMS, in.OverallW, in.OverallD);
    const AlarmGrade bc = GradeAlarmPair(in.BC, in.OverallWg, in.OverallDg);
    AlarmGrade env = GradeAlarmPair(envelope.value_or(0.0f), in.NarrowAl1, in.NarrowAl2);
    if (!envelope) {
        // No envelope value is no alarm: the cell shows "---" in the colour
        // its levels give a value that is fine.
        const AlarmGrade fine = GradeAlarmPair(-1.0f, in.NarrowAl1, in.NarrowAl2);
        // Replacing the grade matters for the filter too: the 0.0 used above stands for no
        // measurement and must not count as one. The level is now that of a value below its
        // limits, or -1 without limits.
        env = AlarmGrade{QStringLiteral("---"), fine.Colour, fine.Level};
    }
    // A pair without levels has -1 and so cannot raise the result. Levels 0, -1 and 1 give 1: the
    // entry passes filter 1 and is dropped by filter 2. Nothing has been written to the document
    // up to this point, so a rejected entry leaves no trace.
    const int worst = std::max({overall.Level, bc.Level, env.Level});
    if ((filter == 1 && worst < 1) || (filter == 2 && worst < 2))
        return false;

    const double w = doc.PrintableWidth();
    doc.SetPageDecoration(0);
    Font(doc, 12, ReportAlign::Left);
    doc.SetFontBold(false);
    doc.Paragraph(QString());
    // The number is tested trimmed but printed as given: "12" puts "12. " before the path, and a
    // blank one leaves the path alone.
    const QString title =
        noOrdine.trimmed().isEmpty() ? PathText(in) : noOrdine + QStringLiteral(". ") + PathText(in);
    doc.SetFontBold(true);
    doc.Paragraph(title);
    doc.SetFontBold(false);
    doc.Paragraph(QString());

    doc.SetTableStyle(3);
    doc.SetTableSwitches(true, true);
    doc.StartTable();
    const QString columns = QStringList{QString::number(w * 0.5), QString::number(w * 0.2),
                                        QString::number(w * 0.15), QString::number(w * 0.15)}
                                .join(QLatin1Char('|'));
    doc.AddTable(columns,
                 DateText(in) + QStringLiteral("|") + Msg("Alarm status", 447) + QStringLiteral("|") +
                     Msg("Warning", 181) + QStringLiteral("|") + Msg("Danger", 182),
                 QString());
    doc.TableCell(TableCellSetting::BodyRows, 3);
    const auto level = [](float v, const std::function<QString(float)> &text) {
        return AlarmLevelIsSet(v) ? text(v) : QStringLiteral("-");
    };
    const auto fine = [&in](float v) { return FormatValueFine(v, in.RMS); };
    const auto two = [](float v) { return FormatNumber(v, 2); };
    // The unit is fixed to gEN and EnvelopeUnit is not consulted, so the caller has to pass
    // `envelope` in gEN, along with levels in the same unit.
    const QString envelopeText =
        Msg("Envelope", 8009) + QStringLiteral(" = ") +
        (envelope ? FormatValueFine(*envelope, NiceScaleMax(*envelope, QString())) : QStringLiteral("---")) +
        QStringLiteral(" gEN");
    struct Row
    {
        QString text;
        AlarmGrade grade;
        QString warning, danger;
    };
    // Each row pairs a grade with the levels it was judged by; keep these in step with the
    // GradeAlarmPair calls above. The overall levels are formatted against RMS like the value
    // beside them, the others with two decimals.
    const Row rows[3] = {
        {OverallText(in), overall, level(in.OverallW, fine), level(in.OverallD, fine)},
        {Msg("BC", 82) + QStringLiteral(" = ") + FormatNumber(in.BC, 2) + QStringLiteral(" g"), bc,
         level(in.OverallWg, two), level(in.OverallDg, two)},
        {envelopeText, env, level(in.NarrowAl1, two), level(in.NarrowAl2, two)},
    };
    for (int r = 0; r < 3; ++r) {
        const Row &row = rows[r];
        const bool notSet = row.grade.Level < 0 && row.grade.Text.isEmpty();
        doc.TableCell(TableCellSetting::Align, r + 1, 1, ReportAlign::Left);
        doc.TableCell(TableCellSetting::Text, r + 1, 1, row.text);
        // The grade's colour goes to the status cell alone; the value and the levels keep the
        // table's text colour.
        doc.TableCell(TableCellSetting::TextColor, r + 1, 2, row.grade.Colour);
        doc.TableCell(TableCellSetting::Align, r + 1, 2, ReportAlign::Centre);
        doc.TableCell(TableCellSetting::Text, r + 1, 2, row.grade.Text);
        doc.TableCell(TableCellSetting::Align, r + 1, 3, ReportAlign::Centre);
        doc.TableCell(TableCellSetting::Text, r + 1, 3, notSet ? QStringLiteral("-") : row.warning);
        doc.TableCell(TableCellSetting::Align, r + 1, 4, ReportAlign::Centre);
        doc.TableCell(TableCellSetting::Text, r + 1, 4, notSet ? QStringLiteral("-") : row.danger);
    }
    doc.EndTable();

    Font(doc, 12, kAlignLeftPlain);
    doc.Paragraph(ShaftSpeedText(in));
    // Zero or fewer rows leave out the heading as well as the table. The peaks listed are those of
    // the spectrum, even when an envelope value was passed.
    if (noRows > 0) {
        doc.Paragraph(QString());
        Font(doc, 10, ReportAlign::Left);
        doc.Paragraph(Msg("Spectrum details", 448));
        Font(doc, 10, ReportAlign::Centre);
        PeakTable(doc, in, noRows, false, in.RMS);
    }
    return true;
}
