#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

// The Lumex memory card, read from a card reader or from a folder it was
// copied into: the folders ROUTELST (routes), ROUTEDAT (spectra), R-ENVDAT
// (envelopes) and R-TIMDAT (time signals), each with its list CONVERT.TBL of
// 128-byte records, and the files the records name. Folder and file names are
// found in any letter case.

namespace LumexCard {

inline constexpr qint64 kRecordBytes = 128;
inline constexpr qint64 kMaxRecords = 32767;
inline constexpr quint8 kDeleted = 229;

inline const QString kRouteFolder = QStringLiteral("ROUTELST");
inline const QString kSpectrumFolder = QStringLiteral("ROUTEDAT");
inline const QString kEnvelopeFolder = QStringLiteral("R-ENVDAT");
inline const QString kTimeSignalFolder = QStringLiteral("R-TIMDAT");
inline const QString kListFile = QStringLiteral("CONVERT.TBL");

// The folder `kind` of the card at `card` in any letter case (as written
// when nothing matches).
QString CardKindFolder(const QString &card, const QString &kind);

// The path of `name` in the folder `kind` of the card at `card`, each found in
// any letter case (as written when nothing matches). Empty when `name` is not
// a plain file name of safe characters (letters, digits, "_", "-", "~", "$",
// "!", "#", "&", "." not leading), so that a name from a list record never
// leaves the kind's folder.
QString CardFilePath(const QString &card, const QString &kind, const QString &name);

// A whole list file: false when it is missing, unreadable, not a whole number
// of records or longer than kMaxRecords records.
bool ReadCardList(const QString &card, const QString &kind, QByteArray &list);

// A measurement file's name as its list record gives it (the record's 8
// characters and ".TXT"), held in place: a card lists up to 98,301 of them,
// and the text is made only where a file is opened or shown.
class CardFileName
{
public:
    CardFileName() = default;
    // The 8 characters at `eight` followed by ".TXT".
    static CardFileName FromRecord(const char *eight)
    {
        CardFileName name;
        std::memcpy(name.m_text, eight, 8);
        std::memcpy(name.m_text + 8, ".TXT", 4);
        name.m_size = 12;
        return name;
    }
    QString toString() const { return QString::fromLatin1(m_text, m_size); }
    operator QString() const { return toString(); }
    friend bool operator==(const CardFileName &a, const QString &b);

private:
    char m_text[12] = {};
    quint8 m_size = 0;
};

struct CardMeasurementItem
{
    qint32 DirectionID = 0;
    CardFileName MeasFile;
    double MeasDate = 0;
    float BC = 0;
    float MeasSpeed = 0;
};

// The card's three measurement lists as one FillRouteStructure read them,
// each record placed with its route; shared by the entries of that read.
class CardMeasurementLists;

struct CardRouteEntry
{
    qint16 Status = 0; // 0 good; 2 unreadable record; 3 no "TXTL"
    QString RouteName;
    QString RouteFile;
    QString RouteDatabaseID;
    qint32 TotalRecords = 0;
    qint32 MeasuredRecords = 0;
    bool Unrecoverable = false;

    // The route's items, made from the lists of the read that built the
    // entry the first time one of them is asked for: the spectra of the
    // route, its envelopes and time signals of directions with a spectrum
    // (no time signals at all when one of them lacks its "H" at byte 107).
    // The import writes dates, speeds and BC into the spectrum items; a copy
    // of an entry keeps its own items.
    const QList<CardMeasurementItem> &Spectra() const { return Items().Spectra; }
    QList<CardMeasurementItem> &Spectra() { return Items().Spectra; }
    const QList<CardMeasurementItem> &TimeSignals() const { return Items().TimeSignals; }
    const QList<CardMeasurementItem> &Envelopes() const { return Items().Envelopes; }
    bool HasTimeSignals() const { return !TimeSignals().isEmpty(); }
    bool HasEnvelopes() const { return !Envelopes().isEmpty(); }
    qint32 SpectrumCount() const { return qint32(Spectra().size()); }
    qint32 TimeSignalCount() const { return qint32(TimeSignals().size()); }
    qint32 EnvelopeCount() const { return qint32(Envelopes().size()); }

private:
    friend qint16 FillRouteStructure(const QString &card, QList<CardRouteEntry> &table);
    struct RouteItems
    {
        QList<CardMeasurementItem> Spectra;
        QList<CardMeasurementItem> TimeSignals;
        QList<CardMeasurementItem> Envelopes;
    };
    RouteItems &Items() const;

    std::shared_ptr<CardMeasurementLists> m_lists; // none: the entry has no items
    qint32 m_route = -1;                           // the route's place in m_lists
    mutable std::optional<RouteItems> m_items;
};

// Builds the route table of the card: 0 every route record good, 1 no
// readable route list (`table` untouched), 3 a record lacked "TXTL". Each
// measurement list is read once and its records placed with their route
// (names compared without regard to letter case), which gives each route its
// count of spectra; the items themselves are made only when an entry's are
// asked for. Routes whose route file cannot be read have no items.
qint16 FillRouteStructure(const QString &card, QList<CardRouteEntry> &table);

// True when a spectrum item of `entry` has the direction.
bool FindDirectionInSpectrumList(const CardRouteEntry &entry, qint32 directionId);

// What a route deletion removed.
struct DeleteCounts
{
    qint16 Spectra = 0;
    qint16 Envelopes = 0;
    qint16 TimeSignals = 0;
};

// Removes a route from the card: its record in the route list (matched by
// "L", the name and a NUL, and the route file's 8 characters and "TXTL") and
// its records in the three measurement lists (route name in any letter case,
// up to the first record without a blank; records already deleted are passed
// over) are marked deleted (byte 229 at 0 and 96); the route file and the
// measurement files they name are deleted where they are on the card (a
// missing one is no fault). All four lists are read and checked, and the
// temporary files of the lists to be written are made, before anything
// changes; each list is written whole and takes its name in one step. The
// order leaves a card that a further deletion of the route completes
// wherever the deletion is cut short: per measurement list its files, then
// the list; then the route file; the route list last, so the route stays
// listed until the rest of it is gone. 0 on success, else the code of the
// first fault (2..13, see DeleteRouteErrorText) and, for code 5, its cause
// in `cause`. `progress`, when given, is told the fraction and
// label of each record walked ("Extract Route list", "Extract Spectrum list",
// "Extract Envelope list", and the spectrum label again for the time-signal
// list) and "Restore SD Card. Wait..." before the time-signal list is written.
using DeleteProgress = std::function<void(double fraction, const QString &label)>;
qint16 DeleteRoute(const QString &card, const QString &routeName, const QString &routeFile, DeleteCounts &counts,
                   QString *cause = nullptr, const DeleteProgress &progress = {});
QString DeleteRouteErrorText(qint16 code);

// Removes the temporary files a cut-short list write left beside the card's
// four lists (see DeleteRoute); the card window calls it whenever it reads a
// card. Nothing is said when the card cannot be written.
void RemoveLeftLists(const QString &card);

} // namespace LumexCard
