#include "instruments/lumex/lumexcard.h"

#include "common/messages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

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

// The folder `name` in `folder`, in any letter case (files:
// FindFileIgnoringCase).
QString Folder(const QString &folder, const QString &name)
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
    bool TimeSignalMark = true;
};

// A measurement list grouped by upper-cased route name, in list order.
QHash<QString, QList<ListedItem>> GroupList(const QString &card, const QString &kind)
{
    QHash<QString, QList<ListedItem>> groups;
    QByteArray list;
    if (!ReadCardList(card, kind, list))
        return groups;
    const qint64 records = list.size() / kRecordBytes;
    for (qint64 r = 0; r < records; ++r) {
        const QString text = MeasurementText(list, r);
        const qsizetype space = text.lastIndexOf(u' ');
        if (space < 0)
            break;
        ListedItem listed;
        listed.Item.DirectionID = text.mid(space + 1).trimmed().toInt();
        listed.Item.MeasFile = Latin(list, r * kRecordBytes + 96, 8) + QStringLiteral(".TXT");
        listed.TimeSignalMark = list.at(r * kRecordBytes + 107) == 'H';
        groups[text.left(space).toUpper()].append(listed);
    }
    return groups;
}

} // namespace

QString CardFilePath(const QString &card, const QString &kind, const QString &name)
{
    if (!SafeName(name))
        return {};
    return FindFileIgnoringCase(QDir(Folder(card, kind)).filePath(name));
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
    for (CardRouteEntry &entry : routes) {
        const QString key = entry.RouteName.toUpper();
        QByteArray head;
        if (entry.Status == 0 && ReadRouteFile(CardFilePath(card, kRouteFolder, entry.RouteFile), head)) {
            entry.Unrecoverable = false;
            if (head.size() >= 4)
                entry.RouteDatabaseID = QString::number(BigEndian(head, 0));
            if (head.size() >= 8)
                entry.TotalRecords = BigEndian(head, 4);
            for (const ListedItem &listed : spectra.value(key))
                entry.Spectra.append(listed.Item);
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
    table = routes;
    return code;
}

} // namespace LumexCard
