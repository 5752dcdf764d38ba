#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// Number texts of the plots, lists and transfers. They round halves away from
// zero at their last decimal (2.5 with no decimals is "3", -2.5 is "-3").
// FormatNumber writes "." as the decimal sign and "," between thousands
// whatever the locale (texts that are stored or read back); the texts below
// it, which are only shown (axis labels, read-outs, range labels, file
// sizes), take the decimal sign and thousands separator of the system locale.

// `value` with exactly `decimals` decimals (0..15); `thousands` groups the whole
// part by threes with ",". NaN and infinities come out as "NaN", "Inf", "-Inf".
QString FormatNumber(double value, int decimals, bool thousands = false);
// The same without the zero before the point of a value below 1 ("#.00"):
// 0.5 with two decimals is ".50", -0.25 is "-.25".
QString FormatNumberNoLeadingZero(double value, int decimals);
// The same with the system locale's decimal sign and thousands separator.
QString FormatShownNumber(double value, int decimals, bool thousands = false);

// Axis label of `value` on a plot whose scale is `scale`: decimals by the scale's
// band (each band includes its upper bound); scale 0 gives "0"; above 1000 the
// value in thousands with one decimal and " K".
QString FormatValue(float value, float scale);
// The same with the finer decimals of cursor read-outs and value lists.
QString FormatValueFine(float value, float scale);

// Full scale for `value`: the upper bound of its step on the ladder 0.001, 0.005,
// 0.01, 0.02, 0.05 … 1000, 5000, 10000, 50000, 100000, 500000, 1000000, 10000000.
// When `labelText` is given it receives the range label, e.g. "5.0 K mm/s".
float NiceScaleMax(float value, const QString &unitText, QString *labelText = nullptr);

// A frequency (Hz) written in Hz (`inHz` non-zero) or in cycles per minute
// (x 60), with decimals by the span (Hz) the plot shows. No unit appended.
QString FormatValueByRange(qint16 inHz, float frequency, float span);

// "1023 bytes", "1.5 Kb", "1.0 Mb".
QString FormatFileSize(float bytes);

// Line n (from 1; n <= 0 is the first) of a text whose lines end in CR LF; a last
// piece without CR LF is never returned (empty text).
QString GetTextLine(qint32 n, const QString &text);

// A stored text as shown: the text columns' stored default "0" (and blanks
// around it) is shown as nothing; any other text as it is.
QString ShownText(const QString &stored);

// A day serial (days since 30 December 1899, the fraction the time of day)
// split into its day and its time of day in milliseconds, a time that rounds
// to midnight counting to the next day. A serial that is no number or lies
// beyond any real date gives 30 December 1899 at midnight.
struct SerialDaySplit
{
    QDate Day;
    int Milliseconds = 0;
};
SerialDaySplit SplitDaySerial(double serial);

// The general date text of a day serial: the locale's short date and the time
// to the second ("HH:mm:ss"); the date alone at midnight.
QString MeasurementDateText(double date);
