#pragma once

#include "database/measurementrecords.h"
#include "spectrum/defecttable.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ReportDocument;

// The printed outputs of a spectrum window: its spectrum or envelope report
// (a whole document) and its entry of the transfer report (appended to a
// document the caller started). Both read only what the window hands over in
// SpectrumReportInput; the window is frmSpectru (PrintValori,
// PrintINDIRECTValori).
//
// Units: frequencies and speeds in Hz (shown x 60 in cycles per minute),
// widths in twips, amplitudes in the window's shown unit.

struct SpectrumReportInput
{
    quint8 Kind = 1; // TypeGrafic: 1 or 2 spectrum report, 3 envelope report
    QString PlantName, MachineName, PointName, DirectionName;
    double MeasDate = 0;
    float RMS = 0;                 // overall value, shown unit and detection
    QString UnitText, DetectionText;
    float BC = 0;
    float EnvelopeOverall = 0;     // as the envelope window holds it (dB or gE)
    quint8 EnvelopeUnit = 0;       // 1 dB
    float CursorShaftSpeed = 0;
    // The four bearings (maker, type); a type of "-" is no bearing.
    std::vector<std::pair<QString, QString>> Bearings;
    // Peak lists, 1-based (element 0 unused), largest first.
    std::vector<float> PeakFrequencies, PeakAmplitudes;
    std::vector<float> EnvelopePeakFrequencies, EnvelopePeakAmplitudes;
    DefectFrequencyTable DefectTable;
    bool HasTimeSignal = false;
    float OverallW = 0, OverallD = 0, OverallWg = 0, OverallDg = 0, NarrowAl1 = 0, NarrowAl2 = 0;
    bool InHz = true;
    QString HzText = QStringLiteral("Hz"), RpmText = QStringLiteral("RPM");
    float Gap = 0.125f;            // identification half width, Hz
    QByteArray HeaderRtf;          // stored report header; blank prints the title
    double AspectRatio = 0.5;      // plot height / width of the window
    // Draws the plot of kind 1, 2 or 3 as the copy draws it, `pixels` large
    // (96 to the inch). A null image leaves the picture out.
    std::function<QImage(quint8 kind, QSize pixels)> DrawPicture;
};

// One status of the alarm-status table.
struct AlarmGrade
{
    QString Text;  // "" (levels not set), "Ok", "Warning", "Danger"
    QColor Colour;
    int Level = -1; // -1 levels not set, 0 ok, 1 warning, 2 danger
};

// A value against its warning and danger level. The pair counts as not set
// when both levels are 0 or 9999; otherwise each level is judged on its own,
// a level that is not set never being reached.
AlarmGrade GradeAlarmPair(float value, float warning, float danger);

// The observation text of a peak: the defect frequencies it matches, with two
// leading blanks, or empty when it matches none.
QString PeakObservation(float frequency, const SpectrumReportInput &in);

// The spectrum report (kinds 1, 2) or the envelope report (3) as a complete
// document of `doc`, with `noRows` peak rows (at most what the peak list
// holds). Another kind starts no document. False when nothing was printed.
bool PrintSpectrumReport(ReportDocument &doc, const SpectrumReportInput &in, qint32 noRows);

// One entry of the transfer report appended to the open document of `doc`:
// the numbered path, the alarm-status table of overall value, bearing
// condition and `envelope` (nothing: "---"), the shaft speed and `noRows`
// peak rows. `filter` 1 prints only entries with a warning or danger, 2 only
// those with a danger; any other value prints every entry. True when printed.
bool PrintTransferEntry(quint8 filter, ReportDocument &doc, const SpectrumReportInput &in, qint32 noRows,
                        const QString &noOrdine, std::optional<float> envelope);
