#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <vector>

// The content of the frequency list (UpdateList of a spectrum window): the 30
// largest peaks of the shown spectrum or envelope spectrum with frequency,
// amplitude and the defect frequencies each one matches, and the gap box's
// text. The spectrum window gathers the input; the list window shows it.
struct FrequencyListInput
{
    quint8 TypeGrafic = 1;      // 1 spectrum, 2 time signal (its spectrum), 3 envelope
    qint32 SpectruID = 0;
    qint32 EnvelopeID = 0;
    // Peak lists, element 0 unused, largest amplitude first; Hz and amplitude.
    std::vector<float> PeakFrequencies, PeakAmplitudes;
    std::vector<float> EnvelopePeakFrequencies, EnvelopePeakAmplitudes;
    // When set, gives the spectrum's peak list (frequencies, amplitudes) in
    // place of PeakFrequencies and PeakAmplitudes: the peak search is left
    // until the list is built, which a hidden list window is not.
    std::function<void(std::vector<float> &frequencies, std::vector<float> &amplitudes)> SpectrumPeaks;
    QString UnitText;           // e.g. "mm/s"
    QString DetectionText;      // e.g. "RMS"
    quint8 EnvelopeUnit = 0;    // 1 decibels
    float SpectruRange = 1;     // amplitude full scales, choose the decimals
    float EnvelopeRange = 1;
    bool InHz = true;
    QString HzText = QStringLiteral("Hz");
    QString RpmText = QStringLiteral("RPM");
    float Gap = 0.125f;         // identification half width, Hz
    // Names the defect frequencies matching a frequency in Hz (IdentifyFrequency
    // with the gap, ", " and the window's table); empty: " ?".
    std::function<QString(float frequency)> Identify;
};

struct FrequencyListContent
{
    QStringList Headers;          // four columns
    QVector<QStringList> Rows;    // number, frequency, amplitude, identification
    QString GapText;              // " ± " and the gap in the list's unit
    QString GapUnit;
};

// Rows are the peaks whose amplitude exceeds 1e-15 (spectrum) or 1e-17
// (envelope), at most 30; none when nothing of the kind is loaded or the kind
// is unknown.
FrequencyListContent BuildFrequencyList(const FrequencyListInput &input);
// The gap box's text and unit alone, as BuildFrequencyList gives them.
void FrequencyGapText(const FrequencyListInput &input, QString &text, QString &unit);

// The copy texts of the list window. `rows` are the data rows in their shown
// order. CopyAll: per row the number right-aligned in 2, TAB, the frequency
// right-aligned in 8, TAB, amplitude, TAB, identification, CR LF. With
// `labeledOnly`, rows whose trimmed identification is "?" are left out.
QString FrequencyListCopyText(const QVector<QStringList> &rows, bool labeledOnly);
