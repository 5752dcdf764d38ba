#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

// Little-endian number readers for the byte streams and files of the
// instruments. The first argument is the lowest-addressed, least significant byte.
// Any bit pattern is accepted: BytesToSingle returns NaNs and infinities as read,
// callers check them.
qint32 BytesToLong(quint8 b0, quint8 b1, quint8 b2, quint8 b3);
qint16 BytesToInteger(quint8 b0, quint8 b1);
float BytesToSingle(quint8 b0, quint8 b1, quint8 b2, quint8 b3);

// The same readers at a byte offset of a buffer. They answer nothing (no value)
// when the field does not lie wholly inside the buffer (negative or huge offsets
// included); they never read past its end.
std::optional<qint32> ReadLongAt(QByteArrayView bytes, qint64 offset);
std::optional<qint16> ReadIntegerAt(QByteArrayView bytes, qint64 offset);
std::optional<float> ReadSingleAt(QByteArrayView bytes, qint64 offset);

// True when `count` fields of `width` bytes starting at `offset` lie wholly inside
// a buffer of `size` bytes (no overflow for any inputs).
bool FieldsInside(qint64 size, qint64 offset, qint64 count, qint64 width);

// The name of this computer (the host name), or an empty text when unknown.
QString GetComputerNameText();

// Kept for callers that choose a code path by the platform's age: every system
// this program runs on is of the newer generation, so this is always true.
bool IsVistaOrLater();
