#include "instruments/lumex/lumexcard.h"

#include "common/atomicfile.h"
#include "common/messages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace LumexCard {

namespace {

bool SafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!plain && !QStringLiteral("_-~$!#&.").contains(c))
            return false;
    }
    return true;
}

QString Latin(const QByteArray &list, qint64 at, qint64 bytes)
{
    return QString::fromLatin1(list.constData() + at, bytes);
}

// The text of a measurement record: bytes 0-95 without NULs, the first
// character dropped.
QString MeasurementText(const QByteArray &list, qint64 record)
{
    QString text = Latin(list, record * kRecordBytes, 96);
    text.remove(QChar(u'\0'));
    return text.mid(1);
}

// The first eight bytes of a route file.
bool ReadRouteFile(const QString &path, QByteArray &head)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    head = file.read(8);
    return file.error() == QFileDevice::NoError;
}

qint32 BigEndian(const QByteArray &bytes, qint64 at)
{
    return qint32((quint32(quint8(bytes.at(at))) << 24) | (quint32(quint8(bytes.at(at + 1))) << 16)
                  | (quint32(quint8(bytes.at(at + 2))) << 8) | quint32(quint8(bytes.at(at + 3))));
}

struct ListedItem
{
    CardMeasurementItem Item;
    qint64 Record = 0;
    bool TimeSignalMark = true;
};

// A measurement list grouped by upper-cased route name, in list order. The
// records are grouped by their name's bytes first and the few distinct names
// upper-cased afterwards.
QHash<QString, QList<ListedItem>> GroupList(const QString &card, const QString &kind)
{
    QHash<QString, QList<ListedItem>> groups;
    QByteArray list;
    if (!ReadCardList(card, kind, list))
        return groups;
    QHash<QByteArray, QList<ListedItem>> byBytes;
    // The records of one route usually follow each other: the group of the
    // record before is tried first.
    QByteArray lastName;
    QList<ListedItem> *lastGroup = nullptr;
    const qint64 records = list.size() / kRecordBytes;
    char text[96];
    for (qint64 r = 0; r < records; ++r) {
        const char *record = list.constData() + r * kRecordBytes;
        // Bytes 0-95 without NULs, the first character dropped.
        qsizetype n = 0;
        for (int i = 0; i < 96; ++i) {
            if (record[i] != '\0')
                text[n++] = record[i];
        }
        const QByteArrayView view = n > 0 ? QByteArrayView(text + 1, n - 1) : QByteArrayView();
        const qsizetype space = view.lastIndexOf(' ');
        if (space < 0)
            break;
        const QByteArrayView name = view.first(space);
        if (lastGroup == nullptr || name != lastName) {
            lastName = name.toByteArray();
            lastGroup = &byBytes[lastName];
        }
        ListedItem &listed = lastGroup->emplace_back();
        listed.Record = r;
        listed.Item.DirectionID = view.sliced(space + 1).trimmed().toInt();
        QString file(12, Qt::Uninitialized);
        QChar *out = file.data();
        for (int i = 0; i < 8; ++i)
            out[i] = QLatin1Char(record[96 + i]);
        out[8] = u'.', out[9] = u'T', out[10] = u'X', out[11] = u'T';
        listed.Item.MeasFile = std::move(file);
        listed.TimeSignalMark = record[107] == 'H';
    }
    for (auto it = byBytes.begin(); it != byBytes.end(); ++it) {
        QList<ListedItem> &group = groups[QString::fromLatin1(it.key()).toUpper()];
        if (group.isEmpty()) {
            group = std::move(it.value());
            continue;
        }
        // Names that differ only in letter case: one group in list order.
        group.append(it.value());
        std::sort(group.begin(), group.end(),
                  [](const ListedItem &a, const ListedItem &b) { return a.Record < b.Record; });
    }
    return groups;
}

} // namespace

QString CardKindFolder(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

QString CardFilePath(const QString &card, const QString &kind, const QString &name)
{
    if (!SafeName(name))
        return {};
    return FindFileIgnoringCase(QDir(CardKindFolder(card, kind)).filePath(name));
}

bool ReadCardList(const QString &card, const QString &kind, QByteArray &list)
{
    QFile file(CardFilePath(card, kind, kListFile));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() % kRecordBytes != 0 || file.size() / kRecordBytes > kMaxRecords)
        return false;
    list = file.readAll();
    return file.error() == QFileDevice::NoError && list.size() % kRecordBytes == 0;
}

bool FindDirectionInSpectrumList(const CardRouteEntry &entry, qint32 directionId)
{
    for (const CardMeasurementItem &item : entry.Spectra) {
        if (item.DirectionID == directionId)
            return true;
    }
    return false;
}

qint16 FillRouteStructure(const QString &card, QList<CardRouteEntry> &table)
{
    QByteArray list;
    if (!ReadCardList(card, kRouteFolder, list))
        return 1;
    qint16 code = 0;
    QList<CardRouteEntry> routes;
    const qint64 records = list.size() / kRecordBytes;
    for (qint64 r = 0; r < records; ++r) {
        const qint64 at = r * kRecordBytes;
        const quint8 state = quint8(list.at(at));
        if (state != 'L' && state != 'l' && state != kDeleted)
            break;
        CardRouteEntry entry;
        entry.RouteName = Latin(list, at + 1, 95).remove(QChar(u'\0'));
        const QString tail = Latin(list, at + 96, 32);
        if (tail.mid(8, 4) == QStringLiteral("TXTL")) {
            if (state == kDeleted)
                continue;
            entry.RouteFile = tail.left(8) + QStringLiteral(".TXT");
        } else {
            entry.Unrecoverable = true;
            entry.RouteFile = tail;
            entry.Status = 3;
            code = 3;
        }
        routes.append(entry);
    }

    const auto spectra = GroupList(card, kSpectrumFolder);
    const auto envelopes = GroupList(card, kEnvelopeFolder);
    const auto timeSignals = GroupList(card, kTimeSignalFolder);
    const QDir routeFolder(CardKindFolder(card, kRouteFolder));
    for (CardRouteEntry &entry : routes) {
        const QString key = entry.RouteName.toUpper();
        QByteArray head;
        // The file as named, else in any letter case.
        const bool safe = SafeName(entry.RouteFile);
        const bool read = entry.Status == 0 && safe
            && (ReadRouteFile(routeFolder.filePath(entry.RouteFile), head)
                || ReadRouteFile(CardFilePath(card, kRouteFolder, entry.RouteFile), head));
        if (read) {
            entry.Unrecoverable = false;
            if (head.size() >= 4)
                entry.RouteDatabaseID = QString::number(BigEndian(head, 0));
            if (head.size() >= 8)
                entry.TotalRecords = BigEndian(head, 4);
            if (const auto found = spectra.constFind(key); found != spectra.cend()) {
                entry.Spectra.reserve(found->size());
                for (const ListedItem &listed : *found)
                    entry.Spectra.append(listed.Item);
            }
            entry.MeasuredRecords = entry.SpectrumCount();
            if (entry.MeasuredRecords > entry.TotalRecords)
                entry.Unrecoverable = true;
        } else {
            entry.Unrecoverable = true;
        }
        QSet<qint32> measured;
        for (const CardMeasurementItem &item : entry.Spectra)
            measured.insert(item.DirectionID);
        for (const ListedItem &listed : envelopes.value(key)) {
            if (measured.contains(listed.Item.DirectionID))
                entry.Envelopes.append(listed.Item);
        }
        for (const ListedItem &listed : timeSignals.value(key)) {
            if (!measured.contains(listed.Item.DirectionID))
                continue;
            if (!listed.TimeSignalMark) {
                entry.TimeSignals.clear();
                break;
            }
            entry.TimeSignals.append(listed.Item);
        }
        entry.HasEnvelopes = !entry.Envelopes.isEmpty();
        entry.HasTimeSignals = !entry.TimeSignals.isEmpty();
    }
    table = std::move(routes);
    return code;
}

namespace {

// One measurement list of a deletion: the list, the records of the route
// and the files they name.
struct KindDeletion
{
    QString Folder;
    char Letter = 'R';
    qint16 MissingCode = 6; // missing or unreadable
    qint16 LengthCode = 7;  // bad length
    qint16 FaultCode = 8;   // a record without its letter, or a failed write
    QByteArray List;
    QList<qint64> Records;
    QStringList Files;
    qint16 *Count = nullptr;
};

bool WriteWhole(const QString &path, const QByteArray &bytes, QString *reason)
{
    FileUnderConstruction file(path);
    if (!file.Create(reason))
        return false;
    QFile temporary(file.TemporaryPath());
    if (!temporary.open(QIODevice::WriteOnly) || temporary.write(bytes) != bytes.size()) {
        if (reason != nullptr)
            *reason = temporary.errorString();
        return false;
    }
    temporary.close();
    return file.Commit(FileUnderConstruction::Existing::Replace, reason);
}

void MarkDeleted(QByteArray &list, qint64 record)
{
    list[record * kRecordBytes] = char(kDeleted);
    list[record * kRecordBytes + 96] = char(kDeleted);
}

// Reads and checks one measurement list; 0 or its code.
qint16 Prepare(const QString &card, const QString &routeName, KindDeletion &kind)
{
    const QString listPath = CardFilePath(card, kind.Folder, kListFile);
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly))
        return kind.MissingCode;
    if (file.size() % kRecordBytes != 0 || file.size() / kRecordBytes > kMaxRecords)
        return kind.LengthCode;
    kind.List = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return kind.MissingCode;
    const QString key = routeName.toUpper();
    const qint64 records = kind.List.size() / kRecordBytes;
    for (qint64 r = 0; r < records; ++r) {
        const QString text = MeasurementText(kind.List, r);
        const qsizetype space = text.lastIndexOf(u' ');
        if (space < 0)
            break;
        if (text.left(space).toUpper() != key)
            continue;
        const quint8 state = quint8(kind.List.at(r * kRecordBytes));
        if (state == kDeleted)
            continue; // left by an earlier deletion of a route of this name
        if (state != quint8(kind.Letter))
            return kind.FaultCode;
        kind.Records.append(r);
        kind.Files.append(Latin(kind.List, r * kRecordBytes + 96, 8) + QStringLiteral(".TXT"));
    }
    return 0;
}

} // namespace

QString DeleteRouteErrorText(qint16 code)
{
    switch (code) {
    case 2: return QStringLiteral("Error #2 Card fault - Route file missing");
    case 3: return QStringLiteral("Error #3 Card fault - Cannot read the Route file list");
    case 4: return QStringLiteral("Error #4 Route List file - Invalid file size");
    case 5: return QStringLiteral("Error #5 Card fault - Card is Write protected");
    case 6: return QStringLiteral("Error #6 Card fault - Cannot read the Spectra list file");
    case 7: return QStringLiteral("Error #7 Spectra List file - Invalid file size");
    case 8: return QStringLiteral("Error #8 Card fault - Card is Write protected");
    case 9: return QStringLiteral("Error #9 Card fault - Cannot read the Envelope list file");
    case 10: return QStringLiteral("Error #10 Envelope List file - Invalid file size");
    case 11: return QStringLiteral("Error #11 Card fault - Card is Write protected");
    case 12: return QStringLiteral("Error #12 Card fault - Cannot read the Time-signal list file");
    case 13: return QStringLiteral("Error #13 Card fault - Card is Write protected");
    default: return {};
    }
}

qint16 DeleteRoute(const QString &card, const QString &routeName, const QString &routeFile, DeleteCounts &counts,
                   QString *cause)
{
    counts = {};
    auto fail5 = [cause](const QString &why) {
        if (cause != nullptr)
            *cause = why;
        return qint16(5);
    };
    const QString routeListPath = CardFilePath(card, kRouteFolder, kListFile);
    QFile routeListFile(routeListPath);
    if (!routeListFile.exists())
        return 2;
    if (!routeListFile.open(QIODevice::ReadOnly))
        return 3;
    if (routeListFile.size() % kRecordBytes != 0 || routeListFile.size() / kRecordBytes > kMaxRecords)
        return 4;
    QByteArray routeList = routeListFile.readAll();
    if (routeListFile.error() != QFileDevice::NoError)
        return 3;
    routeListFile.close();

    // The route's record, by its exact bytes.
    const QByteArray head = QByteArray("L") + routeName.toLatin1() + QByteArray(1, '\0');
    const QByteArray tail = routeFile.left(8).toLatin1() + "TXTL";
    qint64 routeRecord = -1;
    for (qint64 r = 0; r < routeList.size() / kRecordBytes; ++r) {
        const QByteArray record = routeList.mid(r * kRecordBytes, kRecordBytes);
        if (record.left(96).contains(head) && record.mid(96).contains(tail)) {
            routeRecord = r;
            break;
        }
    }
    if (routeRecord < 0)
        return fail5(QStringLiteral("The route list holds no record of the route \"%1\".").arg(routeName));

    KindDeletion kinds[3];
    kinds[0] = {kSpectrumFolder, 'R', 6, 7, 8, {}, {}, {}, &counts.Spectra};
    kinds[1] = {kEnvelopeFolder, 'G', 9, 10, 11, {}, {}, {}, &counts.Envelopes};
    kinds[2] = {kTimeSignalFolder, 'H', 12, 13, 13, {}, {}, {}, &counts.TimeSignals};
    for (KindDeletion &kind : kinds) {
        if (const qint16 code = Prepare(card, routeName, kind))
            return code;
    }

    // Nothing has changed so far.
    const QString routePath = CardFilePath(card, kRouteFolder, routeFile);
    if (routePath.isEmpty() || !QFile::remove(routePath)) {
        const QString reason = routePath.isEmpty() ? QStringLiteral("its name is not a card file name")
                                                   : QFile(routePath).errorString();
        return fail5(QStringLiteral("The route file \"%1\" cannot be deleted: %2.").arg(routeFile, reason));
    }
    MarkDeleted(routeList, routeRecord);
    QString reason;
    if (!WriteWhole(routeListPath, routeList, &reason))
        return fail5(QStringLiteral("The route list cannot be written: %1.").arg(reason));
    for (KindDeletion &kind : kinds) {
        for (const qint64 r : kind.Records)
            MarkDeleted(kind.List, r);
        if (!kind.Records.isEmpty() && !WriteWhole(CardFilePath(card, kind.Folder, kListFile), kind.List, &reason))
            return kind.FaultCode;
    }
    for (KindDeletion &kind : kinds) {
        for (const QString &name : kind.Files) {
            const QString path = CardFilePath(card, kind.Folder, name);
            if (path.isEmpty() || !QFile::exists(path))
                continue;
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
            QFile::remove(path);
            ++*kind.Count;
        }
    }
    return 0;
}

} // namespace LumexCard
