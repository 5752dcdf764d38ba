/*
 * Prints the diagnosis of a machine's directions as a document of tables, comparing the last
 * measurement with the previous and baseline ones. PrintDiagnosisReport walks the last results,
 * picks the matching records of the other two sets by index and direction, and passes them to the
 * table functions, which draw through one shared ReportWriter. Alarm states and levels are read
 * from the records as they stand, so grading has to be done beforehand. The percent changes are
 * the exception: ComparePeakLines writes them into the last results just before their table is
 * printed.
 */
#include "alarms/diagnosis/diagnosisreport.h"

#include "common/formats.h"
#include "common/messages.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "reports/reportdocument.h"

#include <QColor>
#include <QLocale>

#include <cmath>
#include <initializer_list>
#include <numeric>

namespace {

const QString Font = QStringLiteral("Tahoma");

// DefectTable compares the result with White to recognise a row without levels, so the default
// must stay equal to White and no graded state may use it.
QColor StateColour(qint16 state)
{
    switch (state) {
    case 1: return QColor(192, 255, 192);
    case 2: return QColor(255, 255, 192);
    case 3: return QColor(255, 192, 192);
    default: return QColor(255, 255, 255);
    }
}

const QColor White(255, 255, 255);
const QColor PeakFound(0, 255, 0);

QString Value3(float v) { return FormatNumber(v, 3); }
QString Level2(float v) { return FormatNumber(v, 2); }
QString Hz(float v) { return FormatNumber(v, 2) + QStringLiteral(" Hz"); }

QString NoneText()
{
    return QLatin1Char('(') + GetMessageText(QStringLiteral("none"), 9160) + QLatin1Char(')');
}

QString UnitText(const DiagnosisResultRecord &r)
{
    return r.UnitName + QLatin1Char(' ') + r.DetectionName;
}

// Element `i` of a result array of this run, when the run that fills it
// succeeded and the element belongs to the same direction as the last result.
const DiagnosisResultRecord *Counterpart(const DiagnosisResults &results, bool available, size_t i,
                                         const DiagnosisResultRecord &last)
{
    // The index alone is not proof of a match, hence the direction check; PointID 0 is the default
    // of a record that was not filled. The pointer refers into `results`, which must not be
    // resized while it is in use.
    if (!available || i >= results.size() || results[i].DirectionID != last.DirectionID || results[i].PointID == 0)
        return nullptr;
    return &results[i];
}

// Thin layer over the document that the sections share. `width` has to be set before the first
// BeginTable, since every column width is a share of it. Font settings persist in the document
// until changed, so a section that turns bold on turns it off again or leaves that to the next.
class ReportWriter
{
public:
    explicit ReportWriter(ReportDocument &control) : c(control) {}

    // Without `bold` the current weight is left as it is.
    void Style(int align, const QColor &colour, double points, std::optional<bool> bold = std::nullopt)
    {
        c.SetTextAlign(align);
        c.SetTextColor(colour);
        c.SetFontName(Font);
        c.SetFontSize(points);
        if (bold)
            c.SetFontBold(*bold);
    }
    void Para(const QString &text = QString()) { c.Paragraph(text); }
    void Bold(bool on) { c.SetFontBold(on); }

    // Starts a table whose columns take `fractions` of the printable width;
    // a table whose fractions add up to more than 1 is scaled to fit.
    void BeginTable(std::initializer_list<double> fractions, const QStringList &headers, int bodyRows)
    {
        // The defect table's fractions add up to 1.05, so its first column gets 0.16 / 1.05, about
        // 0.152 of the width. Sums below 1 are not stretched.
        const double sum = std::accumulate(fractions.begin(), fractions.end(), 0.0);
        const double scale = sum > 1 ? 1 / sum : 1;
        QStringList format;
        for (double f : fractions)
            format << QLatin1Char('^') + QString::number(width * f * scale, 'g', 15);
        c.SetTableStyle(7);
        c.SetTableSwitches(true, true);
        c.StartTable();
        // The table starts with headers and no body text; the row count set next makes room for
        // the rows that the caller then fills through Cell. `bodyRows` must therefore equal the
        // number of rows filled.
        c.AddTable(format.join(QLatin1Char('|')), headers.join(QLatin1Char('|')), QString());
        c.TableCell(TableCellSetting::BodyRows, bodyRows);
    }
    void HeaderBold(int columns)
    {
        // Row 0 is the header and columns count from 1.
        for (int col = 1; col <= columns; ++col)
            c.TableCell(TableCellSetting::Bold, 0, col, true);
    }
    // Body rows and columns both count from 1, so callers with a zero-based index add 1.
    void Cell(int row, int column, const QColor &fill, int align, bool bold, const QString &text)
    {
        c.TableCell(TableCellSetting::FillColor, row, column, fill);
        c.TableCell(TableCellSetting::Align, row, column, align);
        c.TableCell(TableCellSetting::Bold, row, column, bold);
        c.TableCell(TableCellSetting::Text, row, column, text);
    }
    void EndTable()
    {
        c.TableCell(TableCellSetting::Style40, 0);
        c.EndTable();
    }

    // Public because sections also call the document directly, for font sizes and rich text.
    ReportDocument &c;
    double width = 0;
};

// Colour, unit and levels of a row come from the last measurement alone; the other two records
// supply just their values. Either pointer may be null.
void TotalValuesTable(ReportWriter &w, const DiagnosisResultRecord &last, const DiagnosisResultRecord *previous,
                      const DiagnosisResultRecord *baseline)
{
    struct Row
    {
        QString name;
        // Pointers to members let one row description read the same quantity from the last,
        // previous and baseline records.
        float DiagnosisResultRecord::*value;
        float DiagnosisResultRecord::*warning;
        float DiagnosisResultRecord::*danger;
        qint16 state;
        QString unit;
    };
    std::vector<Row> rows{{GetMessageText(QStringLiteral("Total"), 9140), &DiagnosisResultRecord::OverallValue,
                           &DiagnosisResultRecord::OverallW, &DiagnosisResultRecord::OverallD, last.OverallState,
                           UnitText(last)}};
    // The last value decides whether the row exists: if it is 0, the row is left out even when an
    // older measurement has a value.
    if (last.BCValue > 0)
        rows.push_back({QStringLiteral("BC"), &DiagnosisResultRecord::BCValue, &DiagnosisResultRecord::OverallWg,
                        &DiagnosisResultRecord::OverallDg, last.BCState, QStringLiteral("gBC")});
    if (last.EnvelopeValue > 0)
        rows.push_back({QStringLiteral("Envelope"), &DiagnosisResultRecord::EnvelopeValue,
                        &DiagnosisResultRecord::EnvelopeW, &DiagnosisResultRecord::EnvelopeD, last.EnvelopeState,
                        QStringLiteral("gEN")});

    w.BeginTable({0.1, 0.18, 0.18, 0.18, 0.18, 0.11, 0.11},
                 {GetMessageText(QStringLiteral("Name"), 9136), GetMessageText(QStringLiteral("Last value"), 9137),
                  GetMessageText(QStringLiteral("Prev value"), 9138), GetMessageText(QStringLiteral("Base Line"), 9139),
                  GetMessageText(QStringLiteral("Unit"), 183), QStringLiteral("W HI"), QStringLiteral("D HI")},
                 int(rows.size()));
    w.HeaderBold(5);
    auto other = [](const Row &row, const DiagnosisResultRecord *r) {
        // A missing counterpart leaves the cell blank, so it cannot be mistaken for a measured 0.
        if (r == nullptr)
            return QString();
        return Value3(r->*row.value);
    };
    for (size_t n = 0; n < rows.size(); ++n) {
        const Row &row = rows[n];
        const int i = int(n + 1);
        const QColor fill = StateColour(row.state);
        // State 0 means neither level is set, so both level cells show the "none" text instead of
        // a number.
        const bool none = row.state < 1 || row.state > 3;
        w.Cell(i, 1, fill, ReportAlign::Left, false, row.name);
        w.Cell(i, 2, fill, ReportAlign::RightToo, true, Value3(last.*row.value));
        w.Cell(i, 3, fill, ReportAlign::RightToo, false, other(row, previous));
        w.Cell(i, 4, fill, ReportAlign::RightToo, false, other(row, baseline));
        w.Cell(i, 5, fill, ReportAlign::Centre, false, row.unit);
        w.Cell(i, 6, fill, ReportAlign::RightToo, false, none ? NoneText() : Level2(last.*row.warning));
        w.Cell(i, 7, fill, ReportAlign::RightToo, false, none ? NoneText() : Level2(last.*row.danger));
    }
    w.EndTable();
}

// Nothing at all is printed, not even the title, when the record is invalid or none of its rows
// applies. `coloured` is true for the last measurement only; older ones are shown without grading.
void DefectTable(ReportWriter &w, const DiagnosisResultRecord &r, const QString &title, bool coloured)
{
    // Collected first because the table needs its row count before any cell is filled. The
    // pointers refer into `r`, which outlives them.
    std::vector<const DiagnosisDefectRow *> listed;
    if (r.Valid)
        for (const DiagnosisDefectRow &row : r.Defects)
            if (row.Name != NotApplicableDefect)
                listed.push_back(&row);
    if (listed.empty())
        return;
    w.Bold(true);
    w.Para(title.toUpper());
    w.Para();
    w.Bold(false);
    w.BeginTable({0.16, 0.12, 0.14, 0.18, 0.15, 0.10, 0.10, 0.10},
                 {GetMessageText(QStringLiteral("Defect Name"), 9142), GetMessageText(QStringLiteral("Bearing"), 9143),
                  GetMessageText(QStringLiteral("Value"), 162), GetMessageText(QStringLiteral("Unit"), 183),
                  GetMessageText(QStringLiteral("Freq"), 9144), GetMessageText(QStringLiteral("W"), 0),
                  QStringLiteral("D"), GetMessageText(QStringLiteral("Peak"), 9145)},
                 int(listed.size()));
    w.HeaderBold(8);
    for (size_t n = 0; n < listed.size(); ++n) {
        const DiagnosisDefectRow &row = *listed[n];
        const int i = int(n + 1);
        const QColor fill = coloured ? StateColour(row.State) : White;
        // White means "no levels" only when colouring is on. In an uncoloured table every row is
        // white, and without the first test all levels would be replaced by the "none" text.
        const bool none = coloured && fill == White;
        w.Cell(i, 1, fill, ReportAlign::Left, false, row.Name);
        w.Cell(i, 2, fill, ReportAlign::Centre, false, row.BearingName);
        w.Cell(i, 3, fill, ReportAlign::RightToo, false, Value3(row.Amplitude));
        w.Cell(i, 4, fill, ReportAlign::Centre, false, UnitText(r));
        w.Cell(i, 5, fill, ReportAlign::RightToo, false, Hz(row.Frequency));
        w.Cell(i, 6, fill, ReportAlign::RightToo, false, none ? NoneText() : Level2(row.Warning));
        w.Cell(i, 7, fill, ReportAlign::RightToo, false, none ? NoneText() : Level2(row.Danger));
        // This cell is coloured by whether a value was found in the spectrum, independently of the
        // alarm state that fills the rest of the row.
        w.Cell(i, 8, row.ValueFound ? PeakFound : White, ReportAlign::Centre, false,
               row.ValueFound ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    w.EndTable();
}

QString LineLevel(float level)
{
    // CalculateAlarmStates stores exactly 0 for a line without a defect row or with an unset
    // level, so the exact comparison is enough.
    return level == 0 ? QStringLiteral("(none)") : Level2(level);
}

// Only the first half of the stored lines is printed, whereas ComparePeakLines works through all
// 20. Their order in the record thus decides which ones appear.
constexpr int HighestRows = HighestLineCount / 2;

// The header of a highest-values table; the last measurement's has the change.
QStringList HighestHeaders(bool withChange)
{
    // Gives seven headers with the change column and six without; the fractions passed to
    // BeginTable must have the same count and order.
    QStringList headers{GetMessageText(QStringLiteral("Frequency"), 9149), GetMessageText(QStringLiteral("Value"), 9150),
                        GetMessageText(QStringLiteral("Unit"), 9151),
                        GetMessageText(QStringLiteral("Defect name"), 10061)};
    if (withChange)
        headers << GetMessageText(QStringLiteral("% Change"), 9152);
    return headers << GetMessageText(QStringLiteral("Warning"), 9153) << GetMessageText(QStringLiteral("Danger"), 9154);
}

// Needs ComparePeakLines to have run for this record: a Change still at its default of 0 would be
// printed as a rise of 0 percent rather than as unknown.
void HighestLastTable(ReportWriter &w, const DiagnosisResultRecord &r)
{
    w.BeginTable({0.15, 0.11, 0.15, 0.30, 0.12, 0.12, 0.10}, HighestHeaders(true), HighestRows);
    w.HeaderBold(4);
    QColor fill = White;
    for (int i = 1; i <= HighestRows; ++i) {
        const DiagnosisPeakLine &line = r.HighestLines[size_t(i - 1)];
        // Grading yields 0 to 3, so the colour is normally set for each row; with any other state
        // the row keeps the colour of the one before.
        if (line.State >= 0 && line.State <= 3)
            fill = StateColour(line.State);
        w.Cell(i, 1, fill, ReportAlign::RightToo, false, Hz(line.Frequency));
        w.Cell(i, 2, fill, ReportAlign::RightToo, false, Value3(line.Amplitude));
        w.Cell(i, 3, fill, ReportAlign::Centre, false, UnitText(r));
        w.Cell(i, 4, fill, ReportAlign::Left, false, line.Label);
        w.Cell(i, 5, fill, ReportAlign::RightToo, false, ChangeText(line.Change));
        w.Cell(i, 6, fill, ReportAlign::RightToo, false, LineLevel(line.Warning));
        w.Cell(i, 7, fill, ReportAlign::RightToo, false, LineLevel(line.Danger));
    }
    w.EndTable();
}

// Used for the previous and baseline lines, which are not graded by colour and have no change
// column. The caller prints it only for a record that matched.
void HighestOtherTable(ReportWriter &w, const DiagnosisResultRecord &r, const QString &title)
{
    w.c.SetFontSize(10);
    w.Bold(true);
    w.Para(title.toUpper());
    w.Para();
    w.BeginTable({0.15, 0.13, 0.15, 0.40, 0.12, 0.10}, HighestHeaders(false), HighestRows);
    w.HeaderBold(4);
    for (int i = 1; i <= HighestRows; ++i) {
        const DiagnosisPeakLine &line = r.HighestLines[size_t(i - 1)];
        w.Cell(i, 1, White, ReportAlign::RightToo, false, Hz(line.Frequency));
        w.Cell(i, 2, White, ReportAlign::RightToo, false, Value3(line.Amplitude));
        w.Cell(i, 3, White, ReportAlign::Centre, false, UnitText(r));
        w.Cell(i, 4, White, ReportAlign::Left, false, line.Label);
        w.Cell(i, 5, White, ReportAlign::RightToo, false, LineLevel(line.Warning));
        w.Cell(i, 6, White, ReportAlign::RightToo, false, LineLevel(line.Danger));
    }
    w.EndTable();
}

// Prints the notes of the machine and date of the first record, so one date stands for all
// directions.
void CommentsSection(ReportWriter &w, DbConnection &db, const DiagnosisResults &last)
{
    w.Para();
    w.c.SetFontSize(10);
    w.Bold(true);
    w.Para(GetMessageText(QStringLiteral("COMMENTS"), 9158).toUpper());
    QByteArray note;
    if (!last.empty()) {
        double day = last.front().MeasDate;
        // A failed read is treated like an empty note: the heading is still printed, followed by
        // an empty paragraph.
        note = ReadMachineNotes(db, last.front().MachineID, day).ValueOr(QByteArray());
    }
    w.Para();
    w.Bold(false);
    // Leading white space is ignored in the test only; the note itself is passed on unchanged.
    // Anything without the RTF opening is printed as UTF-8 text.
    if (note.trimmed().startsWith("{\\rtf"))
        w.c.RichText(note);
    else
        w.Para(QString::fromUtf8(note));
}

// Two lines correspond when they carry the same label or lie at the same frequency to 0.01 Hz. The
// label lets a shaft-related line be recognised after the speed has shifted it, and the frequency
// covers lines without one.
bool SameLine(const DiagnosisPeakLine &a, const DiagnosisPeakLine &b)
{
    const QString la = a.Label.trimmed();
    const QString lb = b.Label.trimmed();
    // Two empty labels must not count as equal, or every unnamed line would match every other
    // unnamed one.
    if (!lb.isEmpty() && la == lb)
        return true;
    // 24.979 and 24.981 Hz both round to 2498 and match.
    return std::nearbyint(double(a.Frequency) * 100) == std::nearbyint(double(b.Frequency) * 100);
}

// The change of `from` to `to` in percent of `base`; 100 when `base` is 0 or below.
float PercentChange(float to, float from, float base)
{
    // Written as a negation so that a NaN base also takes this way out, before the division.
    if (!(base > 0))
        return 100;
    return float((double(to) - double(from)) * 100.0 / double(base));
}

} // namespace

QString DiagnosisDateText(double serial)
{
    const QDateTime dt = SerialToDateTime(serial);
    if (!dt.isValid())
        return QString();
    const QLocale locale;
    QString text = locale.toString(dt.date(), QLocale::ShortFormat);
    // A time of exactly midnight is taken as a date without a time and is not printed.
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(dt.time(), QStringLiteral("HH:mm:ss"));
    return text;
}

QString ChangeText(float change)
{
    // Must come before the sign tests, because the marker is negative and would otherwise be
    // printed as a fall of 9999.9 percent. The exact comparison works since the constant is stored
    // unchanged.
    if (change == NoCounterpartChange)
        return QLatin1Char('(') + GetMessageText(QStringLiteral("Unknown"), 9155) + QLatin1Char(')');
    if (change >= 0)
        return QStringLiteral("+ ") + FormatNumber(change, 2);
    // The minus sign is part of the text, so the number is negated first: -12.5 is formatted as
    // 12.5 inside the brackets.
    return QStringLiteral("(- ") + FormatNumber(-change, 2) + QLatin1Char(')');
}

bool ComparePeakLines(DiagnosisResults &last, const DiagnosisResults &baseline, const DiagnosisResults &previous,
                      qsizetype index, bool baselineAvailable, bool previousAvailable)
{
    // An index outside the array changes nothing and still returns true.
    if (index < 0 || size_t(index) >= last.size())
        return true;
    auto &lines = last[size_t(index)].HighestLines;
    // Clearing first makes lines without a match print as unknown and removes what an earlier call
    // left behind.
    for (DiagnosisPeakLine &line : lines)
        line.Change = NoCounterpartChange;
    // The availability flag does not guarantee the length, so the index is checked against the
    // array as well.
    if (baselineAvailable && size_t(index) < baseline.size()) {
        for (DiagnosisPeakLine &line : lines)
            for (const DiagnosisPeakLine &b : baseline[size_t(index)].HighestLines)
                if (SameLine(line, b)) {
                    // An amplitude of 3 against a baseline of 2 gives (3 - 2) * 100 / 2 = 50
                    // percent. The first matching baseline line is the one used.
                    line.Change = PercentChange(line.Amplitude, b.Amplitude, b.Amplitude);
                    break;
                }
    }
    // Runs after the baseline so that a match here replaces its result; the baseline change
    // remains for lines found only there.
    if (previousAvailable && size_t(index) < previous.size()) {
        for (DiagnosisPeakLine &line : lines)
            for (const DiagnosisPeakLine &p : previous[size_t(index)].HighestLines)
                if (SameLine(line, p))
                    line.Change = PercentChange(p.Amplitude, line.Amplitude, p.Amplitude);
    }
    return true;
}

// `last` is not const because the changes are written into it. With no results the report still
// has its title and an empty machine line, but no direction sections.
void PrintDiagnosisReport(ReportDocument &control, DbConnection &db, DiagnosisResults &last,
                          const DiagnosisResults &baseline, const DiagnosisResults &previous, quint8 includeNotes,
                          bool baselineAvailable, bool previousAvailable, bool shortReport)
{
    ReportWriter w(control);
    const QString reportName = GetMessageText(QStringLiteral("Diagnosis Report"), 9132);
    control.StartDoc();
    control.SetPageTitle(QStringLiteral("Orvanta\u00AE ") + reportName + QStringLiteral("||")
                         + GetMessageText(QStringLiteral("Page"), 9159) + QStringLiteral(" %d"));
    control.SetTitleFont(Font, 8, QColor(128, 128, 128));
    control.SetPageDecoration(0);
    // Taken once before any table is started; left at 0, every column would have no width.
    w.width = control.PrintableWidth();

    w.Style(ReportAlign::Centre, QColor(0, 0, 255), 20);
    w.Para(reportName.toUpper());
    w.Para();
    w.Style(ReportAlign::Left, Qt::black, 12, true);
    const QString plant = last.empty() ? QString() : last.front().PlantName;
    const QString machine = last.empty() ? QString() : last.front().MachineName;
    w.Para(GetMessageText(QStringLiteral("Machine"), 147) + QStringLiteral(": ") + plant + QLatin1Char('/') + machine);
    w.Para();

    for (size_t i = 0; i < last.size(); ++i) {
        const DiagnosisResultRecord &r = last[i];
        // Both are null when the run is unavailable or the record belongs to another direction,
        // and the sections below then leave out that measurement.
        const DiagnosisResultRecord *prev = Counterpart(previous, previousAvailable, i, r);
        const DiagnosisResultRecord *base = Counterpart(baseline, baselineAvailable, i, r);
        w.Style(ReportAlign::Left, Qt::black, 10, true);
        w.Para(GetMessageText(QStringLiteral("DIRECTION"), 9133).toUpper() + QStringLiteral(": ") + r.PointName
               + QLatin1Char('/') + r.DirectionName);
        w.Style(ReportAlign::Left, Qt::black, 10, false);
        w.Para(GetMessageText(QStringLiteral("Date"), 9134) + QStringLiteral(": ") + DiagnosisDateText(r.MeasDate));
        if (r.PeakListStored)
            w.Para(QStringLiteral("Instrument: BRISEL"));
        w.Para();
        // The short report keeps the totals table, without its heading, and the comment; the
        // defect and highest-value tables belong to the full one.
        if (!shortReport) {
            w.Bold(true);
            w.Para(GetMessageText(QStringLiteral("TOTAL VALUES TABLE"), 9135).toUpper());
            w.Para();
            w.Bold(false);
        }
        TotalValuesTable(w, r, prev, base);
        w.Para();
        if (!shortReport) {
            w.Style(ReportAlign::Left, Qt::black, 10, false);
            DefectTable(w, r, GetMessageText(QStringLiteral("DEFECT FREQUENCY TABLE - LAST MEASUREMENTS"), 9141), true);
            w.Para();
            if (prev != nullptr)
                DefectTable(w, *prev,
                            GetMessageText(QStringLiteral("DEFECT FREQUENCY TABLE - PREVIOUS MEASUREMENTS"), 9146),
                            false);
            w.Para();
            if (base != nullptr)
                DefectTable(w, *base,
                            GetMessageText(QStringLiteral("DEFECT FREQUENCY TABLE - BASE LINE MEASUREMENTS"), 9147),
                            false);
            w.Para();

            w.Para();
            control.SetFontSize(10);
            w.Bold(true);
            w.Para(GetMessageText(QStringLiteral("HIGEST VALUES IN SPECTRUM - LAST VALUE"), 9148).toUpper());
            w.Para();
            // Has to precede the table that prints the changes. Passing the pointer tests as
            // availability keeps a record of another direction at the same index out of the
            // comparison. Elements are changed in place and the vector is not resized, so `r`
            // stays valid.
            ComparePeakLines(last, baseline, previous, qsizetype(i), base != nullptr, prev != nullptr);
            HighestLastTable(w, last[i]);
            w.Para();
            if (prev != nullptr)
                HighestOtherTable(w, *prev,
                                  GetMessageText(QStringLiteral("HIGEST VALUES IN SPECTRUM - PREVIOUS VALUE"), 9156));
            if (base != nullptr) {
                w.Para();
                HighestOtherTable(w, *base,
                                  GetMessageText(QStringLiteral("HIGEST VALUES IN SPECTRUM - BASE LINE"), 9157));
            }
        }
        w.Para();
        w.Bold(false);
        w.Para();
        w.Para(r.Comment);
        if (shortReport)
            w.Para();
        else if (i + 1 < last.size())
            control.NewPage();
    }
    // Only the value 1 adds the notes. They follow the last direction in short and full reports
    // alike.
    if (includeNotes == 1)
        CommentsSection(w, db, last);
    control.EndDoc();
}
