/*
 * Fills in measured records inside a copy of a route file and returns the copy. Notes and data
 * blocks grow the file at its end, while the 512-byte record receives their offsets and lengths.
 * All number writes go through the shared BufferCursor, so each write positions it first.
 */
#include "routecollector.h"

#include "common/bytecodec.h"

namespace {

void putAt(QByteArray &file, qint32 at, qint32 value)
{
    BufferCursor = at;
    PutInt32(value, file);
}

void putAt(QByteArray &file, qint32 at, float value)
{
    BufferCursor = at;
    PutSingle(value, file);
}

// Appends a block and points the record's pair at `pairAt` to it.
void appendBlock(QByteArray &file, qint32 record, qint32 pairAt, const std::vector<float> &values)
{
    if (values.empty())
        return;
    const qint32 offset = qint32(file.size());
    // Four bytes per value plus four for the check value: 3 values take 16 bytes.
    file.append(QByteArray(qsizetype(4 * values.size() + 4), '\0'));
    BufferCursor = offset;
    for (float v : values)
        PutSingle(v, file);
    // Taken before the check value is written, so the sum covers the values alone.
    const qint32 end = BufferCursor;
    PutInt32(RangeCrc16(file, offset, end), file);
    putAt(file, record + pairAt, offset);
    putAt(file, record + pairAt + 4, qint32(4 * values.size() + 4));
}

} // namespace

QByteArray MeasureRouteFile(QByteArray file, const std::vector<CollectorMeasurement> &measurements)
{
    for (const CollectorMeasurement &m : measurements) {
        // Record 1 starts at byte 512.
        const qint32 r = m.Record * 512;
        file[r + 300] = 1;
        putAt(file, r + 284, m.Seconds);
        putAt(file, r + 288, m.Value);
        putAt(file, r + 292, m.BC);
        putAt(file, r + 352, m.Speed);
        putAt(file, r + 392, m.TimeStep);
        putAt(file, r + 396, m.EnvelopeSpacing);
        for (size_t k = 0; k < m.Codes.size() && k < 16; ++k)
            file[r + 304 + qint32(k)] = char(m.Codes[k]);
        if (!m.Note.isEmpty()) {
            const qint32 offset = qint32(file.size());
            // Low byte first; the length stored below counts UTF-16 units, not bytes.
            for (QChar c : m.Note) {
                file.append(char(c.unicode() & 0xFF));
                file.append(char(c.unicode() >> 8));
            }
            putAt(file, r + 320, offset);
            putAt(file, r + 324, qint32(m.Note.size()));
        }
        appendBlock(file, r, 328, m.Spectrum);
        appendBlock(file, r, 336, m.TimeSignal);
        appendBlock(file, r, 344, m.Envelope);
        // Must come last, since it covers the fields and block pairs set above.
        putAt(file, r + 508, RangeCrc16(file, r, r + 508));
    }
    return file;
}
