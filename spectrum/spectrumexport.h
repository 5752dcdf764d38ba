#pragma once

#include "common/writeoutcome.h"
#include "database/measurementrecords.h"
#include "spectrum/spectrumstate.h"

#include <QString>

// The Unit text of an exported spectrum, as transfer files carry it: "Exported"
// and the four-letter abbreviation of "spectrum" with its full stop.
inline const QString ExportedSpectrumUnit =
    QStringLiteral("Exported ") + QStringLiteral("spectrum").left(4) + QLatin1Char('.');

// The spectrum window's export of its spectrum into a transfer file (".tr3").

// The record appended: the window's spectrum (also when it shows the time
// signal or the envelope) in the shown unit and detection codes, its lines
// 1..NoLines as little-endian floats followed by one zero byte, the path as
// Destination (first 255 characters), Unit ExportedSpectrumUnit, `transferDate`
// (a day serial) as TransDate.
MeasurementRecord SpectrumExportRecord(const SpectrumView &view, const SpectrumRecord &record, double transferDate);

// The file name the export writes: `chosen` without surrounding blanks, with
// ".tr3" appended unless it already ends so (in any case).
QString TransferExportFileName(const QString &chosen);

// Appends `record` to the transfer file `path`, creating the file first when
// there is none. A file that is not a transfer file of ours is refused and left
// as it was; the outcome's reason then names the file.
WriteOutcome ExportSpectrumToTransferFile(const QString &path, const MeasurementRecord &record);
