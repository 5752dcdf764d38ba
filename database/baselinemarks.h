#pragma once

#include <QChar>
#include <QList>
#include <QtGlobal>

class DbConnection;

// Marking a list of measurements as the baselines of their directions and
// points (the day list of the measurement list window), all or none.

struct BaselineMark
{
    QChar Kind;        // 'V' spectrum (with its time signal), 'E' envelope spectrum, 'M' manual value; others mark nothing
    qint32 DataID = 0; // Data, EnvelopeData or MEData row
    qint32 KeyID = 0;  // its DirectionID, or PointID for 'M'
};

// Marks each in list order (each clears the old marks of its direction or
// point first, so of two marks of one direction and kind the later stays),
// in one transaction. -1 when all were marked; otherwise the index of the
// mark that failed (the database refused it, or its envelope row is gone), with every
// change rolled back.
qsizetype MarkBaselines(DbConnection &db, const QList<BaselineMark> &marks);
