#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

// The byte-buffer codec of the instrument links (Brisel USB frames, K8 and K9
// route and measurement files): little-endian two's-complement integers, IEEE
// single floats, one byte a character for text, a 16-bit check value and the
// instrument time stamp Seconds1980.
//
// Writers put a value at the shared write position BufferCursor and advance it by
// the value's width; readers take a value at an explicit index and leave the
// cursor alone. Every field is checked against the buffer: a field that does not
// lie wholly inside it is a range error, answered by false (writers then write
// nothing and leave the cursor; readers give 0 and set *ok to false).

// The one write position of the program. A block is written completely before
// another is started (the routines never yield between fields).
extern qint32 BufferCursor;

bool PutByte(quint8 value, QByteArray &buffer);
bool PutInt16(qint16 value, QByteArray &buffer);
bool PutInt32(qint32 value, QByteArray &buffer);
bool PutSingle(float value, QByteArray &buffer);
// One byte a character: the low 8 bits of its UTF-16 code, or '?' (63) when
// that byte is below 32. No length, no terminator. When a character falls outside
// the buffer, the characters before it are written, false is returned and the
// cursor is not advanced.
bool PutText(const QString &text, QByteArray &buffer);

qint32 GetInt32(QByteArrayView buffer, qint32 index, bool *ok = nullptr);
qint16 GetInt16(QByteArrayView buffer, qint32 index, bool *ok = nullptr);
float GetSingle(QByteArrayView buffer, qint32 index, bool *ok = nullptr);

// Readers at the shared position: each copies its field (little-endian) at
// BufferCursor into the destination and advances the cursor by the field's
// width. A field outside the buffer leaves destination and cursor alone and
// answers false.
bool GetNextByte(quint8 &value, QByteArrayView buffer);
bool GetNextInt16(qint16 &value, QByteArrayView buffer);
bool GetNextInt32(qint32 &value, QByteArrayView buffer);
bool GetNextSingle(float &value, QByteArrayView buffer);

// Fixed-width text fields of the route files: `width` UTF-16 code units
// (1..255), little-endian, 2 x width bytes, the last unit always 0.
//
// PutFixedText writes the text's first width - 1 units and zero units after
// them, and advances the cursor by 2 x width. Without `trim` the text is a
// fixed-length one: a shorter text is padded with spaces to width - 1
// ("H" at width 20 is "H", 18 spaces and a zero). With `trim` the text is
// trimmed and one space appended instead (so "mm/s" at width 16 is "mm/s "
// and eleven zeros). A field outside the buffer writes nothing and answers
// false.
bool PutFixedText(const QString &text, QByteArray &buffer, int width, bool trim);
// Reads `width` units at the cursor as UTF-16LE up to the first zero unit
// and advances the cursor by 2 x width. The text, trimmed, becomes the
// destination when it is not blank; a blank field leaves the destination as
// it was. A field outside the buffer (or a width outside 1..255) leaves
// destination and cursor alone and answers false.
bool GetFixedText(QString &destination, QByteArrayView buffer, int width);
// The UTF-16LE text of `units` code units at byte offset `index`, as stored
// (zero units included): the notes of the route files. Nothing when the
// field does not lie wholly inside the buffer.
std::optional<QString> ReadUtf16At(QByteArrayView buffer, qint64 index, qint64 units);

// Check value of bytes 0 to n - 1: 0 to 65535 (0 for n <= 0). The algorithm is
// the meters' own (close to the byte-wise CRC-16/X-25 but without its x >> 12
// step): "123456789" gives 0x4777. n beyond the buffer: 0 and *ok false.
qint32 ComputeCrc16(QByteArrayView buffer, qint32 n, bool *ok = nullptr);
// Check value of bytes start .. end - 1 (the same function as ComputeCrc16);
// 0 for an empty range (end <= start). A range outside the buffer gives 0
// and *ok false. The cursor is not touched.
qint32 RangeCrc16(QByteArrayView buffer, qint32 start, qint32 end, bool *ok = nullptr);
// Resizes the buffer to n + 3 bytes (its first n kept) and stores the check value
// of bytes 0..n-1 at n (low byte) and n + 1 (high byte); the byte at n + 2 is 0.
// False (buffer unchanged) when n is negative or beyond the buffer.
bool AppendCrc16(QByteArray &buffer, qint32 n);

// Seconds1980: whole seconds since 1980-01-01 00:00:00 local instrument time.
// Date-times are day serials since 1899-12-30 (1980-01-01 is day 29221).
double SecondsToDate(qint32 seconds);
// Rounded to the nearest second, halves to even; a date outside the int32 range
// (1911-12-13 20:45:52 to 2048-01-19 03:14:07) or NaN gives 0 and *ok false.
qint32 DateToSeconds(double dateTime, bool *ok = nullptr);

// Returns once more than `seconds` have passed, processing pending events meanwhile
// (so a Cancel button can set its flag; callers check it afterwards).
void WaitSeconds(float seconds);
