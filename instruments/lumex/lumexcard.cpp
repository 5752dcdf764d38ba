#include "instruments/lumex/lumexcard.h"

#include "common/atomicfile.h"
#include "common/messages.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

// The text of a measurement record (bytes 0-95 without NULs, the first
// character dropped), as a view into the record where its NULs all trail
// the text, as the collector writes them; else gathered into `buffer`.
QByteArrayView LumexCardRecordText(const char *record, char (&buffer)[96])
{
    static const char zeros[96] = {};
    const void *nul = std::memchr(record, '\0', 96);
    const qsizetype end = nul == nullptr ? 96 : static_cast<const char *>(nul) - record;
    if (end == 96 || std::memcmp(record + end, zeros, std::size_t(96 - end)) == 0)
        return end > 0 ? QByteArrayView(record + 1, end - 1) : QByteArrayView();
    qsizetype n = 0;
    for (int i = 0; i < 96; ++i) {
        if (record[i] != '\0')
            buffer[n++] = record[i];
    }
    return n > 0 ? QByteArrayView(buffer + 1, n - 1) : QByteArrayView();
}

// The DirectionID after a record's last blank, as QByteArrayView::toInt
// reads it trimmed: plain digits directly, anything else through toInt.
qint32 LumexCardDirection(QByteArrayView text)
{
    if (text.size() > 0 && text.size() <= 9) {
        qint32 value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9')
                return text.trimmed().toInt();
            value = value * 10 + (c - '0');
        }
        return value;
    }
    return text.trimmed().toInt();
}

// One measurement record of a route.
struct LumexCardListed
{
    qint32 DirectionID = 0;
    bool TimeSignalMark = true;
    char File[8] = {};
};

// The route names of the measurement lists: each distinct name's bytes
// have a group, and names equal but for letter case share one. The few
// distinct names are upper-cased once for the three lists.
class LumexCardNames
{
public:
    qint32 Group(const QByteArray &name)
    {
        if (const auto found = m_byBytes.constFind(name); found != m_byBytes.cend())
            return *found;
        const QString key = QString::fromLatin1(name).toUpper();
        auto group = m_byKey.constFind(key);
        if (group == m_byKey.cend())
            group = m_byKey.insert(key, qint32(m_byKey.size()));
        m_byBytes.insert(name, *group);
        return *group;
    }
    // The group of an upper-cased route name; -1 where no list names it.
    qint32 Find(const QString &key) const { return m_byKey.value(key, -1); }

private:
    QHash<QByteArray, qint32> m_byBytes;
    QHash<QString, qint32> m_byKey;
};

// A measurement list read once and grouped by route name, each group's
// records in list order. The records are taken in one pass up to the first
// without a blank, while their bytes are at hand; a name is looked up only
// where it differs from the record before's (a route's records follow each
// other, so a group is a few runs of records).
class LumexCardGroups
{
public:
    void Read(const QString &card, const QString &kind, LumexCardNames &names)
    {
        QByteArray list;
        if (!ReadCardList(card, kind, list))
            return;
        const qint64 records = list.size() / kRecordBytes;
        m_records.reserve(std::size_t(records));
        QByteArray lastName;
        std::pair<qint32, qint32> *run = nullptr;
        char buffer[96];
        for (qint64 r = 0; r < records; ++r) {
            const char *record = list.constData() + r * kRecordBytes;
            const QByteArrayView text = LumexCardRecordText(record, buffer);
            qsizetype space = text.size() - 1;
            while (space >= 0 && text[space] != ' ')
                --space;
            if (space < 0)
                break;
            const QByteArrayView name = text.first(space);
            if (run == nullptr || name.size() != lastName.size()
                || std::memcmp(name.data(), lastName.constData(), std::size_t(name.size())) != 0) {
                lastName = name.toByteArray();
                const std::size_t group = std::size_t(names.Group(lastName));
                if (group >= m_runs.size())
                    m_runs.resize(group + 1);
                run = &m_runs[group].emplace_back(qint32(m_records.size()), qint32(m_records.size()));
            }
            LumexCardListed &listed = m_records.emplace_back();
            listed.DirectionID = LumexCardDirection(text.sliced(space + 1));
            listed.TimeSignalMark = record[107] == 'H';
            std::memcpy(listed.File, record + 96, 8);
            ++run->second;
        }
    }

    // Calls `take` with each record of `group`, in list order, while it
    // returns true.
    template <typename F>
    void ForEach(qint32 group, F take) const
    {
        if (group < 0 || std::size_t(group) >= m_runs.size())
            return;
        for (const auto &[begin, end] : m_runs[std::size_t(group)]) {
            for (qint32 i = begin; i < end; ++i) {
                if (!take(m_records[std::size_t(i)]))
                    return;
            }
        }
    }
    qsizetype Count(qint32 group) const
    {
        qsizetype count = 0;
        if (group >= 0 && std::size_t(group) < m_runs.size()) {
            for (const auto &[begin, end] : m_runs[std::size_t(group)])
                count += end - begin;
        }
        return count;
    }

private:
    std::vector<LumexCardListed> m_records;                     // in list order
    std::vector<std::vector<std::pair<qint32, qint32>>> m_runs; // a group's [begin, end) in m_records
};

// The route files' first eight bytes, each with one open relative to the
// folder's descriptor (no walk of the whole path per file), without an access
// time update where the system permits it, and one positioned read. A read
// that fails here is taken the long way by the caller.
class LumexCardRouteHeads
{
public:
    explicit LumexCardRouteHeads(const QByteArray &nativeFolder)
        : m_folder(::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~LumexCardRouteHeads()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    LumexCardRouteHeads(const LumexCardRouteHeads &) = delete;
    LumexCardRouteHeads &operator=(const LumexCardRouteHeads &) = delete;

    bool Read(const QByteArray &name, QByteArray &head)
    {
        if (m_folder < 0)
            return false;
        // Not blocking: a special file of the name never holds the reading up.
        const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
        int fd = ::openat(m_folder, name.constData(), flags | m_noAccessTime);
        if (fd < 0 && errno == EPERM && m_noAccessTime != 0) {
            // Not the files' owner: the access time cannot be left alone.
            m_noAccessTime = 0;
            fd = ::openat(m_folder, name.constData(), flags);
        }
        if (fd < 0)
            return false;
        char bytes[8];
        ssize_t got = 0;
        bool good = true;
        while (got < 8) {
            const ssize_t n = ::pread(fd, bytes + got, std::size_t(8 - got), got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                good = false;
            if (n <= 0)
                break;
            got += n;
        }
        ::close(fd);
        if (good)
            head = QByteArray(bytes, got);
        return good;
    }

private:
    int m_folder = -1;
#ifdef O_NOATIME
    int m_noAccessTime = O_NOATIME;
#else
    int m_noAccessTime = 0;
#endif
};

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

bool operator==(const CardFileName &a, const QString &b)
{
    return QLatin1StringView(a.m_text, a.m_size) == b;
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

    LumexCardNames names;
    LumexCardGroups spectra, envelopes, timeSignals;
    spectra.Read(card, kSpectrumFolder, names);
    envelopes.Read(card, kEnvelopeFolder, names);
    timeSignals.Read(card, kTimeSignalFolder, names);
    const QDir routeFolder(CardKindFolder(card, kRouteFolder));
    LumexCardRouteHeads heads(QFile::encodeName(routeFolder.path()));
    std::vector<qint32> measured; // the route's directions with a spectrum, sorted
    const auto Item = [](const LumexCardListed &listed) {
        CardMeasurementItem item;
        item.DirectionID = listed.DirectionID;
        item.MeasFile = CardFileName::FromRecord(listed.File);
        return item;
    };
    for (CardRouteEntry &entry : routes) {
        const qint32 key = names.Find(entry.RouteName.toUpper());
        QByteArray head;
        // The file as named, else in any letter case.
        const bool safe = SafeName(entry.RouteFile);
        const bool read = entry.Status == 0 && safe
            && (heads.Read(QFile::encodeName(entry.RouteFile), head)
                || ReadRouteFile(routeFolder.filePath(entry.RouteFile), head)
                || ReadRouteFile(CardFilePath(card, kRouteFolder, entry.RouteFile), head));
        measured.clear();
        if (read) {
            entry.Unrecoverable = false;
            if (head.size() >= 4)
                entry.RouteDatabaseID = QString::number(BigEndian(head, 0));
            if (head.size() >= 8)
                entry.TotalRecords = BigEndian(head, 4);
            entry.Spectra.reserve(spectra.Count(key));
            measured.reserve(std::size_t(entry.Spectra.capacity()));
            spectra.ForEach(key, [&](const LumexCardListed &listed) {
                entry.Spectra.append(Item(listed));
                measured.push_back(listed.DirectionID);
                return true;
            });
            std::sort(measured.begin(), measured.end());
            entry.MeasuredRecords = entry.SpectrumCount();
            if (entry.MeasuredRecords > entry.TotalRecords)
                entry.Unrecoverable = true;
        } else {
            entry.Unrecoverable = true;
        }
        const auto isMeasured = [&measured](qint32 direction) {
            return std::binary_search(measured.begin(), measured.end(), direction);
        };
        if (!measured.empty()) {
            entry.Envelopes.reserve(envelopes.Count(key));
            entry.TimeSignals.reserve(timeSignals.Count(key));
            envelopes.ForEach(key, [&](const LumexCardListed &listed) {
                if (isMeasured(listed.DirectionID))
                    entry.Envelopes.append(Item(listed));
                return true;
            });
            timeSignals.ForEach(key, [&](const LumexCardListed &listed) {
                if (!isMeasured(listed.DirectionID))
                    return true;
                if (!listed.TimeSignalMark) {
                    entry.TimeSignals.clear();
                    return false;
                }
                entry.TimeSignals.append(Item(listed));
                return true;
            });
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
    QString Label; // of its walk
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
qint16 Prepare(const QString &card, const QString &routeName, KindDeletion &kind, const DeleteProgress &progress)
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
        if (progress)
            progress(double(r) / double(records), kind.Label);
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
                   QString *cause, const DeleteProgress &progress)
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
    const qint64 routeRecords = routeList.size() / kRecordBytes;
    for (qint64 r = 0; r < routeRecords; ++r) {
        if (progress)
            progress(double(r) / double(routeRecords), QStringLiteral("Extract Route list"));
        const QByteArray record = routeList.mid(r * kRecordBytes, kRecordBytes);
        if (record.left(96).contains(head) && record.mid(96).contains(tail)) {
            routeRecord = r;
            break;
        }
    }
    if (routeRecord < 0)
        return fail5(QStringLiteral("The route list holds no record of the route \"%1\".").arg(routeName));

    KindDeletion kinds[3];
    // The time-signal list is walked under the spectrum list's label.
    const QString spectrumLabel = QStringLiteral("Extract Spectrum list");
    kinds[0] = {kSpectrumFolder, 'R', 6, 7, 8, {}, {}, {}, &counts.Spectra, spectrumLabel};
    kinds[1] = {kEnvelopeFolder, 'G', 9, 10, 11, {}, {}, {}, &counts.Envelopes, QStringLiteral("Extract Envelope list")};
    kinds[2] = {kTimeSignalFolder, 'H', 12, 13, 13, {}, {}, {}, &counts.TimeSignals, spectrumLabel};
    for (KindDeletion &kind : kinds) {
        if (const qint16 code = Prepare(card, routeName, kind, progress))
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
        if (&kind == &kinds[2] && progress)
            progress(0, QStringLiteral("Restore SD Card. Wait..."));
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
