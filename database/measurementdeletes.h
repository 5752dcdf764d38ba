#pragma once

#include <QtGlobal>

class DbConnection;

// Deletes of single measurements, used by the hierarchy editor for the
// measurements selected in its list and by DeleteDirection for every
// measurement of a direction. Keys are DataIDs of their own table.
//
// Each returns true exactly when one row of its table was deleted. A DataID
// that has no row deletes nothing and returns false with no error set; a
// statement the database refuses returns false with the connection's
// LastError() set, and nothing of that call stays deleted.

// Deletes the `Data` row (a spectrum, a spectrum in the sensor unit or a
// coast-down record) and the time signal recorded with it: the `TimeSignalData`
// rows of the same direction whose MeasDate lies within 1e-10 day of the
// spectrum's. Both deletes run in one transaction. Envelope spectra, manual
// values and time signals of other directions stay.
bool DeleteSpectrumMeasurement(DbConnection &connection, qint32 dataId);

// Deletes one `TimeSignalData` row; its spectrum stays.
bool DeleteTimeSignalMeasurement(DbConnection &connection, qint32 dataId);

// Deletes one `EnvelopeData` row.
bool DeleteEnvelopeMeasurement(DbConnection &connection, qint32 dataId);
