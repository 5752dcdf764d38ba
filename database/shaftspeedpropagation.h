#pragma once

#include <QtGlobal>

#include <vector>

class DbConnection;

// Carrying one shaft speed from a shown spectrum (or envelope spectrum) over to
// every direction of its machine that was measured in the same transfer. Each
// direction gets the speed scaled by its point's speed relative to the shown
// point's.

// A point's shaft speed as a multiple of the machine's primary speed: the
// point's coefficient on the primary shaft (reference 0), otherwise the
// machine's secondary ratio times the coefficient.
float RelativePointSpeed(float valueRpms, float pointSpeedCoef, qint32 pointSpeedRef);

// One direction of the machine and what the transfer holds for it.
struct DirectionSpeedEntry
{
    qint32 MachineID = 0;
    qint32 PointID = 0;
    qint32 DirectionID = 0;
    qint32 SpectrumDataID = 0; // Data row of the transfer; 0 when none
    qint32 EnvelopeDataID = 0; // EnvelopeData row of the transfer; 0 when none
    float speed = 0;           // relative point speed (0: settings missing), then the new speed
};

// Which speed the propagation writes: the saved speed (source 4) or the
// measured speed (source 2).
enum class PropagatedSpeed { Saved, Measured };

enum class SpeedPropagationStatus {
    Done,         // both passes ran and were committed (counts may be 0)
    ShownSpeedZero, // the shown point's relative speed is 0: nothing written
    Failed        // a read or write failed: everything rolled back
};

struct SpeedPropagationResult
{
    SpeedPropagationStatus status = SpeedPropagationStatus::Done;
    qint32 spectra = 0;   // directions in which a spectrum of the transfer was written
    qint32 envelopes = 0; // the same for envelope spectra
    std::vector<DirectionSpeedEntry> spectrumList;
    std::vector<DirectionSpeedEntry> envelopeList;
};

// Scales the entries' relative speeds to new speeds: the entry holding
// `shownId` (in the spectrum or envelope field, per `envelope`) gives r0, and
// every entry's speed becomes `speed` / r0 times its own relative speed. False
// (nothing changed) when no entry holds the shown key or r0 is 0.
bool ScaleDirectionSpeeds(std::vector<DirectionSpeedEntry> &entries, qint32 shownId, bool envelope, float speed);

// The whole propagation for the window's shown spectrum `spectrumId` or envelope
// spectrum `envelopeId` (the other 0) of machine `machineId`: the rows whose
// transfer date lies strictly within 2e-10 day of the shown row's are written.
// In each direction the row taken is the last (saved speed) or the first
// (measured speed) by key; in the shown direction the shown row. The shown row
// gets `shownValue`, the others `factorSpeed` scaled; directions whose point's
// speed settings are 0 or unreadable are skipped. Both passes run in one
// transaction.
SpeedPropagationResult PropagateShaftSpeed(DbConnection &db, PropagatedSpeed kind, qint32 machineId,
                                           qint32 spectrumId, qint32 envelopeId, float factorSpeed,
                                           float shownValue);
