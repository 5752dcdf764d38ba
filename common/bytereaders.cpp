/*
 * Assembles little-endian numbers from single bytes by shifts, so the result does not depend on
 * the host's byte order; the offset readers index the buffer only after FieldsInside has accepted
 * the field.
 */
#include "common/bytereaders.h"

#include <QSysInfo>
#include <cstring>

qint32 BytesToLong(quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    // Each byte is widened before its shift, as a plain quint8 would promote to signed int; FE FF
    // FF FF gives 0xFFFFFFFE, returned as -2.
    const quint32 u = quint32(b0) | (quint32(b1) << 8) | (quint32(b2) << 16) | (quint32(b3) << 24);
    return qint32(u);
}

qint16 BytesToInteger(quint8 b0, quint8 b1)
{
    return qint16(quint16(quint16(b0) | (quint16(b1) << 8)));
}

float BytesToSingle(quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    const quint32 u = quint32(b0) | (quint32(b1) << 8) | (quint32(b2) << 16) | (quint32(b3) << 24);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

bool FieldsInside(qint64 size, qint64 offset, qint64 count, qint64 width)
{
    if (size < 0 || offset < 0 || count < 0 || width < 0 || offset > size)
        return false;
    // Must precede the division, which a zero width would break; an empty field at offset == size
    // counts as inside.
    if (count == 0 || width == 0)
        return true;
    // Dividing avoids the overflow of count * width: size 10, offset 4, width 4 gives 6 / 4 = 1,
    // so one field fits, two do not.
    return count <= (size - offset) / width;
}

namespace {
quint8 at(QByteArrayView b, qint64 i)
{
    return quint8(b[i]);
}
} // namespace

std::optional<qint32> ReadLongAt(QByteArrayView bytes, qint64 offset)
{
    if (!FieldsInside(bytes.size(), offset, 1, 4))
        return std::nullopt;
    return BytesToLong(at(bytes, offset), at(bytes, offset + 1), at(bytes, offset + 2), at(bytes, offset + 3));
}

std::optional<qint16> ReadIntegerAt(QByteArrayView bytes, qint64 offset)
{
    if (!FieldsInside(bytes.size(), offset, 1, 2))
        return std::nullopt;
    return BytesToInteger(at(bytes, offset), at(bytes, offset + 1));
}

std::optional<float> ReadSingleAt(QByteArrayView bytes, qint64 offset)
{
    if (!FieldsInside(bytes.size(), offset, 1, 4))
        return std::nullopt;
    return BytesToSingle(at(bytes, offset), at(bytes, offset + 1), at(bytes, offset + 2), at(bytes, offset + 3));
}

QString GetComputerNameText()
{
    return QSysInfo::machineHostName();
}

bool IsVistaOrLater()
{
    return true;
}
