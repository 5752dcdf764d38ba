#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// A stand-in for the K8 and K9 collectors: measures a route file the way the
// instruments do. For each measured record it sets the measured flag, the
// measurement time, the value and its settings fields, the inspection codes,
// appends the note and the measurement blocks (singles and their check
// value) at the end of the file, points the record to them and writes the
// record's check value again.
struct CollectorMeasurement
{
    qint32 Record = 0;          // 1..
    qint32 Seconds = 0;         // Seconds1980 of the measurement
    float Value = -1;           // a point's value, or the collector's overall value
    float BC = -1;
    float Speed = -1;           // Hz
    float TimeStep = 0;         // ms between samples
    float EnvelopeSpacing = 0;  // Hz
    std::vector<quint8> Codes;  // at most 16
    QString Note;
    std::vector<float> Spectrum, TimeSignal, Envelope; // empty: no block
};

QByteArray MeasureRouteFile(QByteArray file, const std::vector<CollectorMeasurement> &measurements);
