#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

// The codes the collection settings dialogs store in a direction's
// collection columns, and the list entries that stand for them. Most lists
// store the position of the chosen entry; the route files of the collectors
// carry these codes, so the order of the entries is part of their format.

// The spectrum and envelope average counts the collectors offer, in this order.
inline constexpr std::array<qint16, 9> AverageCountTable{1, 2, 4, 8, 16, 32, 64, 128, 256};

// The position in AverageCountTable of a stored count; 255, the form in which
// the rows and route files keep 256, gives the position of 256. nullopt when
// the count is none of them.
std::optional<int> AverageCountPosition(int storedCount);

// RFmax and RResolution of a frequency-range choice, in Hz.
struct MaximumFrequency
{
    float RFmax = 0;
    float RResolution = 0;
};

// ---------------------------------------------------------------- Tremo K8 and K9

enum class TremoFamily { K8, K9 };

// The entries of the K8/K9 lists (message numbers are fetched by the window).
QStringList TremoFrequencyRanges();   // REVIV_FreqRange: "  400 Hz" .. "25600 Hz"
QStringList TremoLineCounts();        // REVIV_Resolution: "  800" .. " 6400"
QStringList TremoHighPassFilters();   // REVIV_SP_HI_PASS
QStringList TremoEnvelopeBands(TremoFamily family); // NarrowAL6: ten bands
QStringList BearingFilterEntries();   // NARROWAL4 (" 500", "1000", "2000", "3000")
constexpr int TremoEnvelopeBandCount = 10;
constexpr int TremoNoEnvelopeBand = 4; // the band the list shows while no envelope is collected

// RFmax and RResolution written with REVIV_FreqRange position `position`
// (0: 200 and 0.03125; 1, 2 and none: 3200 and 0.5; 3, 4: 16000 and 2.5).
MaximumFrequency TremoMaximumFrequency(int position);

// The spectrum line spacing in Hz of a frequency-range and a line-count
// position (-1: none chosen): 400, 1600, 3200, 12800, 25600 Hz (none 0)
// divided by 800, 1600, 3200, 6400 lines (1 or none 1600).
float CalculateResolution(int frequencyPosition, int linesPosition);

// The bearing-condition filter in Hz of position 0..3 of its list (500,
// 1000, 2000, 3000); nullopt for no position.
std::optional<float> BearingFilterHz(int position);
// The position of a stored filter: 0 or 500 -> 0, 1000 -> 1, 2000 -> 2,
// 3000 -> 3; nullopt for any other value.
std::optional<int> BearingFilterPosition(float hz);

// ---------------------------------------------------------------- Brisel

// The three maximum-frequency options ("1600 Hz", "3200 Hz", "6400 Hz").
struct BriselFrequencyOption
{
    float RFmax;
    float RResolution;
    quint8 FreqRange;  // REVIV_FreqRange
    quint8 Resolution; // REVIV_Resolution
    double ShownResolution;
};
const BriselFrequencyOption &BriselOption(int option);
// The option a stored RFmax shows: (0, 200] 0, (3200, 16000] 2, anything else 1.
int BriselOptionOfFmax(float rfmax);
// Whether the LPF warning sign shows for option `option` and LPF position
// `lpfPosition`; nullopt when no option is selected (the sign stays).
std::optional<bool> BriselLpfWarning(int option, int lpfPosition);
// Its envelope check: ticked for a stored RCollectEnv_FRange of 0 to 3.
bool BriselEnvelopeTicked(qint16 stored);
constexpr qint16 BriselEnvelopeOn = 1, BriselEnvelopeOff = 255;
QStringList BriselTotalLowPassFilters(const QString &spectrumHigh); // 8 entries
QStringList BriselHighPassFilters();                                // "(none)", "5 Hz", "10 Hz"
