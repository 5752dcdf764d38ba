#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class DbConnection;

// Coast-down (run-up) records: Data rows of kind 1 whose SpecData holds NoLines
// CoastDownPoints of 12 bytes (speed Hz, amplitude mm/s RMS, phase degrees,
// little-endian 32-bit floats).

struct RunOutHeader
{
    double MeasDate = 0;
    QString PlantName, MachineName, PointName, DirectionName;
    quint8 UnitCode = 0;
    quint8 AverageCode = 0;
    QString UnitText;      // translated name of UnitCode ("" outside 0..9)
    QString DetectionText; // translated "RMS", "Peak", "P-P" ("" otherwise)
    qint32 PlantID = 0, MachineID = 0, PointID = 0, DirectionID = 0;
};

// The record's date, codes, names and keys. False when there is no such row.
bool ReadRunOutHeader(DbConnection &db, qint32 dataId, RunOutHeader &header);

struct RunOutPoints
{
    qint32 NoLines = 0;
    float LargestAmplitude = 0;   // in/out: only rises from what the caller passes
    std::vector<float> Speeds;     // bounds 0..NoLines, element NoLines 0
    std::vector<float> Amplitudes; // converted into the unit asked for (never 0 or below: 1e-18)
    std::vector<float> Phases;
    qint32 MissingValues = 0;      // floats the blob did not hold (left 0)
    QByteArray Stored;             // the blob exactly as stored
};

// Decodes `noLines` points (below 0: none) of a point blob as ReadRunOutPoints
// does: values the blob does not hold, and values that are not finite, are 0.
void DecodeRunOutPoints(const QByteArray &blob, qint32 noLines, qint32 unitCode, RunOutPoints &points);

// The points of Data row `dataId` (kind not tested), amplitudes converted by
// ConvertLineAmplitude at each point's speed into `unitCode` (RMS, sensitivity
// 1). False when there is no row, the blob is null or NoLines is out of range.
bool ReadRunOutPoints(DbConnection &db, qint32 dataId, qint32 unitCode, RunOutPoints &points);

// The DataID of the oldest coast-down record (FlagByte 1) of the database;
// nothing when there is none or the database cannot be read.
std::optional<qint32> FirstCoastDownRecord(DbConnection &db);
