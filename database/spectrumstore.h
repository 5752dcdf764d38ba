#pragma once

#include "database/measurementrecords.h"

#include <QByteArray>
#include <QString>

#include <vector>

class DbConnection;
class MeasurementRowAt;

// Stored spectra and their readers.
//
// Stored form (SpecData of Data, EnvelopeData of EnvelopeData, TimeSignalData of
// TimeSignalData): NoLines little-endian 32-bit floats, no header. BandWidth is
// the line spacing in Hz (a time signal's record length in seconds). A Data row
// of exactly 20 values is a peak-pair list: ten (amplitude, frequency Hz) pairs.
//
// Damaged rows never crash a reader: a NoLines below 0 or above 4,194,304 gives
// false; values the blob does not hold are counted in MissingLines (spectra:
// left 0, the call succeeds; envelopes and time signals: false); values that are
// not finite numbers are read as 0 and counted in InvalidLines.

// A spectrum as the plots use it: element k (1..LineCount+5) is the amplitude at
// k x LineSpacing Hz; element 0 and element NoLines are 0.
struct StoredSpectrum
{
    float LineSpacing = 0;     // Hz
    qint32 LineCount = 0;      // the normalised count (the plotted span / LineSpacing)
    SpectrumLineArray Lines;   // bounds 0..LineCount+5
    qint32 HighestLine = 0;    // in: 0 asks for the search; out: stored value index of the highest line above 1.5 Hz
    bool PeakPair = false;     // the row was a peak-pair list, expanded to 12800 lines of 0.25 Hz
    QString LabelDetails;      // the user marks ("" when none)
    qint32 StoredLines = 0;    // NoLines of the row
    qint32 MissingLines = 0;   // values the blob did not hold
    qint32 InvalidLines = 0;   // values that were not finite numbers
};

// An envelope spectrum. ReadEnvelopeData: bounds 0..4 x (NoLines+1), element i
// holds value i. ReadBaselineEnvelope: bounds 0..NoLines+5, element NoLines is 0.
struct StoredEnvelope
{
    float TotalRMSA = 0;
    qint32 NoLines = 0;
    std::vector<float> Lines;
    float ValuePeakMaxV = 0;
    float FreqPeakMaxV = 0;    // Hz, never converted
    qint16 UnitCode = 0;
    qint16 AverageCode = 0;
    QString LabelDetails;
    float BandWidth = 0;       // Hz
    qint32 HighestLine = 0;    // ReadBaselineEnvelope only: in 0 asks for the search
    qint32 InvalidLines = 0;
};

// A time signal: element i (0..NoLines-1) holds sample i divided by the
// sensitivity when that is above 0; bounds 0..4 x (NoLines+1).
struct StoredTimeSignal
{
    quint8 UnitCode = 0;
    qint32 NoLines = 0;
    std::vector<float> Samples;
    float LargestAbs = 0;      // the largest magnitude (the first of equal ones)
    qint32 DataID = 0;
    QString LabelDetails;
    float BandWidth = 0;       // record length, s
    qint32 InvalidLines = 0;
};

// Lines of the peak-pair expansion and their spacing.
constexpr qint32 PeakPairLineCount = 12800;
constexpr float PeakPairLineSpacing = 0.25f;

// The normalised line count: 1024 lines at exactly 5.0 Hz give 1280; 914 at
// exactly 3.5 Hz stay 914; 501 to 1000 lines otherwise give 1000; any other
// count stays.
qint32 NormalisedLineCount(float bandWidth, qint32 noLines);

// Builds `out` from a Data row's blob, NoLines and BandWidth (normalisation,
// highest-line search when out.HighestLine x spacing <= 1.5, peak-pair
// expansion). False only for a NoLines outside 0..4,194,304.
bool DecodeStoredSpectrum(const QByteArray &blob, qint32 noLines, float bandWidth, StoredSpectrum &out);

// The spectrum of Data row `dataId`. False when there is no such row, its blob
// is null, or the row is damaged beyond reading.
bool ReadSpectrumData(DbConnection &db, qint32 dataId, StoredSpectrum &out);

// The spectrum of a row's BandWidth, NoLines and SpecData, its columns `first`
// to `first` + 2, built as ReadSpectraData builds a spectrum in the storage
// `out` holds (the blob decoded where the engine holds it). False where
// ReadSpectrumData would answer false.
bool DecodeSpectrumColumns(const MeasurementRowAt &row, int first, StoredSpectrum &out);

// The spectra of Data rows `dataIds` in one statement: out[i] (as many as
// the keys) built as ReadSpectrumData builds the spectrum of dataIds[i], in
// the storage out[i] holds (LabelDetails not read); read[i] false where
// ReadSpectrumData would answer false. False when the statement failed.
bool ReadSpectraData(DbConnection &db, const std::vector<qint32> &dataIds, std::vector<StoredSpectrum> &out,
                     std::vector<bool> &read);

// The direction's baseline spectrum (the first Data row with Baseline <> 0),
// built exactly as ReadSpectrumData builds a spectrum (LabelDetails not read).
bool ReadBaselineSpectrum(DbConnection &db, qint32 directionId, StoredSpectrum &out);

// Envelope spectrum of EnvelopeData row `dataId`; decibel mode 1 converts the
// lines, ValuePeakMaxV and TotalRMSA by AmplitudeToDb. A blob shorter than
// NoLines values gives false.
bool ReadEnvelopeData(DbConnection &db, qint32 dataId, quint8 decibelMode, StoredEnvelope &out);

// The direction's baseline envelope spectrum, with the highest-line search
// (over every line, on linear values) when out.HighestLine x BandWidth <= 1.5.
bool ReadBaselineEnvelope(DbConnection &db, qint32 directionId, quint8 decibelMode, StoredEnvelope &out);

// The direction's time signal taken within 1e-10 day of `measDate`, scaled by
// `sensitivity` when it is above 0. A blob shorter than NoLines values gives false.
bool ReadTimeSignalByDate(DbConnection &db, qint32 directionId, double measDate, float sensitivity,
                          StoredTimeSignal &out);
