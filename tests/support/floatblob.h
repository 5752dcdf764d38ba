#pragma once

#include <QByteArray>
#include <QtEndian>

#include <vector>

// A blob of little-endian singles, as spectra and coast-down records store their lines.
inline QByteArray FloatBlob(const std::vector<float> &values)
{
    QByteArray blob(int(values.size() * 4), '\0');
    for (size_t i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], blob.data() + i * 4);
    return blob;
}
