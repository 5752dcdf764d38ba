#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

class DbConnection;
class PlotCanvas;

// The time-signal player's modules: the signal it plays (read by direction and
// measurement date), its sound image, the selection arithmetic and the
// waveform drawing (DrawGraphWaveform). The window is frmPlayWave.

// The signal loaded for the player.
struct PlayerSignalRecord
{
    QString PlantName, MachineName, PointName, DirectionName;
    double MeasDate = 0;           // day serial
    quint8 UnitCode = 0;
    std::vector<float> Samples;    // indices 0..N; index N holds 0 and is no sample
    qint32 N = 0;                  // sample count
    float Peak = 0;                // largest magnitude of the N samples
    float DurationMs = 0;          // the signal's length, ms
};

// The signal's length in seconds: the time-signal row's BandWidth, or for -1
// the length the spectrum's highest frequency `fmax` (Hz) implies: 32 s up to
// 200 Hz, 2 s up to 3200 Hz, 0.4 s above.
float TimeSignalDurationSeconds(float bandWidth, float fmax);

// Samples a second: N x 1000 / duration (ms), halves to even; 0 when the
// duration is not above 0.
qint32 PlaybackRate(qint32 n, float durationMs);

// Reads the direction's names, the spectrum and the time signal at `measDate`
// into `out`. False, `out` untouched and `reason` set, when the spectrum or the
// time signal is missing or cannot be read (a blob shorter than its samples),
// the signal has no sample, only zero samples, or no length above 0.
bool LoadPlayerSignal(DbConnection &db, qint32 directionId, double measDate, PlayerSignalRecord &out,
                      QString *reason);

// The WAVE image of the whole signal at its own rate (BuildWaveHeader 16 bits
// mono, AppendWaveSamples with its peak).
QByteArray PlayerWaveImage(const PlayerSignalRecord &signal);

// The frames a selection of thousandths `left` .. `right` covers of `frames`:
// left / 1000 x frames and right / 1000 x frames, halves to even.
struct FrameRange
{
    qint32 Start = 0;
    qint32 End = 0; // excluded
};
FrameRange SelectionFrames(qint32 left, qint32 right, qint32 frames);

// The progress bar of a one-shot play after `elapsedMs`: the percentage of the
// selection's duration, at most 100.
int PlayProgressPercent(qint32 elapsedMs, float durationMs, qint32 left, qint32 right);

// The proposed name of a saved sound: "TS_", the date serial (up to 15
// significant digits, the user's decimal sign), ".wav".
QString ProposedWaveFileName(double measDate);

// The smallest step of 0.001, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5,
// 10, 15, 20, 50, 100, 200, 500, 1000, 5000, 10000, 50000, 100000, 500000,
// 1000000 not below x (32-bit comparison); 10000000 above 1000000; 0.001 at or
// below 0.001. Kept apart from NiceScaleMax, whose ladder differs.
float RoundUpToScale(float x);

// "g", "mm/s", "m/s", "in/s", "um", "mm", "mils", "thou", "mV" for unit codes
// 1..9; empty for any other.
QString GetUnitString(quint8 unitCode);

// The plot margins of the waveform (twips), which place the selection markers.
struct WaveformMargins
{
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The margins on `canvas` (plot font set) with scroll bars `scrollBarHeight`
// twips high.
WaveformMargins WaveformMarginsOn(PlotCanvas &canvas, double scrollBarHeight);

// Draws the signal onto `canvas` (cleared first) in twips: time scale in ms,
// amplitude scale symmetric about 0 up to RoundUpToScale(peak), grid, unit and
// date above the plot, frame and trace. The trace is reduced to the lowest
// and highest sample of each pixel column, so its cost follows the plot's
// width. Returns the margins.
WaveformMargins DrawGraphWaveform(PlotCanvas &canvas, const PlayerSignalRecord &signal, double scrollBarHeight);
