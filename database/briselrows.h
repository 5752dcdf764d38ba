#pragma once

#include <QtGlobal>

class DbConnection;

// Marks the spectrum row (kind 0) of the direction at `measDate` (within the
// measurement date tolerance) as a measurement of the Brisel meter:
// InstrumentType 1 and its frequency range and bearing-condition filter in Hz
// (JX_FreqRange, JX_BCFreqFilter). False when the statement failed; a missing
// row changes nothing and gives true.
bool MarkBriselDataRow(DbConnection &db, qint32 directionId, double measDate, float freqRange, float bcFilter);
