/*
 * Builds a cabinet in memory and writes byte arrays to disk. The data of all entries is laid end
 * to end as one payload; header, folder record, file records and data blocks are then appended in
 * that order, low byte first. Lengths and offsets known only later go in as zeros and are
 * overwritten once the output has grown to the place they name.
 */
#include "cabwriter.h"

#include <QFile>

namespace {

void put16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void set32(QByteArray &out, qsizetype at, quint32 value)
{
    // The four bytes must already be in `out`: this overwrites and does not grow the array.
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray StoredCabinet(const std::vector<CabEntrySpec> &entries, quint16 headerFlags)
{
    QByteArray payload;
    for (const CabEntrySpec &entry : entries)
        payload += entry.Data;
    constexpr qsizetype kBlock = 32768;
    // Rounded up: 50000 bytes give (50000 + 32767) / 32768 = 2 blocks, the second holding 17232
    // bytes.
    const qsizetype blocks = payload.isEmpty() ? 0 : (payload.size() + kBlock - 1) / kBlock;

    QByteArray out;
    out += "MSCF";
    put32(out, 0);
    put32(out, 0); // cabinet length, set below
    put32(out, 0);
    put32(out, 0); // offset of the first file record, set below
    put32(out, 0);
    out.append(char(3));
    out.append(char(1));
    put16(out, 1); // folders
    put16(out, quint32(entries.size()));
    put16(out, headerFlags);
    put16(out, 0x1234); // set id
    put16(out, 0);      // index in the set
    // The previous and next cabinet names a part of a set carries.
    if ((headerFlags & 1) != 0)
        out += QByteArray("prev.cab\0disk1\0", 15);
    if ((headerFlags & 2) != 0)
        out += QByteArray("next.cab\0disk2\0", 15);

    // 36 without set names, 66 with both, so the place is noted here for set32 below.
    const qsizetype folderAt = out.size();
    put32(out, 0); // offset of the first data block, set below
    put16(out, quint32(blocks));
    put16(out, 0); // stored
    set32(out, 16, quint32(out.size()));

    quint32 offset = 0;
    for (const CabEntrySpec &entry : entries) {
        put32(out, quint32(entry.Data.size()));
        put32(out, offset);
        put16(out, 0);
        const QDate day = entry.Date.date();
        const QTime time = entry.Date.time();
        // 2009-03-14 becomes 29 << 9 | 3 << 5 | 14 = 14958. Seconds are halved in the next field,
        // so 15:09:27 would be stored as 15:09:26.
        put16(out, quint32(((day.year() - 1980) << 9) | (day.month() << 5) | day.day()));
        put16(out, quint32((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2)));
        put16(out, entry.Utf8Name ? 0xA0 : 0x20);
        out += entry.Name;
        out.append('\0');
        offset += quint32(entry.Data.size());
    }
    set32(out, folderAt, quint32(out.size()));
    for (qsizetype at = 0; at < payload.size(); at += kBlock) {
        const QByteArray block = payload.mid(at, kBlock);
        put32(out, 0); // no checksum
        put16(out, quint32(block.size()));
        put16(out, quint32(block.size()));
        out += block;
    }
    set32(out, 8, quint32(out.size()));
    return out;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
