#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

// A cabinet of stored (uncompressed) entries in one folder, written byte by
// byte for the tests: names go in as given (backslashes and all), so hostile
// and damaged cabinets can be made as easily as good ones.
struct CabEntrySpec
{
    QByteArray Name; // as stored: Windows-1252 bytes, or UTF-8 with Utf8Name
    QByteArray Data;
    QDateTime Date = QDateTime(QDate(2009, 3, 14), QTime(15, 9, 26));
    bool Utf8Name = false;
};

// The cabinet bytes. `headerFlags` is the header's flags field (1 and 2 mark
// a part of a cabinet set).
QByteArray StoredCabinet(const std::vector<CabEntrySpec> &entries, quint16 headerFlags = 0);

// Writes `bytes` to `path`; false when it cannot.
bool WriteBytes(const QString &path, const QByteArray &bytes);
