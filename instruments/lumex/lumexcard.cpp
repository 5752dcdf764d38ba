#include "instruments/lumex/lumexcard.h"

#include "common/atomicfile.h"
#include "common/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first eight bytes of a route file (fewer where it is shorter).
struct LumexCardRouteHead
{
    char Bytes[8] = {};
    int Size = 0;
};

// The head of the route file at `path`.
bool ReadRouteFile(const QString &path, LumexCardRouteHead &head)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 got = file.read(head.Bytes, 8);
    head.Size = int(qMax<qint64>(got, 0));
    return file.error() == QFileDevice::NoError;
}

qint32 BigEndian(const char *bytes)
{
    return qint32((quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16)
                  | (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3])));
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

// The route names of the measurement lists: each distinct name's bytes
// have a group, and names equal but for letter case share one. The few
// distinct names are upper-cased once for the three lists. (The standard
// library's hash: Qt's seeded one costs several times as much on some
// processors, and a name is looked up at every change of route in a list.)
class LumexCardNames
{
public:
    qint32 Group(std::string_view name)
    {
        if (const auto found = m_byBytes.find(name); found != m_byBytes.end())
            return found->second;
        const QString upper = QString::fromLatin1(name.data(), qsizetype(name.size())).toUpper();
        const auto [group, added] = m_byKey.try_emplace(std::u16string(Key(upper)), qint32(m_byKey.size()));
        m_byBytes.emplace(name, group->second);
        return group->second;
    }
    // The group of a route name given as the bytes of a list; -1 where no
    // list holds these bytes.
    qint32 FindBytes(std::string_view name) const
    {
        const auto found = m_byBytes.find(name);
        return found == m_byBytes.end() ? -1 : found->second;
    }
    // The group of an upper-cased route name; -1 where no list names it.
    qint32 Find(const QString &upper) const
    {
        const auto found = m_byKey.find(Key(upper));
        return found == m_byKey.end() ? -1 : found->second;
    }

private:
    static std::u16string_view Key(const QString &upper)
    {
        return {reinterpret_cast<const char16_t *>(upper.constData()), std::size_t(upper.size())};
    }
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
        std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
    };
    std::unordered_map<std::string, qint32, Hash, std::equal_to<>> m_byBytes;
    std::unordered_map<std::u16string, qint32, Hash, std::equal_to<>> m_byKey;
};

// The place of the last blank of a record's text; -1 where it has none.
qsizetype LumexCardLastBlank(QByteArrayView text)
{
    const void *blank = text.isEmpty() ? nullptr : ::memrchr(text.data(), ' ', std::size_t(text.size()));
    return blank == nullptr ? -1 : static_cast<const char *>(blank) - text.data();
}

// A measurement record's text (see LumexCardRecordText) and the place of its
// last blank in it (-1: none, the text ends the list).
struct LumexCardRecordParts
{
    QByteArrayView Text;
    qsizetype Blank = -1;
};

// The record's text gathered as LumexCardRecordText does.
[[gnu::noinline]] LumexCardRecordParts LumexCardGatherRecord(const char *record, char (&buffer)[96])
{
    LumexCardRecordParts parts;
    parts.Text = LumexCardRecordText(record, buffer);
    parts.Blank = LumexCardLastBlank(parts.Text);
    return parts;
}

// Where the record's NULs all trail its text, its 96 bytes are looked at 16
// at a time for NULs and blanks (bit i of a mask: byte i; bytes 0-63 in the
// low mask, 64-95 in the high one); else the text is gathered.
inline LumexCardRecordParts LumexCardSplitRecord(const char *record, char (&buffer)[96])
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi8(' ');
    const auto load = [record](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(record + 16 * k)); };
    {
        // A text shorter than 32 bytes, as most are: bytes 0-31 looked at,
        // bytes 32-95 only checked to be NUL.
        const __m128i first = load(0), second = load(1);
        const quint32 nul = quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(first, zero)))
            | quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(second, zero))) << 16;
        if (nul != 0) {
            const int end = __builtin_ctz(nul);
            const __m128i rest = _mm_or_si128(_mm_or_si128(load(2), load(3)), _mm_or_si128(load(4), load(5)));
            if (nul == (0xFFFFFFFFu << end) && _mm_movemask_epi8(_mm_cmpeq_epi8(rest, zero)) == 0xFFFF) {
                LumexCardRecordParts parts;
                parts.Text = end > 1 ? QByteArrayView(record + 1, end - 1) : QByteArrayView();
                const quint32 blanks = (quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(first, space)))
                                        | quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(second, space))) << 16)
                    & ~1u & ((1u << end) - 1);
                if (blanks != 0)
                    parts.Blank = (31 - __builtin_clz(blanks)) - 1;
                return parts;
            }
        }
    }
    quint64 nulLow = 0, blankLow = 0, nulHigh = 0, blankHigh = 0;
    for (int k = 0; k < 6; ++k) {
        const __m128i bytes = load(k);
        const quint64 nul = quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
        const quint64 blank = quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, space)));
        if (k < 4) {
            nulLow |= nul << (16 * k);
            blankLow |= blank << (16 * k);
        } else {
            nulHigh |= nul << (16 * (k - 4));
            blankHigh |= blank << (16 * (k - 4));
        }
    }
    // The text ends at the first NUL; every byte after it must be NUL too.
    int end = 96;
    bool trailing = false;
    if (nulLow != 0) {
        end = __builtin_ctzll(nulLow);
        trailing = nulLow == (~quint64(0) << end) && nulHigh == 0xFFFFFFFFu;
    } else if (nulHigh != 0) {
        end = 64 + __builtin_ctzll(nulHigh);
        trailing = nulHigh == ((0xFFFFFFFFull << (end - 64)) & 0xFFFFFFFFull);
    } else {
        trailing = true;
    }
    if (trailing) {
        // The text is bytes 1 to end - 1; byte 0, its first character, is dropped.
        LumexCardRecordParts parts;
        parts.Text = end > 1 ? QByteArrayView(record + 1, end - 1) : QByteArrayView();
        const quint64 low = blankLow & ~quint64(1) & (end >= 64 ? ~quint64(0) : (quint64(1) << end) - 1);
        const quint64 high = end > 64 ? blankHigh & ((quint64(1) << (end - 64)) - 1) : 0;
        if (high != 0)
            parts.Blank = 64 + (63 - __builtin_clzll(high)) - 1;
        else if (low != 0)
            parts.Blank = (63 - __builtin_clzll(low)) - 1;
        return parts;
    }
#endif
    return LumexCardGatherRecord(record, buffer);
}

// A measurement list read once, its records then placed with their route
// name's group as runs of record numbers, in list order. The records are taken up
// to the first without a blank; a record's route name is looked up only
// where it differs from the record before's (a route's records follow each
// other, so a group is a few runs). Nothing of a record but its route name
// is decoded here.
class LumexCardList
{
public:
    // The list's bytes; none where it is missing or not a list.
    void Read(const QString &card, const QString &kind)
    {
        if (!ReadCardList(card, kind, m_bytes))
            m_bytes.clear();
    }

    // Places the records with their route names' groups.
    void Place(LumexCardNames &names)
    {
        const qint64 records = m_bytes.size() / kRecordBytes;
        std::string_view lastName; // of the record before
        bool lastKept = false;     // lastName lies in the list's bytes, not in the buffer
        std::pair<qint32, qint32> *run = nullptr;
        char buffer[96];
        for (qint64 r = 0; r < records; ++r) {
            const LumexCardRecordParts parts = LumexCardSplitRecord(Record(qint32(r)), buffer);
            if (parts.Blank < 0)
                break;
            const std::string_view name(parts.Text.data(), std::size_t(parts.Blank));
            if (run == nullptr || !lastKept || name != lastName) {
                lastKept = name.data() != buffer + 1;
                lastName = name;
                const std::size_t group = std::size_t(names.Group(name));
                if (group >= m_runs.size())
                    m_runs.resize(group + 1);
                run = &m_runs[group].emplace_back(qint32(r), qint32(r));
            }
            ++run->second;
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

    // Calls `take` with the DirectionID and the bytes of each record of
    // `group`, in list order, while it returns true.
    template <typename F>
    void ForEach(qint32 group, F take) const
    {
        if (group < 0 || std::size_t(group) >= m_runs.size())
            return;
        char buffer[96];
        for (const auto &[begin, end] : m_runs[std::size_t(group)]) {
            for (qint32 r = begin; r < end; ++r) {
                const char *record = Record(r);
                const LumexCardRecordParts parts = LumexCardSplitRecord(record, buffer);
                if (!take(LumexCardDirection(parts.Text.sliced(parts.Blank + 1)), record))
                    return;
            }
        }
    }

private:
    const char *Record(qint32 r) const { return m_bytes.constData() + qint64(r) * kRecordBytes; }

    QByteArray m_bytes;
    std::vector<std::vector<std::pair<qint32, qint32>>> m_runs; // a group's [begin, end) record numbers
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

    // `name`: NUL-terminated.
    bool Read(const char *name, LumexCardRouteHead &head)
    {
        if (m_folder < 0)
            return false;
        // Not blocking: a special file of the name never holds the reading up.
        const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
        int fd = ::openat(m_folder, name, flags | m_noAccessTime);
        if (fd < 0 && errno == EPERM && m_noAccessTime != 0) {
            // Not the files' owner: the access time cannot be left alone.
            m_noAccessTime = 0;
            fd = ::openat(m_folder, name, flags);
        }
        if (fd < 0)
            return false;
        ssize_t got = 0;
        bool good = true;
        while (got < 8) {
            const ssize_t n = ::pread(fd, head.Bytes + got, std::size_t(8 - got), got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                good = false;
            if (n <= 0)
                break;
            got += n;
        }
        ::close(fd);
        head.Size = int(got);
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
    // The names as written first: only a card copied in other letter cases
    // needs its folders listed.
    QFile file(card + u'/' + kind + u'/' + kListFile);
    if (!file.open(QIODevice::ReadOnly)) {
        file.setFileName(CardFilePath(card, kind, kListFile));
        if (!file.open(QIODevice::ReadOnly))
            return false;
    }
    if (file.size() % kRecordBytes != 0 || file.size() / kRecordBytes > kMaxRecords)
        return false;
    list = file.readAll();
    return file.error() == QFileDevice::NoError && list.size() % kRecordBytes == 0;
}

bool operator==(const CardFileName &a, const QString &b)
{
    return QLatin1StringView(a.m_text, a.m_size) == b;
}

// The three measurement lists of one card read and the groups of route names
// their records were placed under. The spectrum list is placed as it is
// read, for the routes' counts; the envelope and time-signal lists, read at
// the same time, are placed when the first route's items are made. The
// entries of one read share it on the thread that read it.
class CardMeasurementLists
{
public:
    void Read(const QString &card)
    {
        m_spectra.Read(card, kSpectrumFolder);
        m_envelopes.Read(card, kEnvelopeFolder);
        m_timeSignals.Read(card, kTimeSignalFolder);
        m_spectra.Place(m_names);
    }
    // The group of a route; `bytes`: its name as the route list holds it,
    // when known (most names are found by these bytes, without upper-casing).
    qint32 Route(const QString &routeName, std::string_view bytes) const
    {
        const qint32 group = bytes.empty() ? -1 : m_names.FindBytes(bytes);
        return group >= 0 ? group : m_names.Find(routeName.toUpper());
    }
    qint32 SpectrumCount(qint32 route) const { return qint32(m_spectra.Count(route)); }

    // The items of `route`: its spectra; its envelopes and time signals of
    // directions with a spectrum, and no time signals at all when one of
    // those lacks its "H" at byte 107.
    void MakeItems(qint32 route, QList<CardMeasurementItem> &spectra, QList<CardMeasurementItem> &envelopes,
                   QList<CardMeasurementItem> &timeSignals)
    {
        const auto item = [](qint32 direction, const char *record) {
            CardMeasurementItem made;
            made.DirectionID = direction;
            made.MeasFile = CardFileName::FromRecord(record + 96);
            return made;
        };
        std::vector<qint32> measured; // the route's directions with a spectrum, sorted
        spectra.reserve(m_spectra.Count(route));
        measured.reserve(std::size_t(spectra.capacity()));
        m_spectra.ForEach(route, [&](qint32 direction, const char *record) {
            spectra.append(item(direction, record));
            measured.push_back(direction);
            return true;
        });
        if (measured.empty())
            return;
        if (!m_placed) {
            m_envelopes.Place(m_names);
            m_timeSignals.Place(m_names);
            m_placed = true;
        }
        std::sort(measured.begin(), measured.end());
        const auto isMeasured = [&measured](qint32 direction) {
            return std::binary_search(measured.begin(), measured.end(), direction);
        };
        envelopes.reserve(m_envelopes.Count(route));
        m_envelopes.ForEach(route, [&](qint32 direction, const char *record) {
            if (isMeasured(direction))
                envelopes.append(item(direction, record));
            return true;
        });
        timeSignals.reserve(m_timeSignals.Count(route));
        m_timeSignals.ForEach(route, [&](qint32 direction, const char *record) {
            if (!isMeasured(direction))
                return true;
            if (record[107] != 'H') {
                timeSignals.clear();
                return false;
            }
            timeSignals.append(item(direction, record));
            return true;
        });
    }

private:
    LumexCardNames m_names;
    LumexCardList m_spectra, m_envelopes, m_timeSignals;
    bool m_placed = false; // m_envelopes and m_timeSignals
};

CardRouteEntry::RouteItems &CardRouteEntry::Items() const
{
    if (!m_items) {
        m_items.emplace();
        if (m_lists)
            m_lists->MakeItems(m_route, m_items->Spectra, m_items->Envelopes, m_items->TimeSignals);
    }
    return *m_items;
}

bool FindDirectionInSpectrumList(const CardRouteEntry &entry, qint32 directionId)
{
    for (const CardMeasurementItem &item : entry.Spectra()) {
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
    std::vector<std::string_view> nameBytes; // of each route, where its NULs trail its name
    const qint64 records = list.size() / kRecordBytes;
    routes.reserve(records);
    nameBytes.reserve(std::size_t(records));
    for (qint64 r = 0; r < records; ++r) {
        const char *record = list.constData() + r * kRecordBytes;
        const quint8 state = quint8(record[0]);
        if (state != 'L' && state != 'l' && state != kDeleted)
            break;
        const bool good = std::memcmp(record + 104, "TXTL", 4) == 0;
        if (good && state == kDeleted)
            continue;
        CardRouteEntry &entry = routes.emplace_back();
        // The name: bytes 1-95 without their NULs (where they all trail it, as
        // the collector writes them, the bytes before the first).
        const char *nul = static_cast<const char *>(std::memchr(record + 1, '\0', 95));
        static const char zeros[95] = {};
        const qsizetype length = nul == nullptr ? 95 : nul - record - 1;
        if (nul == nullptr || std::memcmp(nul, zeros, std::size_t(record + 96 - nul)) == 0) {
            entry.RouteName = QString::fromLatin1(record + 1, length);
            nameBytes.emplace_back(record + 1, std::size_t(length));
        } else {
            entry.RouteName = Latin(list, r * kRecordBytes + 1, 95).remove(QChar(u'\0'));
            nameBytes.emplace_back();
        }
        if (good) {
            char file[12];
            std::memcpy(file, record + 96, 8);
            std::memcpy(file + 8, ".TXT", 4);
            entry.RouteFile = QString::fromLatin1(file, 12);
        } else {
            entry.Unrecoverable = true;
            entry.RouteFile = Latin(list, r * kRecordBytes + 96, 32);
            entry.Status = 3;
            code = 3;
        }
    }

    // The route files first, then the measurement lists.
    std::vector<bool> read(std::size_t(routes.size()), false);
    {
        const QDir routeFolder(CardKindFolder(card, kRouteFolder));
        LumexCardRouteHeads heads(QFile::encodeName(routeFolder.path()));
        for (qsizetype i = 0; i < routes.size(); ++i) {
            CardRouteEntry &entry = routes[i];
            LumexCardRouteHead head;
            // The file as named (a safe name is plain ASCII), else in any letter case.
            const bool safe = entry.Status == 0 && SafeName(entry.RouteFile);
            const bool fits = entry.RouteFile.size() < 16;
            char name[16] = {};
            for (qsizetype c = 0; safe && fits && c < entry.RouteFile.size(); ++c)
                name[c] = char(entry.RouteFile.at(c).unicode());
            read[std::size_t(i)] = safe
                && ((fits && heads.Read(name, head)) || ReadRouteFile(routeFolder.filePath(entry.RouteFile), head)
                    || ReadRouteFile(CardFilePath(card, kRouteFolder, entry.RouteFile), head));
            if (!read[std::size_t(i)]) {
                entry.Unrecoverable = true; // and no items
                continue;
            }
            entry.Unrecoverable = false;
            if (head.Size >= 4)
                entry.RouteDatabaseID = QString::number(BigEndian(head.Bytes));
            if (head.Size >= 8)
                entry.TotalRecords = BigEndian(head.Bytes + 4);
        }
    }
    const auto lists = std::make_shared<CardMeasurementLists>();
    lists->Read(card);
    for (qsizetype i = 0; i < routes.size(); ++i) {
        if (!read[std::size_t(i)])
            continue;
        CardRouteEntry &entry = routes[i];
        entry.m_lists = lists;
        entry.m_route = lists->Route(entry.RouteName, nameBytes[std::size_t(i)]);
        entry.MeasuredRecords = lists->SpectrumCount(entry.m_route);
        if (entry.MeasuredRecords > entry.TotalRecords)
            entry.Unrecoverable = true;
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

void RemoveLeftLists(const QString &card)
{
    for (const QString &kind : {kRouteFolder, kSpectrumFolder, kEnvelopeFolder, kTimeSignalFolder}) {
        const QString folder = CardKindFolder(card, kind);
        if (QFileInfo::exists(folder))
            RemovePartialFiles(QDir(folder).filePath(kListFile));
    }
}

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
        return fail5(GetMessageText(QStringLiteral("The route list holds no record of the route \"%1\"."), 14716).arg(routeName));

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

    const QString routePath = CardFilePath(card, kRouteFolder, routeFile);
    if (routePath.isEmpty())
        return fail5(GetMessageText(QStringLiteral("The route file \"%1\" cannot be deleted: its name is not a card file name."), 14717)
                         .arg(routeFile));

    // Nothing has changed so far. Each list to be written gets its temporary
    // file now (it takes the list's name in one step at its commit), so that
    // a folder that takes no file, as on a write-protected card, is found
    // before anything is removed.
    QString reason;
    FileUnderConstruction routeRewrite(routeListPath);
    if (!routeRewrite.Create(&reason, FileUnderConstruction::Access::User))
        return fail5(GetMessageText(QStringLiteral("The route list cannot be written, so the route file \"%1\" stays: %2."), 14718)
                         .arg(routeFile, reason));
    std::unique_ptr<FileUnderConstruction> rewrites[3];
    for (int k = 0; k < 3; ++k) {
        if (kinds[k].Records.isEmpty())
            continue;
        rewrites[k] = std::make_unique<FileUnderConstruction>(CardFilePath(card, kinds[k].Folder, kListFile));
        if (!rewrites[k]->Create(&reason, FileUnderConstruction::Access::User))
            return kinds[k].FaultCode;
    }

    // Then, so that the card stays deletable wherever this is cut short:
    // each measurement list after the files its records name (a record left
    // naming a removed file is passed over the next time), the route file,
    // and the route's own record last, so the route is listed until all of
    // it is gone (and then with its route file missing, which a deletion
    // takes as it is).
    for (int k = 0; k < 3; ++k) {
        KindDeletion &kind = kinds[k];
        for (const QString &name : kind.Files) {
            const QString path = CardFilePath(card, kind.Folder, name);
            if (path.isEmpty() || !QFile::exists(path))
                continue;
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
            QFile::remove(path);
            ++*kind.Count;
        }
        if (k == 2 && progress)
            progress(0, QStringLiteral("Restore SD Card. Wait..."));
        if (kind.Records.isEmpty())
            continue;
        for (const qint64 r : kind.Records)
            MarkDeleted(kind.List, r);
        if (!rewrites[k]->Fill(kind.List, &reason)
            || !rewrites[k]->Commit(FileUnderConstruction::Existing::Replace, &reason))
            return kind.FaultCode;
    }
    if (QFile::exists(routePath) && !QFile::remove(routePath))
        return fail5(GetMessageText(QStringLiteral("The route file \"%1\" cannot be deleted: %2."), 14719)
                         .arg(routeFile, QFile(routePath).errorString()));
    MarkDeleted(routeList, routeRecord);
    if (!routeRewrite.Fill(routeList, &reason)
        || !routeRewrite.Commit(FileUnderConstruction::Existing::Replace, &reason))
        return fail5(GetMessageText(QStringLiteral("The route list cannot be written: %1."), 14720).arg(reason));
    return 0;
}

} // namespace LumexCard
