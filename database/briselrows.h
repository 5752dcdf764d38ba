#pragma once

#include "common/writeoutcome.h"

#include <QByteArray>
#include <QtGlobal>

class DbConnection;

// What one vibration record of the Brisel meter writes: these columns of its
// Data row, and with Envelope these of its EnvelopeData row; the other
// columns keep what the row holds (a new row the table's defaults).
struct BriselMeasurementRow
{
    qint32 DirectionID = 0;
    double TransDate = 0;
    double MeasDate = 0;
    float JX_FreqRange = 0;    // Hz
    float JX_BCFreqFilter = 0; // Hz
    float BandWidth = 1;
    qint32 NoLines = 20;
    QByteArray SpecData;       // the peak list
    float TotalRMSD = 0, TotalPeakD = 0; // mm
    float TotalRMSV = 0, TotalPeakV = 0; // mm/s
    float TotalRMSA = 0, TotalPeakA = 0; // g
    float BC = -1;
    bool Envelope = false;
    float EnvelopeRMSA = 0, EnvelopePeakA = 0; // gE; the EnvelopeData blob is written Null
};

// Writes the record over the first Data row of FlagByte 0 (EnvelopeData row)
// of its direction whose MeasDate lies within 1e-10 day of its own, or adds
// one, with InstrumentType 1; a row of another kind (a coast-down) is left
// as it is. A row added makes sure the direction's machine has its
// note of the day. Refused, with nothing written, when the direction does not
// exist; Failed when a statement failed (the caller's transaction then holds
// what was written before).
WriteOutcome WriteBriselMeasurement(DbConnection &db, const BriselMeasurementRow &row);

// Puts a spectrum (BandWidth Hz, NoLines, SpecData) into the Data row of
// FlagByte 0 of the direction at `measDate` (within 1e-10 day). Refused, with nothing written,
// when the direction or that row does not exist: a spectrum never adds a row.
WriteOutcome WriteBriselSpectrum(DbConnection &db, qint32 directionId, double measDate, float bandWidth,
                                 qint32 noLines, const QByteArray &specData);

struct DbRows;
class QString;

// Every row of `table` ("InfoDB", "Data") of a Brisel transfer file: an
// SQLite file with the same tables is read through SQLite (opened read-only),
// any other file as an Access file (ReadAccessTable). Blobs come whole. False
// with `error` when the file or the table cannot be read. The file is never written.
bool ReadBriselFileTable(const QString &path, const QString &table, DbRows &rows, QString &error);
