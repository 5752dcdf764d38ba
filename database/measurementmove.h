#pragma once

#include <QString>
#include <QtGlobal>

class DbConnection;

// Moves one stored measurement to another direction: the row of a
// measurement-list key's kind ("SP", "SV", "RP": `Data`; "TS":
// `TimeSignalData`; "EN": `EnvelopeData`) and, for a spectrum or a time
// signal, its companion (the time signal or spectrum of the same direction
// recorded at the same instant, within kDateEqualTolerance), both in one
// transaction. The envelope spectrum of that instant stays where it is. A
// moved baseline mark is dropped when the destination direction already has
// a baseline of that kind, so a direction never holds two.
//
// True when the measurement moved (also onto its own direction, where
// nothing changes). False, nothing changed, for another kind, a missing row
// or destination direction, or a refused write (the connection's LastError()
// tells which). The caller marks the stored alarm states stale.
bool MoveMeasurement(DbConnection &db, const QString &kind, qint32 dataId, qint32 destinationDirection);
