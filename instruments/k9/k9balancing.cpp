/*
 * Decodes a balancing record into two shared objects, CurrentFileHeader and CurrentBalancing, and
 * prints those values as a report of tables, texts and a rotor sketch. Parsing has to succeed
 * before the normal report is printed, because the printing code takes its figures from the shared
 * objects and never sees the record itself. When a record is refused, a separate error page shows
 * the reason without touching the decoded values. Rotor type, run count, the known-grade flag and
 * the known-unbalance flag decide which rows carry figures, which show N/A and which stay blank. A
 * small service class forwards to the free functions so that other code can reach them through a
 * registered printer.
 */
#include "instruments/k9/k9balancing.h"

#include "common/bytecodec.h"
#include "common/bytereaders.h"
#include "common/formats.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "instruments/k8/k8measurementfile.h"
#include "reports/reportdocument.h"
#include "reports/reportfields.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QTextDocument>

#include <cmath>
#include <limits>

// One set of values for the whole program: ParseBalancingFile and BalanceGradeValue write it,
// BalancingReport reads it. Parsing a second record replaces what a report printed afterwards will
// show, so parse and print in pairs.
BalancingReportValues CurrentBalancing;

namespace {

QString Text(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// A value that ReadSingleAt cannot supply counts as 0. The rounding helpers therefore store 0 for
// it; they do not treat it as unusable.
float SingleAt(QByteArrayView record, qint64 offset)
{
    return ReadSingleAt(record, offset).value_or(0.0f);
}

// Whole numbers halves to even inside the 16-bit range; anything else keeps
// the field's previous value.
void RoundWhole(float value, float &field)
{
    // NaN and infinity have no whole value, and the range test below would not stop a NaN, since
    // both of its comparisons are false for one.
    if (!std::isfinite(value))
        return;
    // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range is checked after
    // rounding, so 32767.4 is still accepted as 32767, while 40000 leaves the field as it was.
    const double rounded = std::nearbyint(static_cast<double>(value));
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return;
    field = static_cast<float>(rounded);
}

// Rounds by formatting the number and reading the text back, so the stored value is the one a
// reader would get from the printed digits: 12.34 with one decimal is kept as 12.3. A value that
// is not finite leaves the field unchanged.
void RoundDecimals(float value, int decimals, float &field)
{
    if (!std::isfinite(value))
        return;
    bool ok = false;
    // toFloat reads in the C locale whatever the user's settings are. Text it cannot read clears
    // ok, and the field then keeps its value.
    const float read = FormatNumber(value, decimals).toFloat(&ok);
    if (ok)
        field = read;
}

// The general text of a number: up to seven significant digits.
QString General(float value)
{
    return QString::number(static_cast<double>(value), 'g', 7);
}

// Types 0 and 1 have a left and a right correction plane, type 2 has one. The type is a plain byte
// from the record, so any other value matches neither test, and callers need a branch for that
// case.
bool TwoPlane(qint16 type) { return type == 0 || type == 1; }
bool OnePlane(qint16 type) { return type == 2; }

} // namespace

// ---------------------------------------------------------------- decoding

float BalanceGradeValue(quint8 code)
{
    // The codes count from 1 while the table counts from 0: code 4 reads grades[3], which is 6.3.
    // Besides returning the grade, the function sets GradeKnown in CurrentBalancing, and the
    // report uses that flag, not the returned 0, to tell that there is no grade.
    static constexpr float grades[] = {0.4f, 1.0f, 2.5f, 6.3f, 16.0f, 40.0f, 1000.0f};
    if (code >= 1 && code <= 7) {
        CurrentBalancing.GradeKnown = true;
        return grades[code - 1];
    }
    CurrentBalancing.GradeKnown = false;
    return 0.0f;
}

// Checks the record first and writes afterwards. Both refusals come before the first assignment,
// so a refused record leaves the shared header and values exactly as they were. The reason pointer
// may be null, and it is not written on success.
bool ParseBalancingFile(QByteArrayView record, QString *reason)
{
    const auto refuse = [&](const QString &why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    // This test must come before byteAt is used, because byteAt indexes the view directly and has
    // no fallback, unlike the ReadLongAt and SingleAt reads.
    if (record.size() < MinimumBalancingRecordSize)
        return refuse(GetMessageText(QStringLiteral("The balancing record holds %1 bytes, fewer than the %2 of a balancing run."), 14711)
                          .arg(record.size())
                          .arg(MinimumBalancingRecordSize));
    const auto byteAt = [&](qint64 offset) { return static_cast<quint8>(record[offset]); };
    const qint32 version = ReadLongAt(record, 8).value_or(0);
    int runs = byteAt(284);
    // For version 100 the larger of two count bytes wins: 3 at offset 284 and 5 at offset 307 give
    // 5 runs. In any other version the byte at 307 is ignored and the same record has 3.
    if (version == 100 && byteAt(307) > runs)
        runs = byteAt(307);
    // The report uses run numbers as indexes into the amplitude and phase arrays, so the count has
    // to be limited before it is stored in RunCount.
    if (runs > MaximumBalancingRuns)
        return refuse(GetMessageText(QStringLiteral("The balancing record has %1 runs; at most %2 can be reported."), 14712)
                          .arg(runs)
                          .arg(MaximumBalancingRuns));

    MeasurementFileHeader &h = CurrentFileHeader;
    h.FileMark = ReadLongAt(record, 0).value_or(0);
    h.FileLength = ReadLongAt(record, 4).value_or(0);
    h.FileVersion = version;
    // The note takes 128 two-byte codes at offsets 16 to 271 and so ends right before the type
    // byte at 272. All of them are copied; Comments() looks for the terminating zero.
    for (int i = 0; i < 128; ++i)
        h.NoteCodes[i] = ReadIntegerAt(record, 16 + 2 * i).value_or(0);
    h.MeasType = byteAt(272);
    h.ChannelCount = byteAt(273);
    h.DetectorCode = byteAt(274);
    h.FilterCode = byteAt(275);
    h.FileUnit = byteAt(276);

    BalancingReportValues &b = CurrentBalancing;
    b.BalancingDate = SecondsToDate(ReadLongAt(record, 12).value_or(0));
    b.RunCount = static_cast<qint16>(runs);
    // The call also sets GradeKnown in this same object, so the flag and the grade always come
    // from the same byte.
    b.BalanceGrade = BalanceGradeValue(byteAt(302));
    b.RotorType = byteAt(303);
    // The factor 60 is applied before rounding, so 24.99 gives 1499.4 and is stored as 1499.
    // Rounding first would give 25 and then 1500. SpeedText later prints the result as RPM.
    RoundWhole(SingleAt(record, 308) * 60.0f, b.BalancingSpeed);
    // A single bit is tested and the others in the word are ignored. Initial() and Final() print
    // masses when it is set and N/A rows when it is clear.
    b.UnbalanceKnown = (ReadLongAt(record, 312).value_or(0) & 0x200) != 0;
    RoundWhole(SingleAt(record, 316), b.ServiceSpeed);
    // The rotor mass is in kilograms, unlike the correction masses, which are in grams. RotorData
    // multiplies it by 1000 before calling MassText, and Displacement relies on the mix of units.
    RoundDecimals(SingleAt(record, 320), 1, b.RotorMass);
    RoundWhole(SingleAt(record, 324), b.RadiusR1);
    RoundWhole(SingleAt(record, 328), b.RadiusR2);
    RoundWhole(SingleAt(record, 332), b.DimensionH);
    RoundWhole(SingleAt(record, 336), b.DimensionH1);
    RoundWhole(SingleAt(record, 340), b.DimensionL);
    // The permissible, residual and initial masses are kept unrounded, so the tolerance test below
    // works with the exact figures and rounding happens only when they are printed.
    b.PermissibleMassLeft = SingleAt(record, 344);
    b.PermissibleMassRight = SingleAt(record, 348);
    // Each entry is an amplitude followed by its phase, 8 bytes together. The 64 left entries fill
    // offsets 608 to 1119 and the right ones start directly after, at 1120. The index is the run
    // number itself: run 1 on the left is at 616 and 620, and the report never prints entry 0.
    for (int i = 0; i < 64; ++i) {
        b.AmplitudeLeft[i] = SingleAt(record, 608 + 8 * i);
        b.PhaseLeft[i] = SingleAt(record, 612 + 8 * i);
        b.AmplitudeRight[i] = SingleAt(record, 1120 + 8 * i);
        b.PhaseRight[i] = SingleAt(record, 1124 + 8 * i);
    }
    b.TrialMass = SingleAt(record, 1644);
    b.ResidualMassLeft = SingleAt(record, 1656);
    b.ResidualMassRight = SingleAt(record, 1664);
    b.InitialMassLeft = SingleAt(record, 1672);
    b.InitialMassRight = SingleAt(record, 1680);
    // The order of this list is the order of the floats in the record, all four A elements and
    // then all four B elements. A21 is third and is read from 1688 + 8 = 1696. Reordering the list
    // would silently swap coefficients.
    float *const matrix[] = {&b.MatrixA11, &b.MatrixA12, &b.MatrixA21, &b.MatrixA22,
                             &b.MatrixB11, &b.MatrixB12, &b.MatrixB21, &b.MatrixB22};
    for (int i = 0; i < 8; ++i)
        RoundDecimals(SingleAt(record, 1688 + 4 * i), 6, *matrix[i]);
    const QString ok = QStringLiteral("OK");
    const QString notOk = QStringLiteral("not OK");
    // A residual equal to the limit passes. The comparison uses unrounded masses, so 2.004 against
    // 2.0 is "not OK" although both print with two decimals as 2.00. A NaN on either side also
    // gives "not OK", because the comparison is false.
    b.ToleranceLeft = b.ResidualMassLeft <= b.PermissibleMassLeft ? ok : notOk;
    b.ToleranceRight = b.ResidualMassRight <= b.PermissibleMassRight ? ok : notOk;
    return true;
}

// ---------------------------------------------------------------- texts

QString RotorTypeText(qint16 rotorType)
{
    switch (rotorType) {
    case 0:
        return Text("Wide symetric/asymetric rotor", 9407);
    case 1:
        return Text("Double overhung rotor", 9408);
    case 2:
        return Text("One plane balancing rotor", 9406);
    default:
        return QString();
    }
}

// Expects revolutions per minute; BalancingSpeed has already been multiplied by 60 during parsing.
QString SpeedText(float rpm)
{
    return FormatNumber(rpm, 0) + QLatin1Char(' ') + Text("RPM", 5);
}

// Takes grams and picks unit and decimals by size, each upper bound belonging to the smaller step:
// 0.05 prints as 50.0 mg, 12.34 as 12.3 gr and 2500 as 2.5 Kg. Callers holding kilograms must
// convert first.
QString MassText(float v)
{
    // Written as a negated comparison so that NaN is caught together with negative values; v < 0
    // would let NaN through to the last return.
    if (!(v >= 0.0f))
        return Text("WRONG ENTRY", 9409).toUpper();
    if (v <= 0.1f)
        return FormatNumber(v * 1000.0f, 1) + QStringLiteral(" mg");
    if (v <= 1.0f)
        return FormatNumber(v, 3) + QStringLiteral(" gr");
    if (v <= 10.0f)
        return FormatNumber(v, 2) + QStringLiteral(" gr");
    if (v <= 100.0f)
        return FormatNumber(v, 1) + QStringLiteral(" gr");
    if (v <= 1000.0f)
        return FormatNumber(v, 0) + QStringLiteral(" gr");
    return FormatNumber(v / 1000.0f, 1) + QStringLiteral(" Kg");
}

QString DisplacementText(float v)
{
    if (!(v >= 0.0f))
        return Text("WRONG ENTRY", 9409);
    if (v <= 100.0f)
        return FormatNumber(v, 3) + QStringLiteral(" \u00B5m");
    if (v <= 1000.0f)
        return FormatNumber(v / 1000.0f, 3) + QStringLiteral(" mm");
    return FormatNumber(v / 1000.0f, 1) + QStringLiteral(" mm");
}

// Takes gram-millimetres. 500 stays in gmm, 5000 becomes 5.0 Kgmm and 2000000 becomes 2.00 Kgm.
// Mode 0 returns number and unit, 1 the number alone, 2 the unit alone, and other modes an empty
// text. Negative or NaN input returns the error text whatever the mode.
QString UnbalanceText(float v, quint8 mode)
{
    if (!(v >= 0.0f))
        return Text("WRONG ENTRY", 9409);
    QString value;
    QString unit;
    if (v <= 100.0f) {
        value = FormatNumber(v, 1);
        unit = QStringLiteral("gmm");
    } else if (v <= 1000.0f) {
        value = FormatNumber(v, 0);
        unit = QStringLiteral("gmm");
    } else if (v <= 100000.0f) {
        value = FormatNumber(v / 1000.0f, 1);
        unit = QStringLiteral("Kgmm");
    } else {
        value = FormatNumber(v / 1000000.0f, 2);
        unit = QStringLiteral("Kgm");
    }
    switch (mode) {
    case 0:
        return value + QLatin1Char(' ') + unit;
    case 1:
        return value;
    case 2:
        return unit;
    default:
        return QString();
    }
}

QString AngleText(float degrees)
{
    return FormatNumber(degrees, 1) + QStringLiteral("\u00B0\"");
}

// ---------------------------------------------------------------- sketches

namespace frmK8BalancingPicture {

// Draws the rotor as a schematic that does not depend on the measured dimensions; the labels R1,
// R2, H, H1 and L tie it to the values printed by the report. Types outside 0 to 2 give a null
// image, which RotorSketch tests for.
QImage Sketch(qint16 rotorType)
{
    if (rotorType < 0 || rotorType > 2)
        return QImage();
    QImage image(338, 161, QImage::Format_RGB32);
    image.fill(Qt::white);
    PlotCanvas c(&image);
    c.Scale(0, 0, 338, 161);
    constexpr quint32 ground = 0x00C0F0E0; // yellow-green
    constexpr quint32 ink = 0x00006000;    // dark green
    constexpr quint32 label = 0x00C0C0C0;  // grey
    c.setBackColor(ground);
    c.DrawWidth = 2;
    c.ForeColor = ink;
    c.setFontSize(8);
    // Sizes the label from its text, with 3 units of margin left and right and 1 above and below.
    // The fill is set back to transparent afterwards, otherwise the discs and other outlines drawn
    // later would be filled too.
    const auto box = [&](double x, double y, const QString &text) {
        const double w = c.TextWidth(text) + 6;
        const double h = c.TextHeight(text) + 2;
        c.FillStyle = PlotCanvas::FillSolid;
        c.FillColor = label;
        c.Line(x, y, x + w, y + h, ink, PlotCanvas::Box);
        c.FillStyle = PlotCanvas::FillTransparent;
        c.CurrentX = x + 3;
        c.CurrentY = y + 1;
        c.Print(text, false);
    };
    // A thin line with a tick at each end and its label near the middle: from 90 to 250 the label
    // starts at 160. The pen goes back to width 2 before the label is drawn, so the label frame
    // and later shapes keep the normal weight.
    const auto dimension = [&](double x1, double x2, double y, const QString &text) {
        c.DrawWidth = 1;
        c.Line(x1, y, x2, y);
        c.Line(x1, y - 4, x1, y + 4);
        c.Line(x2, y - 4, x2, y + 4);
        c.DrawWidth = 2;
        box((x1 + x2) / 2 - 10, y - 8, text);
    };
    // A triangle with its tip just below the shaft at y 80. Each LineTo goes on from the previous
    // end point, so the order of the three calls is what closes the outline.
    const auto support = [&](double x) {
        c.Line(x, 92, x - 10, 112);
        c.LineTo(x + 10, 112);
        c.LineTo(x, 92);
    };
    const auto disc = [&](double x, double half) { c.Line(x - 6, 80 - half, x + 6, 80 + half, ink, PlotCanvas::Box); };
    const auto centre = [&](double x) {
        c.FillStyle = PlotCanvas::FillSolid;
        c.FillColor = ink;
        c.Circle(x, 80, 5);
        c.FillStyle = PlotCanvas::FillTransparent;
    };
    c.Line(10, 80, 328, 80); // the shaft
    // H spans the two correction planes and H1 runs from the left plane to the centre mark. L, the
    // distance between the supports, is drawn for type 1 only, matching the lines RotorSketch
    // writes beside the picture.
    switch (rotorType) {
    case 0: // a tapered body between two supports
        c.Line(90, 40, 250, 55);
        c.LineTo(250, 105);
        c.LineTo(90, 120);
        c.LineTo(90, 40);
        support(40);
        support(298);
        centre(150);
        box(70, 24, QStringLiteral("R1"));
        box(248, 32, QStringLiteral("R2"));
        dimension(90, 150, 138, QStringLiteral("H1"));
        dimension(90, 250, 152, QStringLiteral("H"));
        break;
    case 1: // a shaft on two supports, a disc overhanging each end
        disc(40, 45);
        disc(298, 45);
        support(110);
        support(228);
        centre(169);
        box(22, 14, QStringLiteral("R1"));
        box(282, 14, QStringLiteral("R2"));
        dimension(110, 228, 124, QStringLiteral("L"));
        dimension(40, 169, 138, QStringLiteral("H1"));
        dimension(40, 298, 152, QStringLiteral("H"));
        break;
    default: // one disc at the left end
        disc(50, 50);
        support(160);
        support(290);
        box(32, 8, QStringLiteral("R1"));
        break;
    }
    return image;
}

} // namespace frmK8BalancingPicture

// ---------------------------------------------------------------- the report

namespace {

const QColor kTitleShade(255, 255, 0);
const QColor kCaptionShade(255, 255, 192);

// A table in the page control's terms: `format` "codes width|..." ("^"
// centred, ">" right, "<" left, "+" kept for the control's own use),
// `body` rows joined by ";" and cells by "|".
void Table(ReportDocument &control, const QStringList &formats, const QString &header, const QString &body,
           const QColor &rowShade = QColor(), const QColor &headerShade = QColor())
{
    // Splits each format into its leading codes and its width. "+^500" becomes "^500", and ">300"
    // becomes "300" with the column noted for right alignment. The "<" and "+" codes have no
    // effect on the result.
    QStringList widths;
    QList<int> right;
    for (int i = 0; i < formats.size(); ++i) {
        QString f = formats[i];
        qsizetype n = 0;
        while (n < f.size() && QStringLiteral("^<>+").contains(f[n]))
            ++n;
        const QString codes = f.left(n);
        widths << (codes.contains(QLatin1Char('^')) ? QStringLiteral("^") : QString()) + f.mid(n);
        // Table cells are addressed from 1, so the zero-based format index is shifted here.
        if (codes.contains(QLatin1Char('>')))
            right << i + 1;
    }
    control.StartTable();
    control.AddTable(widths.join(QLatin1Char('|')), header, body, headerShade);
    // The rows are counted from the separators, so two semicolons mean three rows and an empty
    // body means none, in which case no cell is addressed. A semicolon or bar inside a cell text
    // would therefore shift the layout; Comments() avoids this function for real notes.
    const int rows = body.isEmpty() ? 0 : static_cast<int>(body.count(QLatin1Char(';'))) + 1;
    for (int row = 1; row <= rows; ++row) {
        for (const int column : right)
            control.TableCell(TableCellSetting::Align, row, column, ReportAlign::Right);
        if (rowShade.isValid())
            control.TableCell(TableCellSetting::FillColor, row, rowShade);
    }
    control.EndTable();
}

// Fixed notation without decimals keeps the width a plain run of digits. The default number format
// could turn a large value into an exponent, which does not belong in a format string.
QString Width(double twips) { return QString::number(twips, 'f', 0); }

// The title is passed as a body row, not as the table header, so that the row shade applies to it.
// Bold is always off afterwards, whatever it was before the call.
void TitleBar(ReportDocument &control, const QString &title, double width)
{
    control.SetFontBold(true);
    Table(control, {QStringLiteral("+") + Width(width)}, QString(), title, kTitleShade);
    control.SetFontBold(false);
}

// Like TitleBar, it prints the captions as a one-row table of their own. The value table that
// follows is separate, so its widths have to add up to the same column edges.
void CaptionBar(ReportDocument &control, const QStringList &formats, const QStringList &captions)
{
    Table(control, formats, QString(), captions.join(QLatin1Char('|')), kCaptionShade);
}

QString Row(const QStringList &cells) { return cells.join(QLatin1Char('|')); }

// Prints one report and is then discarded. It holds references to the document, the caller's
// section choices and the shared decoded values, copying none of them, so all of these must stay
// unchanged until Print returns.
class BalancingReport
{
public:
    BalancingReport(ReportDocument &control, const BalancingReportSections &sections)
        : c(control), s(sections), b(CurrentBalancing), h(CurrentFileHeader)
    {
    }

    // Runs the sections in their fixed order. The blank paragraphs between sections are printed
    // even when a section is switched off, so leaving one out does not remove its spacing.
    void Print(const QTextDocument &header)
    {
        c.SetZoom(100);
        c.StartDoc();
        c.SetTitleFont(QStringLiteral("Tahoma"), 6);
        c.SetPageTitle(QStringLiteral("Orvanta ") + Text("Balancing Report", 9198) + QStringLiteral("||") +
                       Text("Page", 9159) + QStringLiteral(" %d"));
        // Read after StartDoc and before the first section, because every table width is a
        // fraction of W, which is 0 until this point.
        W = c.PrintableWidth();
        c.RichText(header);
        c.Paragraph(QStringLiteral("Balancing date:") + MeasurementDateText(b.BalancingDate));
        c.Paragraph(QString());
        c.SetFontSize(12);
        c.SetFontBold(false);
        c.SetTextAlign(ReportAlign::Left);
        c.SetTableStyle(7);
        RotorData();
        c.Paragraph(QString());
        // Without a known grade both this line and the permissible unbalance table are left out,
        // since BalanceGrade is then just the placeholder 0.
        if (b.GradeKnown)
            c.Paragraph(Text("Balance quality grade G", 9417) + QLatin1Char(' ') + General(b.BalanceGrade));
        c.Paragraph(QString());
        if (s.RotorPicture == 1)
            RotorSketch();
        c.Paragraph(QString());
        if (b.GradeKnown) {
            Permissible();
            c.Paragraph(QString());
        }
        Initial();
        c.Paragraph(QString());
        Final();
        c.Paragraph(QString());
        if (s.Vibration == 1)
            Vibration();
        c.Paragraph(QString());
        if (s.Matrix == 1)
            Matrix();
        c.Paragraph(QString());
        if (s.Measurements == 1)
            Measurements();
        c.Paragraph(QString());
        if (s.TrialRun == 1) {
            TrialRuns();
            // Runs 1 to 3 are the initial and the trial runs, so an improvement can be given only
            // from the fourth run on. Improvement() does not check this itself.
            if (b.RunCount > 3)
                Improvement();
        }
        c.Paragraph(QString());
        if (s.UserNotes == 1)
            Comments();
        c.Paragraph(QString());
        c.SetTextAlign(ReportAlign::Centre);
        c.Paragraph(Text("Operator,", 9444) + QString(50, QLatin1Char(' ')) + Text("Check by,", 9445));
        c.EndDoc();
    }

private:
    bool two() const { return TwoPlane(b.RotorType); }
    bool one() const { return OnePlane(b.RotorType); }
    bool planes() const { return two() || one(); }

    // A displacement (specific unbalance): N/A without a rotor mass.
    QString Displacement(float mass, float radius) const
    {
        // Also catches a NaN mass and prevents the division by zero below.
        if (!(b.RotorMass > 0.0f))
            return QStringLiteral("N/A");
        // Grams times millimetres divided by kilograms gives micrometres, the unit
        // DisplacementText expects: 10 g at 50 mm on a 25 kg rotor is 500 / 25 = 20 µm.
        return DisplacementText(mass * radius / b.RotorMass);
    }

    QStringList ValueFormats() const
    {
        return {QStringLiteral("+") + Width(0.4 * W), QStringLiteral(">") + Width(0.3 * W),
                QStringLiteral(">") + Width(0.3 * W)};
    }
    // Uses the same 0.4, 0.3 and 0.3 shares as ValueFormats so that captions and values line up.
    // For an unknown rotor type the bar is still printed, with empty cells.
    void PlaneCaptions()
    {
        const QStringList formats{QStringLiteral("^") + Width(0.4 * W), QStringLiteral("^") + Width(0.3 * W),
                                  QStringLiteral("^") + Width(0.3 * W)};
        if (two())
            CaptionBar(c, formats,
                       {Text("Parameter", 9419), Text("Left", 285).toUpper(), Text("Right", 287).toUpper()});
        else if (one())
            CaptionBar(c, formats, {Text("Parameter", 9419), Text("Value", 162), QStringLiteral(" ")});
        else
            CaptionBar(c, formats, {QString(), QString(), QString()});
    }
    // Rows of label, left value, right value (one plane: a blank right cell).
    QString PlaneRows(const QList<std::array<QString, 3>> &rows) const
    {
        // With one plane the third text is replaced by a blank. Callers can therefore always pass
        // left and right values, and whatever the record holds for the right side does not reach
        // the page.
        QStringList out;
        for (const auto &r : rows)
            out << Row({r[0], r[1], one() ? QStringLiteral(" ") : r[2]});
        return out.join(QLatin1Char(';'));
    }
    // The displacement (when asked), unbalance and mass rows of a pair of masses.
    QList<std::array<QString, 3>> MassRows(float left, float right, const QString &unbalance, const QString &mass,
                                           bool displacement) const
    {
        QList<std::array<QString, 3>> rows;
        if (displacement)
            rows.append({Text("Displacement", 9420), Displacement(left, b.RadiusR1), Displacement(right, b.RadiusR2)});
        // Unbalance is mass times correction radius: 12 g at 150 mm is 1800 gmm and prints as 1.8
        // Kgmm.
        rows.append({unbalance, UnbalanceText(left * b.RadiusR1), UnbalanceText(right * b.RadiusR2)});
        rows.append({mass, MassText(left), MassText(right)});
        return rows;
    }
    QString NotAvailable(const QStringList &labels) const
    {
        QStringList out;
        for (const QString &l : labels)
            out << Row({l, QStringLiteral("N/A"), QStringLiteral("N/A")});
        return out.join(QLatin1Char(';'));
    }

    void RotorData()
    {
        TitleBar(c, Text("Rotor data", 9410), W);
        QString body;
        // An unknown rotor type leaves the body empty, so the title is followed by a table without
        // rows.
        if (planes()) {
            const QString sep = QStringLiteral(": ");
            QStringList rows;
            rows << Row({Text("Rotor type", 9411) + sep + RotorTypeText(b.RotorType),
                         Text("Balacing speed", 9412) + sep + SpeedText(b.BalancingSpeed)});
            // A rotor mass or service speed of 0 counts as not given and leaves its cell empty.
            // The row itself stays, so the radii below keep their place.
            rows << Row({b.RotorMass != 0.0f ? Text("Rotor mass", 9413) + sep + MassText(b.RotorMass * 1000.0f)
                                             : QString(),
                         b.ServiceSpeed != 0.0f ? Text("Service speed", 9414) + sep + SpeedText(b.ServiceSpeed)
                                                : QString()});
            rows << Row({Text("Correction radius R1", 9415) + sep + General(b.RadiusR1) + QStringLiteral(" mm"),
                         two() ? Text("Correction radius R2", 9416) + sep + General(b.RadiusR2) + QStringLiteral(" mm")
                               : QStringLiteral(" ")});
            body = rows.join(QLatin1Char(';'));
        }
        Table(c, {QStringLiteral("+") + Width(W / 2), Width(W / 2)}, QString(), body);
    }

    void RotorSketch()
    {
        const QImage sketch = frmK8BalancingPicture::Sketch(b.RotorType);
        if (sketch.isNull())
            return;
        // The blank lines at the start push the dimensions down beside the drawing. Type 0 has two
        // blanks and two values, type 1 one blank and three values, so both make four lines.
        QStringList lines;
        if (b.RotorType == 0)
            lines << QString() << QString();
        else if (b.RotorType == 1)
            lines << QString();
        if (two()) {
            lines << QStringLiteral("H  = ") + General(b.DimensionH) + QStringLiteral(" mm");
            lines << QStringLiteral("H1 = ") + General(b.DimensionH1) + QStringLiteral(" mm");
            if (b.RotorType == 1)
                lines << QStringLiteral("L  = ") + General(b.DimensionL) + QStringLiteral(" mm");
        }
        // The dimension lines stand beside the sketch, 150 twips (10 pixels) to its right.
        QImage page(sketch.width() + (two() ? 10 + 150 : 0), sketch.height(), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            // The painter is confined to this block so that it has finished with the image before
            // a PlotCanvas is opened on it. Qt allows one active painter on a paint device at a
            // time.
            QPainter painter(&page);
            painter.drawImage(0, 0, sketch);
        }
        if (two()) {
            PlotCanvas canvas(&page);
            canvas.Scale(0, 0, page.width(), page.height());
            canvas.setFontName(QStringLiteral("Tahoma"));
            canvas.setFontSize(9);
            canvas.CurrentX = sketch.width() + 10;
            canvas.CurrentY = 0;
            for (const QString &line : lines) {
                // Set again for each line so that every line starts 10 pixels to the right of the
                // sketch.
                canvas.CurrentX = sketch.width() + 10;
                canvas.Print(line.isEmpty() ? QStringLiteral(" ") : line);
            }
        }
        // The picture size is given at 15 twips per pixel: a two-plane page of 498 by 161 pixels
        // becomes 7470 by 2415.
        c.Picture(page, QSizeF(page.width() * 15.0, page.height() * 15.0));
    }

    void Permissible()
    {
        TitleBar(c, Text("Permisible unbalance (according to ISO1940/1)", 9418), W);
        PlaneCaptions();
        QString body;
        if (planes())
            body = PlaneRows(MassRows(b.PermissibleMassLeft, b.PermissibleMassRight, Text("Residual unbalance", 9421),
                                      Text("Residual mass", 9422), true));
        Table(c, ValueFormats(), QString(), body);
    }

    void Initial()
    {
        TitleBar(c, Text("Initial unbalance", 9423), W);
        PlaneCaptions();
        const QString displacement = Text("Displacement", 9420);
        const QString unbalance = Text("Initial unbalance", 9423);
        const QString mass = Text("Initial mass", 9424);
        QString body;
        // Real figures need the unbalance flag, at least four runs and a known rotor type. If one
        // is missing, N/A rows are printed, and the displacement row is among them when either the
        // unbalance or the grade is known. With both unknown, two rows remain.
        if (b.UnbalanceKnown && b.RunCount >= 4 && planes()) {
            body = PlaneRows(MassRows(b.InitialMassLeft, b.InitialMassRight, unbalance, mass, b.GradeKnown));
        } else if (b.UnbalanceKnown || b.GradeKnown) {
            body = NotAvailable({displacement, unbalance, mass});
        } else {
            body = NotAvailable({unbalance, mass});
        }
        Table(c, ValueFormats(), QString(), body);
    }

    void Final()
    {
        TitleBar(c, Text("Final unbalance", 9425), W);
        PlaneCaptions();
        const QString displacement = Text("Displacement", 9420);
        const QString unbalance = Text("Residual unbalance", 9421);
        const QString mass = Text("Residual mass", 9422);
        const QString tolerance = Text("Tolerance", 9426);
        QString body;
        // Unlike Initial(), this does not ask for four runs; the flag alone decides between masses
        // and N/A. The displacement and tolerance rows appear only with a known grade, because the
        // tolerance compares against the permissible mass.
        if (b.UnbalanceKnown) {
            if (planes()) {
                auto rows = MassRows(b.ResidualMassLeft, b.ResidualMassRight, unbalance, mass, b.GradeKnown);
                if (b.GradeKnown)
                    rows.append({tolerance, b.ToleranceLeft, b.ToleranceRight});
                body = PlaneRows(rows);
            }
        } else if (b.GradeKnown) {
            body = NotAvailable({displacement, unbalance, mass, tolerance});
        } else {
            body = NotAvailable({unbalance, mass});
        }
        Table(c, ValueFormats(), QString(), body);
    }

    // The run number is used directly as the array index, so callers must pass 1 up to RunCount.
    // Unit and detector come from the file header and are therefore the same for all runs.
    QString VibrationText(bool left, int run) const
    {
        const float amplitude = left ? b.AmplitudeLeft[run] : b.AmplitudeRight[run];
        const float phase = left ? b.PhaseLeft[run] : b.PhaseRight[run];
        return FormatNumber(amplitude, 2) + QLatin1Char(' ') + FileUnitName(h.FileUnit) + QLatin1Char(' ') +
               FileDetectorName(h.DetectorCode) + QStringLiteral(" @ ") + AngleText(phase);
    }

    void Vibration()
    {
        TitleBar(c, Text("Final Vibration (x1RPM)", 9427), W);
        const QStringList captionFormats{QStringLiteral("+^") + Width(W / 2), QStringLiteral("^") + Width(W / 2)};
        if (two())
            CaptionBar(c, captionFormats, {Text("Vibration LEFT", 9428), Text("Vibration RIGHT", 9429)});
        else if (one())
            CaptionBar(c, captionFormats, {Text("Vibration", 9430) + QLatin1Char(' '), QString()});
        else
            CaptionBar(c, captionFormats, {QString(), QString()});
        const QString initial = Text("Initial", 9431);
        const QString final = Text("Final", 9432);
        const int last = b.RunCount;
        QString body;
        // Run 1 is the initial state and the last run the final one. Below four runs the last one
        // would still be a trial run, so the labels are printed without values.
        if (two() && last >= 4)
            body = Row({initial, VibrationText(true, 1), initial, VibrationText(false, 1)}) + QLatin1Char(';') +
                   Row({final, VibrationText(true, last), final, VibrationText(false, last)});
        else if (two())
            body = Row({initial, QString(), initial, QString()}) + QLatin1Char(';') +
                   Row({final, QString(), final, QString()});
        else if (one() && last >= 4)
            body = Row({initial, VibrationText(true, 1), QString(), QString()}) + QLatin1Char(';') +
                   Row({final, VibrationText(true, last), QString(), QString()});
        else if (one())
            body = Row({initial, QString(), QString(), QString()}) + QLatin1Char(';') +
                   Row({final + QStringLiteral(": "), QString(), QString(), QString()});
        // Label and value columns of 0.1 and 0.4 add up to the half width of each caption above,
        // which keeps a plane's two columns under its own caption.
        Table(c,
              {QStringLiteral("+") + Width(0.1 * W), QStringLiteral(">") + Width(0.4 * W), Width(0.1 * W),
               QStringLiteral(">") + Width(0.4 * W)},
              QString(), body);
    }

    void Matrix()
    {
        // The old indent is kept and put back at the end; otherwise every section after the matrix
        // would be shifted to the right as well.
        const double margin = c.IndentLeft();
        c.SetIndentLeft(margin + c.LeftMargin());
        TitleBar(c, Text("Balancing Matrix", 9433), 0.6 * W);
        CaptionBar(c, {QStringLiteral("^+") + Width(0.3 * W), QStringLiteral("^") + Width(0.3 * W)},
                   {Text("Matrix element", 9434), Text("Value", 162)});
        QStringList rows;
        const auto add = [&](const char *name, float value) {
            rows << Row({QString::fromLatin1(name), FormatNumber(value, 6)});
        };
        // The elements are listed as a and b pairs, not in the order of the record. A one-plane
        // rotor has a single pair, taken from the 11 elements.
        if (two()) {
            add("a11", b.MatrixA11);
            add("b11", b.MatrixB11);
            add("a12", b.MatrixA12);
            add("b12", b.MatrixB12);
            add("a21", b.MatrixA21);
            add("b21", b.MatrixB21);
            add("a22", b.MatrixA22);
            add("b22", b.MatrixB22);
        } else if (one()) {
            add("a", b.MatrixA11);
            add("b", b.MatrixB11);
        }
        Table(c, {QStringLiteral("^+") + Width(0.3 * W), QStringLiteral(">") + Width(0.3 * W)}, QString(),
              rows.join(QLatin1Char(';')));
        c.SetIndentLeft(margin);
    }

    void Measurements()
    {
        TitleBar(c, Text("Measurement list", 9435), W);
        const QString header = two() ? QStringLiteral("NO|LEFT|RIGHT") : QStringLiteral("NO|VIBRATION|");
        QStringList rows;
        if (b.RunCount > 3) {
            int k = 0;
            for (int run = 1; run <= b.RunCount; ++run) {
                // Runs 2 and 3 are the trial runs and are listed by TrialRuns(). The printed
                // number comes from k and stays continuous: with six runs, runs 1, 4, 5 and 6 are
                // shown as 1 to 4.
                if (run == 2 || run == 3)
                    continue;
                rows << Row({QString::number(++k), VibrationText(true, run),
                             two() ? VibrationText(false, run) : QString()});
            }
        }
        Table(c,
              {QStringLiteral("+^") + Width(0.1 * W), QStringLiteral("^") + Width(0.45 * W),
               QStringLiteral("^") + Width(0.45 * W)},
              header, rows.join(QLatin1Char(';')), QColor(), kCaptionShade);
    }

    void TrialRuns()
    {
        TitleBar(c, Text("Trial runs", 9436), W);
        const QStringList formats{QStringLiteral("+^") + Width(0.2 * W), QStringLiteral("^") + Width(0.35 * W),
                                  QStringLiteral("^") + Width(0.35 * W), QStringLiteral("^") + Width(0.1 * W)};
        if (two())
            CaptionBar(c, formats,
                       {Text("RUN", 9437), Text("LEFT", 10022), Text("RIGHT", 10023), Text("MASS", 9438)});
        else
            CaptionBar(c, formats, {Text("RUN", 9437), Text("Value", 162).toUpper(), QString(), Text("MASS", 9438)});
        const QString sep = QStringLiteral(": ");
        const QString mass = General(b.TrialMass) + QStringLiteral("gr");
        QStringList rows;
        // Both trial rows of a two-plane rotor show the same trial mass, first for the left plane
        // (run 2) and then for the right one (run 3). A one-plane rotor uses run 2 alone, yet
        // still needs four runs before its rows are printed.
        if (b.RunCount >= 4 && two()) {
            rows << Row({Text("Initial", 9431) + sep, VibrationText(true, 1), VibrationText(false, 1), QString()});
            rows << Row({Text("Weight left", 9439) + sep, VibrationText(true, 2), VibrationText(false, 2), mass});
            rows << Row({Text("Weight right", 9440) + sep, VibrationText(true, 3), VibrationText(false, 3), mass});
        } else if (b.RunCount >= 4 && one()) {
            rows << Row({Text("Initial", 9431) + sep, VibrationText(true, 1), QStringLiteral(" "), QString()});
            rows << Row({Text("Trial run", 9441) + sep, VibrationText(true, 2), QStringLiteral(" "), mass});
        }
        Table(c, formats, QString(), rows.join(QLatin1Char(';')));
    }

    void Improvement()
    {
        float initial = 0;
        float final = 0;
        // With two planes the amplitudes are added before comparing. 4 + 6 at the start and 1 + 1
        // at the end give 100 - 2 * 100 / 10 = 80 percent.
        if (two()) {
            initial = b.AmplitudeLeft[1] + b.AmplitudeRight[1];
            final = b.AmplitudeLeft[b.RunCount] + b.AmplitudeRight[b.RunCount];
        } else if (one()) {
            initial = b.AmplitudeLeft[1];
            final = b.AmplitudeLeft[b.RunCount];
        }
        // An initial amplitude of 0 gives 0 percent, which avoids the division. A vibration that
        // grew from 2 to 6 would give -200 and is limited to -100 by the next line.
        float percent = initial > 0 ? 100.0f - final * 100.0f / initial : 0.0f;
        percent = std::clamp(percent, -100.0f, 100.0f);
        Table(c, {QStringLiteral("+^") + Width(W)}, QString(),
              Text("Total improvement", 9442) + QStringLiteral(": ") + FormatNumber(percent, 0) + QLatin1Char('%'),
              kTitleShade);
    }

    void Comments()
    {
        TitleBar(c, Text("Comments", 9443), W);
        QString note;
        // The note ends at the first zero code or after all 128 codes. The cast to char16_t
        // restores codes above 0x7FFF, which are negative in the signed 16-bit field.
        for (const qint16 code : h.NoteCodes) {
            if (code == 0)
                break;
            note += QChar(static_cast<char16_t>(code));
        }
        // A note of nothing but white space is treated as empty. The three semicolons make four
        // blank rows, leaving space to write on the printed page.
        if (note.trimmed().isEmpty()) {
            Table(c, {QStringLiteral("+<") + Width(W)}, QString(), QStringLiteral("; ; ;  "));
            return;
        }
        // The note is one cell whatever separators it holds.
        c.StartTable();
        c.AddTable(Width(W), QString(), QString());
        // The table is created with an empty body, so the row has to exist before its text can be
        // set. Setting the text through TableCell keeps semicolons and bars in the note from being
        // read as separators.
        c.TableCell(TableCellSetting::BodyRows, 1);
        c.TableCell(TableCellSetting::Text, 1, 1, note);
        c.TableCell(TableCellSetting::Align, 1, 1, ReportAlign::Left);
        c.EndTable();
    }

    ReportDocument &c;
    const BalancingReportSections &s;
    const BalancingReportValues &b;
    const MeasurementFileHeader &h;
    double W = 0;
};

} // namespace

// Call it after ParseBalancingFile has returned true. The balancing date on the page is the one
// decoded from the record.
void PrintBalancingReport(ReportDocument &control, const QTextDocument &header, double /*date*/,
                          const BalancingReportSections &sections)
{
    BalancingReport(control, sections).Print(header);
}

// Prints the page for a record that could not be used. It takes the date and the reason as
// arguments and reads nothing from CurrentBalancing, which after a refusal still holds the values
// of an earlier record.
void PrintBalancingReportError(ReportDocument &control, const QTextDocument &header, const QString &error, double date)
{
    control.SetZoom(100);
    control.StartDoc();
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    control.SetTitleFont(QStringLiteral("Tahoma"), 6);
    control.SetPageTitle(QStringLiteral("TREMO K8/K9 Analyzer     Printout date: ") +
                         locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         locale.toString(now.time(), QLocale::ShortFormat));
    control.RichText(header);
    control.Paragraph(Text("Balancing date", 9446) + QLatin1Char(':') + ReportLongDate(date));
    control.Paragraph(QString());
    control.SetFontSize(12);
    control.SetFontBold(true);
    control.SetTextColor(QColor(192, 0, 0));
    control.SetTextAlign(ReportAlign::Centre);
    for (int i = 0; i < 4; ++i)
        control.Paragraph(QString());
    control.SetTableStyle(7);
    control.Paragraph(Text("Invalid data in Balancing report", 9447));
    control.Paragraph(Text("Report cannot be shown", 9448) + QLatin1Char('!'));
    control.Paragraph(QString());
    control.Paragraph(error);
    control.EndDoc();
}

// ---------------------------------------------------------------- the service

bool K9BalancingReportPrinter::ParseBalancingFile(const QByteArray &record, QString *reason)
{
    // The leading :: is essential: without it the name would find this member first and the call
    // would recurse without end. The same holds for the two printing methods below.
    return ::ParseBalancingFile(record, reason);
}

void K9BalancingReportPrinter::PrintBalancingReport(ReportDocument &control, const QTextDocument &header, double date,
                                                    const BalancingReportSections &sections)
{
    ::PrintBalancingReport(control, header, date, sections);
}

void K9BalancingReportPrinter::PrintBalancingReportError(ReportDocument &control, const QTextDocument &header,
                                                         const QString &error, double date)
{
    ::PrintBalancingReportError(control, header, error, date);
}

void ProvideBalancingReportPrinter()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // registered pointer stays valid. Calling the function again passes the same object.
    static K9BalancingReportPrinter printer;
    ProvideService<BalancingReportPrinter>(&printer);
}
