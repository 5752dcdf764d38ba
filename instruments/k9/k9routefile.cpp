/*
 * Turns route records, the file header and the code list into bytes and back, inside a buffer the
 * caller has already sized: nothing here makes it longer. Two field lists, one for records and one
 * for the header, run against a writer or a reader, so both directions follow the same order and
 * widths. The writers and the checking reader share the position BufferCursor, which the functions
 * that use it set before their first field and leave moved afterwards. Every block is tested
 * against the buffer size first, and its check value is stored or read only after the 508 bytes of
 * fields.
 */
#include "instruments/k9/k9routefile.h"

#include "common/bytecodec.h"
#include "common/bytereaders.h"

#include <QFile>
#include <QtEndian>

namespace {

// One field list serves writing and reading: the layout is written down once.
class FieldWriter
{
public:
    explicit FieldWriter(QByteArray &buffer) : m_buffer(buffer) {}
    void i32(qint32 &v) { m_ok = m_ok && PutInt32(v, m_buffer); }
    void i16(qint16 &v) { m_ok = m_ok && PutInt16(v, m_buffer); }
    void u8(quint8 &v) { m_ok = m_ok && PutByte(v, m_buffer); }
    void f32(float &v) { m_ok = m_ok && PutSingle(v, m_buffer); }
    // `width` counts characters, two bytes each: a text of 28 takes 56 bytes.
    void text(QString &v, int width, bool trim) { m_ok = m_ok && PutFixedText(v, m_buffer, width, trim); }
    void zeros(int n)
    {
        for (int k = 0; k < n && m_ok; ++k)
            m_ok = PutByte(0, m_buffer);
    }
    bool ok() const { return m_ok; }

private:
    QByteArray &m_buffer;
    // Stays false after the first failure, so the later calls of a field list write nothing more
    // and one test of ok() at the end covers the whole list.
    bool m_ok = true;
};

// The checked counterpart of FieldWriter: its methods have the same names and parameters, which is
// what lets the field templates take either. A field that fails leaves the rest of the list
// unread.
class FieldReader
{
public:
    FieldReader(QByteArrayView buffer, bool texts) : m_buffer(buffer), m_texts(texts) {}
    void i32(qint32 &v) { m_ok = m_ok && GetNextInt32(v, m_buffer); }
    void i16(qint16 &v) { m_ok = m_ok && GetNextInt16(v, m_buffer); }
    void u8(quint8 &v) { m_ok = m_ok && GetNextByte(v, m_buffer); }
    void f32(float &v) { m_ok = m_ok && GetNextSingle(v, m_buffer); }
    void text(QString &v, int width, bool)
    {
        v.clear();
        if (m_texts)
            m_ok = m_ok && GetFixedText(v, m_buffer, width);
        else
            zeros(2 * width);
    }
    // Steps over filler without looking at it, so bytes other than zero in a reserved area are
    // accepted.
    void zeros(int n)
    {
        if (m_ok && FieldsInside(m_buffer.size(), BufferCursor, n, 1))
            BufferCursor += n;
        else
            m_ok = false;
    }
    bool ok() const { return m_ok; }

private:
    QByteArrayView m_buffer;
    bool m_texts = true;
    bool m_ok = true;
};

// Reads the fields of a block that lies wholly inside the buffer (checked
// before), texts skipped: no field needs a check of its own.
class InsideFieldReader
{
public:
    InsideFieldReader(QByteArrayView buffer, qint32 start) : m_bytes(buffer.data()), m_at(start) {}
    void i32(qint32 &v) { v = next<qint32>(); }
    void i16(qint16 &v) { v = next<qint16>(); }
    void u8(quint8 &v) { v = quint8(m_bytes[m_at++]); }
    void f32(float &v) { v = next<float>(); }
    void text(QString &v, int width, bool)
    {
        v.clear();
        m_at += 2 * width;
    }
    void zeros(int n) { m_at += n; }
    // This reader keeps its own position and leaves BufferCursor alone; whoever goes on reading
    // through the cursor must copy this value into it.
    qint32 at() const { return m_at; }

private:
    template <typename T>
    T next()
    {
        const T v = qFromLittleEndian<T>(m_bytes + m_at);
        m_at += qint32(sizeof(T));
        return v;
    }
    const char *m_bytes;
    qint32 m_at;
};

// The order and widths here are the file layout, so a change moves every later field. They must
// add up to 508 bytes, and PeekRouteRecord and CountRouteFileRecords repeat some of the offsets as
// plain numbers, which have to follow by hand.
template <typename F>
void recordFields(F &f, RouteItem &r)
{
    f.i32(r.Number);
    f.i32(r.PlantID);
    f.text(r.PlantName, 28, false);
    f.i32(r.MachineID);
    f.text(r.MachineName, 28, false);
    f.i32(r.PointID);
    f.text(r.PointName, 20, false);
    f.i32(r.DirectionID);
    f.text(r.DirectionName, 20, false);
    f.i32(r.Reserved212);
    for (quint8 *b : {&r.Kind, &r.CollectBC, &r.CollectEnvelope, &r.CollectTime, &r.UnitCode, &r.Detection,
                      &r.Transducer, &r.TransducerType})
        f.u8(*b);
    f.f32(r.Sensitivity);
    for (quint8 *b : {&r.TransducerPower, &r.Spare229, &r.SpectrumAverages, &r.AverageType, &r.FrequencyRange,
                      &r.HighPass, &r.Resolution, &r.Synchronous, &r.SpeedSensor, &r.MeasureSpeed, &r.Axis,
                      &r.EnvelopeAverages})
        f.u8(*b);
    f.i16(r.SpeedTeeth);
    f.u8(r.BcFilter);
    f.u8(r.EnvelopeFilter);
    for (float *v : {&r.SpeedOrEmissivity, &r.Danger, &r.Danger2, &r.Warning, &r.Warning2, &r.EnvelopeWarning,
                     &r.EnvelopeDanger, &r.BearingCondition, &r.EnvelopeValue, &r.LastValue})
        f.f32(*v);
    f.i32(r.MeasuredTime);
    f.f32(r.MeasuredValue);
    f.f32(r.Spare292);
    f.f32(r.Spare296);
    for (quint8 *b : {&r.Measured, &r.Spare301, &r.Spare302, &r.Window})
        f.u8(*b);
    for (quint8 &b : r.Codes)
        f.u8(b);
    for (RouteBlockRef *ref : {&r.Note, &r.Spectrum, &r.TimeSignal, &r.Envelope}) {
        f.i32(ref->Offset);
        f.i32(ref->Length);
    }
    f.f32(r.Spare352);
    f.text(r.UnitText, 16, true);
    f.i32(r.Spare388);
    f.f32(r.Spare392);
    f.f32(r.Spare396);
    // Filler for bytes 400..415, which brings LastTime to 416; the 88 bytes after it fill
    // 420..507, up to the check value.
    f.zeros(16);
    f.i32(r.LastTime);
    f.zeros(88);
}

// Same contract as recordFields: 508 bytes in this order. The local zero variables stand for
// reserved fields: written as zero, while on reading they merely take up what is stored, which is
// then dropped.
template <typename F>
void headerFields(F &f, RouteFileHeader &h)
{
    qint32 zero32 = 0;
    qint16 zero16 = 0;
    quint8 zero8 = 0;
    QString emptyText;
    f.i32(h.FileLength);
    f.i32(h.Version);
    f.i32(h.CodesCheckValue);
    f.i32(h.RegisterID);
    f.text(h.DatabaseName, 32, false);
    f.i32(h.RouteID);
    f.text(h.RouteName, 32, false);
    f.i32(h.RecordCount);
    f.i32(zero32);
    f.i32(h.CodeCount);
    f.i32(h.Mark);
    f.u8(h.Status);
    f.u8(zero8);
    f.i16(zero16);
    f.i16(h.Major);
    f.i16(h.Minor);
    f.i16(h.Revision);
    f.i16(zero16);
    f.i32(h.Created);
    f.text(emptyText, 8, true);
    f.i32(zero32);
    f.zeros(308);
}

// Writes the block's check value at its offset 508 once its fields are in.
bool sealBlock(QByteArray &buffer, qint32 start, qint32 &checkValue)
{
    bool ok = false;
    checkValue = RangeCrc16(buffer, start, start + RouteCheckedBytes, &ok);
    if (!ok)
        return false;
    // The check value takes four bytes and so fills 508..511, the end of the block; it lies
    // outside the range it is computed over.
    BufferCursor = start + RouteCheckedBytes;
    return PutInt32(checkValue, buffer);
}

// The index is 64 bits wide so that a huge one cannot overflow in the product and pass as a small
// offset. Index 3 needs bytes 1536..2047.
bool blockInside(qint64 size, qint64 index)
{
    return index >= 0 && FieldsInside(size, index * RouteRecordSize, 1, RouteRecordSize);
}

} // namespace

bool WriteRouteRecord(QByteArray &buffer, qint32 index, RouteItem &item)
{
    // Block 0 is the file header, so record numbers start at 1.
    if (index < 1 || !blockInside(buffer.size(), index))
        return false;
    const qint32 start = index * RouteRecordSize;
    BufferCursor = start;
    // Works on a copy because the field list needs modifiable fields and Number is replaced by the
    // index; the caller's item changes only in CheckValue.
    RouteItem fields = item;
    fields.Number = index;
    FieldWriter w(buffer);
    recordFields(w, fields);
    // Catches a field list that no longer adds up to 508 bytes, before a check value is stored for
    // it.
    if (!w.ok() || BufferCursor != start + RouteCheckedBytes)
        return false;
    return sealBlock(buffer, start, item.CheckValue);
}

std::optional<RouteItem> ReadRouteRecord(QByteArrayView buffer, qint32 index, RouteRecordTexts texts)
{
    if (index < 1 || !blockInside(buffer.size(), index))
        return std::nullopt;
    const qint32 start = index * RouteRecordSize;
    BufferCursor = start;
    RouteItem item;
    if (texts == RouteRecordTexts::Read) {
        FieldReader r(buffer, true);
        recordFields(r, item);
        if (!r.ok())
            return std::nullopt;
    } else {
        // Reading without checks is allowed here only because blockInside has accepted the whole
        // record above.
        InsideFieldReader r(buffer, start);
        recordFields(r, item);
        // Puts the shared cursor at byte 508 of the record, where the stored check value is read
        // next.
        BufferCursor = r.at();
    }
    qint32 stored = 0;
    if (!GetNextInt32(stored, buffer))
        return std::nullopt;
    // Computed over the raw bytes, not the decoded fields, so skipped texts and filler count as
    // well. A mismatch still returns the item, marked Damaged, and the caller decides.
    item.CheckValue = RangeCrc16(buffer, start, start + RouteCheckedBytes);
    item.Damaged = stored != item.CheckValue;
    return item;
}

std::optional<RouteRecordPeek> PeekRouteRecord(QByteArrayView buffer, qint32 index)
{
    if (index < 1 || !blockInside(buffer.size(), index))
        return std::nullopt;
    const qint32 start = index * RouteRecordSize;
    // Offsets are relative to the record and must match recordFields.
    const auto byteAt = [&](qint32 offset) { return quint8(buffer.at(start + offset)); };
    RouteRecordPeek p;
    p.DirectionID = GetInt32(buffer, start + 168);
    p.Kind = byteAt(216);
    p.CollectEnvelope = byteAt(218);
    p.CollectTime = byteAt(219);
    p.MeasuredTime = GetInt32(buffer, start + 284);
    p.Measured = byteAt(300);
    return p;
}

bool WriteRouteFileHeader(QByteArray &buffer, RouteFileHeader &header)
{
    if (!blockInside(buffer.size(), 0))
        return false;
    BufferCursor = 0;
    FieldWriter w(buffer);
    headerFields(w, header);
    if (!w.ok() || BufferCursor != RouteCheckedBytes)
        return false;
    return sealBlock(buffer, 0, header.CheckValue);
}

std::optional<ReadHeaderResult> ReadRouteFileHeader(QByteArrayView buffer)
{
    if (!blockInside(buffer.size(), 0))
        return std::nullopt;
    BufferCursor = 0;
    ReadHeaderResult result;
    FieldReader r(buffer, true);
    headerFields(r, result.Header);
    // The stored check value is read straight after the fields, as the cursor then stands at 508.
    // Mark, version and counts are passed on as found; comparing the two check values is left to
    // the caller.
    if (!r.ok() || !GetNextInt32(result.Header.CheckValue, buffer))
        return std::nullopt;
    result.ComputedCheckValue = RangeCrc16(buffer, 0, RouteCheckedBytes);
    return result;
}

qint64 RouteFileLength(qint64 records, qint64 codes)
{
    // The added one is the header block: 10 records and 3 codes give 11 x 512 + 3 x 128 = 6016
    // bytes.
    return (records + 1) * RouteRecordSize + RouteCodeEntrySize * codes;
}

bool WriteRouteCodes(QByteArray &buffer, qint32 records, const std::vector<RouteFileCode> &codes)
{
    if (records < 0 || RouteFileLength(records, qint64(codes.size())) > buffer.size())
        return false;
    BufferCursor = (records + 1) * RouteRecordSize;
    for (const RouteFileCode &code : codes) {
        if (!PutInt16(code.CodeNo, buffer))
            return false;
        // Two bytes of number and 63 characters of two bytes make the 128 bytes of an entry.
        if (!PutFixedText(code.CodeName, buffer, RouteCodeNameWidth, false))
            return false;
    }
    return true;
}

std::optional<std::vector<RouteFileCode>> ReadRouteCodes(QByteArrayView buffer, qint32 records, qint32 codes)
{
    // Comes before the reserve below, so a false count in a file cannot ask for more entries than
    // the buffer has room for.
    if (records < 0 || codes < 0 || RouteFileLength(records, codes) > buffer.size())
        return std::nullopt;
    std::vector<RouteFileCode> list;
    list.reserve(size_t(codes));
    BufferCursor = (records + 1) * RouteRecordSize;
    for (qint32 k = 0; k < codes; ++k) {
        RouteFileCode code;
        if (!GetNextInt16(code.CodeNo, buffer) || !GetFixedText(code.CodeName, buffer, RouteCodeNameWidth))
            return std::nullopt;
        list.push_back(code);
    }
    return list;
}

std::optional<QByteArray> LoadRouteFile(const QString &path, qint64 limit)
{
    // Cards are read in place: reading a file is as safe there as anywhere,
    // and a scratch copy would only add a second file to go stale.
    QFile file(path);
    // The size is tested before any byte is loaded; a file of exactly `limit` bytes is still
    // accepted.
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself and may return only part of the file, hence the look
    // at the error state afterwards.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<qint32> CountRouteFileRecords(const QString &path, qint32 count, qint32 &wrong)
{
    wrong = 0;
    if (count < 0 || count > RouteMaxRecords)
        return std::nullopt;
    const auto bytes = LoadRouteFile(path);
    // Makes the unchecked indexing in the loop valid: 3 records need at least 2048 bytes. A count
    // of 0 still needs the 512 header bytes and then gives 0.
    if (!bytes || RouteFileLength(count, 0) > bytes->size())
        return std::nullopt;
    qint32 measured = 0;
    for (qint32 i = 1; i <= count; ++i) {
        const qint32 start = i * RouteRecordSize;
        // Only the value 1 counts as measured, not any non-zero byte.
        if (quint8((*bytes)[start + 300]) == 1)
            ++measured;
        if (RangeCrc16(*bytes, start, start + RouteCheckedBytes) != GetInt32(*bytes, start + RouteCheckedBytes))
            ++wrong;
    }
    return measured;
}
