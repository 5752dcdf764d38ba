#pragma once

#include "common/writeoutcome.h"
#include "database/measurementrecords.h"
#include "instruments/k8/k8measurementfile.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class DbConnection;

// The imports of the collectors' measurement files into the measurement
// database: a ".QM1" file's spectra and time signals, a ".QM2" file's
// envelope spectra, a ".QM3" file's run-up or coast-down record, and a ".QM4"
// file whole into the machine's note of its day.
//
// Channel choice (from the list item's code): 1 channel 1 on DirectionID; 2
// channel 2 on DirectionID, one second after the file's time; 3 channels 1,
// 2, 3 on DirectionID, DirectionID + 1, DirectionID + 2 (a triaxial group,
// its first direction passed).
//
// Each import first checks the file (mark, check value, header) and reads
// the blocks of every channel the file holds; a block that does not lie
// inside the file stores nothing. The chosen channels are then stored one by
// one (spectra before time signals); the first store that fails ends the
// import, and the channels stored before it stay stored, each row whole. A
// stored measurement of the same direction, kind and time is replaced. The
// file is only read.

// Whose measurement file it is. The two collectors' files are alike; where
// their stored forms differ the K9's follow their own rules: a spectrum
// measured with the RMS detector (or an unknown one) keeps the overall
// values summed from its lines, and an envelope spectrum stores TotalRMSD 2
// (the K8's 1). Both store FlagLong 2 (measured) when the file's speed is
// above 0, else 0, and an envelope's unit "gEN".
enum class MeasurementFileCollector : quint8
{
    K8,
    K9,
};

enum class ImportStatus : quint8
{
    Stored,        // 0: every chosen channel is stored (a spectrum whose overall values are 0 is skipped)
    BadCheckValue, // 1: the check value is wrong; nothing stored
    Missing,       // 4: no file at the path; nothing stored
    SizesDisagree, // 4: a coast-down file whose series sizes disagree; nothing stored
    WrongFile,     // 5: wrong mark, a field or block outside the file; nothing stored
    StoreFailed,   // 5: a channel could not be stored (a count that is not the header's, a channel the
                   // file does not hold, a direction that is not there, the database failed); the
                   // channels before it stay stored
};

struct K8ImportResult
{
    ImportStatus Status = ImportStatus::Stored;
    QString Reason; // names the file; empty when Stored

    // The result byte of the import: 0 stored, 1 bad check value, 4 missing
    // or disagreeing sizes, 5 wrong file or a failed store.
    quint8 Code() const;
    bool IsStored() const { return Status == ImportStatus::Stored; }
};

// The message a transfer window shows for a result: the fixed words of its
// code (1 "Bad file or corrupted. Not transferred!", 4 "Errors during
// transfer. Not transferred!", 5 "Wrong file. Not transferred!") followed by
// the reason on a line of its own; empty for Stored.
QString ImportResultMessage(const K8ImportResult &result);

K8ImportResult ImportSpectraFile(DbConnection &db, const QString &path, quint8 channel, qint32 directionId,
                                 double transDate,
                                 MeasurementFileCollector collector = MeasurementFileCollector::K8);
K8ImportResult ImportEnvelopeFile(DbConnection &db, const QString &path, quint8 channel, qint32 directionId,
                                  double transDate,
                                  MeasurementFileCollector collector = MeasurementFileCollector::K8);
K8ImportResult ImportCoastDownFile(DbConnection &db, const QString &path, quint8 channel, qint32 directionId,
                                   double transDate);

// Stores the ".QM4" file at `path` whole in the machine's note of the day of
// `day` (BalancingData := the bytes and one 0 byte, IsBalancing := 1; the
// note's text stays), without looking into it. Refused, nothing stored, for
// machine 0, a missing or empty file, and for a file CheckBalancingFile or the
// balancing report would refuse when the day already holds a record the
// report accepts (that record stays); Failed when the database refused the
// write. The caller shows the busy pointer meanwhile.
WriteOutcome ImportBalancingFile(DbConnection &db, const QString &path, qint32 machineId, double day);

// ---------------------------------------------------------------- the stores
//
// Each reads the fields it needs from CurrentFileHeader, builds its record
// and saves it through database/measurementwriters.h (which appends the
// machine's day note), then writes the file's note as the row's comment.

// `lines`: the file's NoLines values (line k at k x Resolution Hz). Stored as
// velocity in mm/s RMS without the 0 Hz line. Refused when the count is not
// NoLines. A spectrum whose overall values are 0 is not written (Refused,
// `skipped` set; the machine still gets its day note). The spectrum and
// coast-down stores answer Written when only the day note failed.
WriteOutcome StoreFileSpectrum(DbConnection &db, const std::vector<float> &lines, qint32 directionId,
                               double transDate, double measDate, float bc, float overall,
                               MeasurementFileCollector collector = MeasurementFileCollector::K8,
                               bool *skipped = nullptr);
WriteOutcome StoreFileTimeSignal(DbConnection &db, const std::vector<float> &samples, qint32 directionId,
                                 double transDate, double measDate, float bc);
WriteOutcome StoreFileEnvelope(DbConnection &db, const std::vector<float> &lines, qint32 directionId,
                               double transDate, double measDate,
                               MeasurementFileCollector collector = MeasurementFileCollector::K8);
WriteOutcome StoreFileCoastDown(DbConnection &db, const std::vector<float> &amplitudes,
                                const std::vector<float> &phases, const std::vector<float> &speeds,
                                qint32 directionId, double transDate, double measDate);

// The records the stores save (no database): false when the counts do not
// fit the header.
bool SpectrumRecordOfFile(const std::vector<float> &lines, const MeasurementFileHeader &h, float bc, float overall,
                          MeasurementRecord &record, MeasurementFileCollector collector = MeasurementFileCollector::K8);
bool TimeSignalRecordOfFile(const std::vector<float> &samples, const MeasurementFileHeader &h, float bc,
                            MeasurementRecord &record);
bool EnvelopeRecordOfFile(const std::vector<float> &lines, const MeasurementFileHeader &h, MeasurementRecord &record,
                          MeasurementFileCollector collector = MeasurementFileCollector::K8);
bool CoastDownRecordOfFile(const std::vector<float> &amplitudes, const std::vector<float> &phases,
                           const std::vector<float> &speeds, const MeasurementFileHeader &h,
                           MeasurementRecord &record);

// The envelope filter code of a version-102 file from its band corners (BC1,
// BC2 in Hz); 0 when no pair matches.
qint32 EnvelopeFilterOfCorners(float low, float high);
