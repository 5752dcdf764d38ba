/*
 * Builds small card folders in a temporary directory and checks how the card code reads and
 * deletes the routes on them. Record and RouteFile make the raw bytes, which the fixtures write as
 * lists of 128-byte records and as route files. The reading tests use hand-made cards with known
 * answers, then hold FillRouteStructure against a second, plain reader on sixty generated cards.
 * That plain reader restates the reading rules, so a change to the rules belongs in both places.
 * The deletion tests start from one card laid out anew for each test and look at the return code,
 * the files and the list bytes that DeleteRoute leaves.
 */
#include "instruments/lumex/lumexcard.h"

#include "common/atomicfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace LumexCard;

// Lays out one list record: the state at byte 0, the text from byte 1, the eight-character file
// name from byte 96 and the tail from byte 104. The fourth letter of the tail thus lands on byte
// 107, which must be H in a time-signal record. The length has to stay at 128, or every record
// behind this one would shift.
QByteArray Record(char state, const QByteArray &text, const QByteArray &file, const QByteArray &tail = "TXTL")
{
    QByteArray record(128, '\0');
    record[0] = state;
    // The stretch replaced is as long as the text put in, both cut at 95, so the record keeps its
    // size and a long text cannot run into the file name. A text of 100 bytes loses its last five.
    record.replace(1, qMin<qsizetype>(text.size(), 95), text.left(95));
    record.replace(96, file.size(), file);
    record.replace(104, tail.size(), tail);
    return record;
}

// The head of a route file: the database id and the total as big-endian 32-bit numbers.
// RouteFile(3, 12) gives 00 00 00 03 00 00 00 0C.
QByteArray RouteFile(qint32 databaseId, qint32 total)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = char((quint32(databaseId) >> (24 - 8 * i)) & 255);
        bytes[4 + i] = char((quint32(total) >> (24 - 8 * i)) & 255);
    }
    return bytes;
}

class LumexCardFolder : public ::testing::Test
{
protected:
    // A failed ASSERT_TRUE leaves only this helper; the calling test runs on with the failure
    // recorded. Writing to an existing name replaces its whole content, which several tests use to
    // swap a list. An empty folder name means the root of the card.
    void Write(const char *folder, const char *name, const QByteArray &bytes)
    {
        const QString sub = QString::fromLatin1(folder);
        if (!sub.isEmpty())
            QDir(card.path()).mkpath(sub);
        QFile file(QDir(QDir(card.path()).filePath(sub)).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The fixture is constructed anew for each test, so no test sees the files of another; the
    // folder is removed with the fixture.
    QTemporaryDir card;
};

// Six route records give three entries: Pump A and Fan are kept, the deleted Gone is passed over,
// Wrong is kept with status 3 because its tail is not TXTL, and the empty record ends the list
// before Mill. The return value 3 is the code for the faulty record, not the number of entries,
// and the table is filled in spite of it.
TEST_F(LumexCardFolder, RoutesListsAndItemsAreReadOnce)
{
    Write("ROUTELST", "CONVERT.TBL",
          Record('L', "Pump A", "PUMPA001") + Record('l', "Fan", "FAN00001") + Record(char(229), "Gone", "GONE0001")
              + Record('L', "Wrong", "WRONG001", "XXXX") + QByteArray(128, '\0') + Record('L', "Mill", "MILL0001"));
    Write("ROUTELST", "PUMPA001.TXT", RouteFile(3, 12));
    Write("ROUTELST", "fan00001.txt", RouteFile(7, 1)); // copied with a lower-case name
    // Pump A gets directions 45 and 46, since names are compared without regard to letter case.
    // Direction 47 stands behind the empty record and is not reached.
    Write("ROUTEDAT", "CONVERT.TBL",
          Record('R', "Pump A 45", "SP000001") + Record('R', "PUMP A 46", "SP000002")
              + Record('R', "Fan 9", "SP000003") + Record('R', "Fan 10", "SP000004") + QByteArray(128, '\0')
              + Record('R', "Pump A 47", "SP000005"));
    Write("R-ENVDAT", "CONVERT.TBL", Record('G', "Pump A 45", "EN000001") + Record('G', "Pump A 99", "EN000002"));
    // Byte 107 of the Fan 10 record is X, which costs Fan the well-marked signal of direction 9 as
    // well. Pump A is judged by its own record and keeps its signal.
    Write("R-TIMDAT", "CONVERT.TBL",
          Record('H', "Pump A 46", "TS000001", "TXTH") + Record('H', "Fan 9", "TS000002", "TXTH")
              + Record('H', "Fan 10", "TS000003", "TXTX"));

    QList<CardRouteEntry> table;
    EXPECT_EQ(FillRouteStructure(card.path(), table), 3);
    ASSERT_EQ(table.size(), 3);
    const CardRouteEntry &pump = table.at(0);
    EXPECT_EQ(pump.RouteName, QStringLiteral("Pump A"));
    EXPECT_EQ(pump.RouteFile, QStringLiteral("PUMPA001.TXT"));
    EXPECT_EQ(pump.RouteDatabaseID, QStringLiteral("3"));
    EXPECT_EQ(pump.TotalRecords, 12);
    EXPECT_FALSE(pump.Unrecoverable);
    ASSERT_EQ(pump.SpectrumCount(), 2);
    EXPECT_EQ(pump.Spectra().at(1).DirectionID, 46);
    EXPECT_EQ(pump.Spectra().at(1).MeasFile, QStringLiteral("SP000002.TXT"));
    ASSERT_EQ(pump.EnvelopeCount(), 1) << "no envelope of a direction without a spectrum";
    EXPECT_EQ(pump.TimeSignalCount(), 1);

    const CardRouteEntry &fan = table.at(1);
    EXPECT_TRUE(fan.Unrecoverable) << "two spectra, a total of one";
    EXPECT_EQ(fan.MeasuredRecords, 2);
    EXPECT_FALSE(fan.HasTimeSignals()) << "a record without its mark leaves the route without time signals";

    EXPECT_EQ(table.at(2).Status, 3);
    EXPECT_TRUE(table.at(2).Unrecoverable);
}

// The items are made when first asked for, from the lists as the card read
// found them; a copy of an entry keeps items of its own.
TEST_F(LumexCardFolder, ItemsComeFromTheCardAsItWasRead)
{
    Write("ROUTELST", "CONVERT.TBL", Record('L', "Pump A", "PUMPA001"));
    Write("ROUTELST", "PUMPA001.TXT", RouteFile(3, 12));
    Write("ROUTEDAT", "CONVERT.TBL", Record('R', "Pump A 45", "SP000001") + Record('R', "Pump A 46", "SP000002"));
    Write("R-ENVDAT", "CONVERT.TBL", Record('G', "Pump A 46", "EN000001"));
    Write("R-TIMDAT", "CONVERT.TBL", Record('H', "Pump A 45", "TS000001", "TXTH"));
    QList<CardRouteEntry> table;
    ASSERT_EQ(FillRouteStructure(card.path(), table), 0);
    ASSERT_EQ(table.size(), 1);
    // With the folder gone, whatever the entries return below has to come from what was held in
    // memory; going back to the files would find nothing.
    ASSERT_TRUE(QDir(card.path()).removeRecursively());

    // The copy is taken before either entry has been asked for its items, so the date changed in
    // the copy shows whether the two build separate lists.
    CardRouteEntry copy = table.first();
    ASSERT_EQ(copy.SpectrumCount(), 2);
    copy.Spectra()[0].MeasDate = 45000;
    EXPECT_EQ(table.first().Spectra().at(0).MeasDate, 0) << "the table's entry is not the copy's";
    EXPECT_EQ(table.first().Spectra().at(1).MeasFile, QStringLiteral("SP000002.TXT"));
    ASSERT_EQ(table.first().EnvelopeCount(), 1);
    EXPECT_EQ(table.first().Envelopes().first().DirectionID, 46);
    ASSERT_EQ(table.first().TimeSignalCount(), 1);
    EXPECT_EQ(table.first().TimeSignals().first().MeasFile, QStringLiteral("TS000001.TXT"));
    EXPECT_EQ(copy.Spectra().at(0).MeasDate, 45000);
    const CardRouteEntry again = copy;
    EXPECT_EQ(again.Spectra().at(0).MeasDate, 45000) << "a copy takes the items as they are";
}

// The table starts with one blank entry as a witness. A missing list, or one of 200 bytes (one
// record and 72 bytes over), returns 1 and leaves that entry in place. An empty list is a valid
// one without routes: it returns 0 and clears the table.
TEST_F(LumexCardFolder, BadListsLeaveTheTableAlone)
{
    QList<CardRouteEntry> table(1);
    EXPECT_EQ(FillRouteStructure(card.path(), table), 1) << "missing";
    Write("ROUTELST", "CONVERT.TBL", QByteArray(200, 'L'));
    EXPECT_EQ(FillRouteStructure(card.path(), table), 1) << "not whole records";
    EXPECT_EQ(table.size(), 1);
    Write("ROUTELST", "CONVERT.TBL", QByteArray());
    EXPECT_EQ(FillRouteStructure(card.path(), table), 0);
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(LumexCardFolder, NamesFromRecordsStayInTheirFolder)
{
    // Each of these must give an empty path: the names with a slash, those beginning with a dot,
    // the empty one and the one with a blank. The tilde in the next check must still be accepted.
    for (const char *name : {"../x.TXT", "a/b.TXT", "..", "", ".hidden", "A B.TXT"})
        EXPECT_TRUE(CardFilePath(card.path(), kSpectrumFolder, QString::fromLatin1(name)).isEmpty()) << name;
    EXPECT_EQ(CardFilePath(card.path(), kSpectrumFolder, QStringLiteral("SP~00001.TXT")),
              QDir(card.path()).filePath(QStringLiteral("ROUTEDAT/SP~00001.TXT")));

    // A route record naming a file outside its folder is a route that cannot be read.
    Write("ROUTELST", "CONVERT.TBL", Record('L', "Escape", "../../x"));
    Write("", "x.TXT", RouteFile(1, 5));
    QList<CardRouteEntry> table;
    FillRouteStructure(card.path(), table);
    ASSERT_EQ(table.size(), 1);
    EXPECT_TRUE(table.first().Unrecoverable);
    EXPECT_TRUE(table.first().RouteDatabaseID.isEmpty());
}

// The route table as the card's rules describe it, read the plain way: every
// route walks each measurement list itself, every record's text is formed
// anew, nothing is grouped or kept between routes.
struct LumexCardPlainItem
{
    qint32 DirectionID = 0;
    QString MeasFile;
    // Lets EXPECT_EQ compare whole lists, so the order of the items and any duplicates count too.
    bool operator==(const LumexCardPlainItem &) const = default;
};

// The parts of a CardRouteEntry that are compared. The id, the counts and the item lists keep
// these defaults when the route file cannot be opened.
struct LumexCardPlainRoute
{
    qint16 Status = 0;
    QString RouteName, RouteFile, RouteDatabaseID;
    qint32 TotalRecords = 0, MeasuredRecords = 0;
    bool Unrecoverable = false;
    QList<LumexCardPlainItem> Spectra, TimeSignals, Envelopes;
};

// The items of `kind` of the route `name`; `measured`: the directions an item
// must have (none for spectra); `needMark`: time signals, whose every kept
// record must have "H" at byte 107.
QList<LumexCardPlainItem> LumexCardPlainExtract(const QString &card, const QString &kind, const QString &name,
                                                const QList<LumexCardPlainItem> *measured, bool needMark)
{
    QByteArray list;
    // A measurement list that cannot be read only leaves the route without such items, whereas an
    // unreadable route list ends the whole read.
    if (!ReadCardList(card, kind, list))
        return {};
    QList<LumexCardPlainItem> items;
    for (qsizetype at = 0; at < list.size(); at += kRecordBytes) {
        // The NULs are removed before the state byte is cut off, and the order matters: a state of
        // 0 goes with the NULs, so mid(1) takes the first letter of the text instead. "Pump A 45"
        // then becomes "ump A 45" and no longer matches its route. The state is not tested
        // otherwise, so a deleted record still matches by its text.
        const QString text = QString::fromLatin1(list.constData() + at, 96).remove(QChar(u'\0')).mid(1);
        const qsizetype space = text.lastIndexOf(u' ');
        if (space < 0)
            break;
        if (text.left(space).toUpper() != name.toUpper())
            continue;
        LumexCardPlainItem item;
        // toInt gives 0 for what is no number or does not fit: "x9", an empty direction and
        // "12345678901" all become direction 0, while "0045" becomes 45 and "+7" becomes 7.
        item.DirectionID = text.mid(space + 1).toLatin1().trimmed().toInt();
        if (measured != nullptr
            && std::none_of(measured->begin(), measured->end(),
                            [&item](const LumexCardPlainItem &s) { return s.DirectionID == item.DirectionID; }))
            continue;
        // Tested after the direction, so a record without the mark does no harm if its direction
        // has no spectrum. For a record that would be kept, the missing mark throws away the items
        // gathered so far too.
        if (needMark && list.at(at + 107) != 'H')
            return {};
        item.MeasFile = QString::fromLatin1(list.constData() + at + 96, 8) + QStringLiteral(".TXT");
        items.append(item);
    }
    return items;
}

// Reads in two passes, first the route list, then each route's file and measurement lists. Returns
// 1 with the table untouched if the route list cannot be read, 3 if a record without TXTL was met,
// and 0 otherwise.
qint16 LumexCardPlainRead(const QString &card, QList<LumexCardPlainRoute> &table)
{
    QByteArray list;
    if (!ReadCardList(card, kRouteFolder, list))
        return 1;
    qint16 code = 0;
    table.clear();
    for (qsizetype at = 0; at < list.size(); at += kRecordBytes) {
        const quint8 state = quint8(list.at(at));
        if (state != 'L' && state != 'l' && state != kDeleted)
            break;
        LumexCardPlainRoute route;
        route.RouteName = QString::fromLatin1(list.constData() + at + 1, 95).remove(QChar(u'\0'));
        const QString tail = QString::fromLatin1(list.constData() + at + 96, 32);
        // A deleted record is dropped only if its tail is TXTL. With another tail it stays in the
        // table with status 3, whatever its state.
        if (tail.mid(8, 4) == QStringLiteral("TXTL")) {
            if (state == kDeleted)
                continue;
            route.RouteFile = tail.left(8) + QStringLiteral(".TXT");
        } else {
            route.Unrecoverable = true;
            // All 32 bytes from byte 96 on, NULs included, so this is not a usable file name; the
            // second pass goes by the status and does not try to open it.
            route.RouteFile = tail;
            route.Status = code = 3;
        }
        table.append(route);
    }
    for (LumexCardPlainRoute &route : table) {
        // A record with status 3 gets an empty path, as does a name that CardFilePath refuses, and
        // both end in the unrecoverable branch without an attempt to open.
        QFile file(route.Status == 0 ? CardFilePath(card, kRouteFolder, route.RouteFile) : QString());
        if (!file.fileName().isEmpty() && file.open(QIODevice::ReadOnly)) {
            const QByteArray head = file.read(8);
            auto number = [&head](int at) {
                // Each byte passes through quint8 first: char may be signed, and 0xFF would then
                // fill the higher bytes with ones.
                return qint32(quint32(quint8(head.at(at))) << 24 | quint32(quint8(head.at(at + 1))) << 16
                              | quint32(quint8(head.at(at + 2))) << 8 | quint32(quint8(head.at(at + 3))));
            };
            route.Unrecoverable = false;
            // A short file still counts as read. With five bytes the id is known and the total
            // stays 0, so the route is unrecoverable as soon as it has one spectrum, but not if it
            // has none.
            if (head.size() >= 4)
                route.RouteDatabaseID = QString::number(number(0));
            if (head.size() >= 8)
                route.TotalRecords = number(4);
            route.Spectra = LumexCardPlainExtract(card, kSpectrumFolder, route.RouteName, nullptr, false);
            route.MeasuredRecords = qint32(route.Spectra.size());
            route.Unrecoverable = route.MeasuredRecords > route.TotalRecords;
        } else {
            route.Unrecoverable = true;
        }
        // The other two kinds need a direction shared with a spectrum, so without spectra there is
        // nothing to look for.
        if (!route.Spectra.isEmpty()) {
            route.Envelopes = LumexCardPlainExtract(card, kEnvelopeFolder, route.RouteName, &route.Spectra, false);
            route.TimeSignals = LumexCardPlainExtract(card, kTimeSignalFolder, route.RouteName, &route.Spectra, true);
        }
    }
    return code;
}

// Brings the items into the comparable form. Other fields, such as MeasDate, take no part in the
// comparison.
QList<LumexCardPlainItem> LumexCardPlainItems(const QList<CardMeasurementItem> &items)
{
    QList<LumexCardPlainItem> plain;
    for (const CardMeasurementItem &item : items)
        plain.append({item.DirectionID, item.MeasFile.toString()});
    return plain;
}

// A card of random records with every oddity the lists may hold: names in
// other letter cases and with blanks, deleted records (byte 0 and 96 at 229),
// records whose byte 0 is 0, NULs inside a text, directions that are not
// numbers or overflow, records of routes the route list does not hold,
// time-signal records without their mark, lists ended early by an empty
// record, lists of a bad length or missing, route files missing, short, or
// with a total below the spectra found, and route records without "TXTL".
void WriteLumexCardOfSeed(const QString &card, unsigned seed)
{
    // The standard fixes the number sequence of mt19937 but not that of its distribution classes,
    // so the draws below use the plain remainder.
    std::mt19937 random(seed);
    // n must be above zero, as the remainder by zero is undefined; the lists and texts whose sizes
    // are passed here are not empty.
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    auto chance = [&](int percent) { return pick(100) < percent; };
    // Texts of every length up to the whole 95 bytes; the last name has no route.
    const QList<QByteArray> names = {"Pump A", "PUMP A", "pump a", "Fan", "Line 2 Pump", "Mill", "Kiln 7", "Gone",
                                     "Caf\xe9", "CAF\xc9", QByteArray(40, 'k'), "Cooling tower " + QByteArray(58, 'c'),
                                     QByteArray(90, 'W'), "Nowhere"};
    const QList<QByteArray> directions = {"1", "2", "3", "45", "0045", "+7", "x9", "", "123456789", "12345678901", "-4"};
    QDir(card).mkpath(QStringLiteral("ROUTELST"));
    // Makes no folders and passes over a failed open, so a folder has to exist before its first
    // file is written.
    auto write = [&card](const char *relative, const QByteArray &bytes) {
        QFile file(QDir(card).filePath(QString::fromLatin1(relative)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };

    QByteArray routes;
    const int routeCount = 1 + pick(7);
    for (int r = 0; r < routeCount; ++r) {
        QByteArray name = names.at(pick(int(names.size()) - 1));
        if (chance(5))
            name.insert(pick(int(name.size())), '\0');
        // r is at most 6, so the name keeps to the eight bytes between 96 and 104.
        const QByteArray file = "ROUTE00" + QByteArray::number(r);
        char state = chance(15) ? 'l' : 'L';
        if (chance(10))
            state = char(kDeleted);
        routes += Record(state, name, file, chance(8) ? "TXTX" : "TXTL");
        const int shape = pick(10);
        if (shape == 0)
            continue; // no route file
        // A total of 1 comes up in about a third of the files, so that some routes have more
        // spectra than their total allows.
        QByteArray head = RouteFile(pick(4), pick(3) == 0 ? 1 : 40);
        if (shape == 1)
            head.truncate(pick(8)); // a short route file
        // The reader forms the name with .TXT, so a file ending in .txt tries the lookup with
        // another letter case.
        write(("ROUTELST/" + file + (shape == 2 ? ".txt" : ".TXT")).constData(), head);
    }
    // The Mill record behind the empty one must appear in neither table.
    if (chance(10))
        routes += QByteArray(128, '\0') + Record('L', "Mill", "ROUTE009");
    write("ROUTELST/CONVERT.TBL", routes);

    const struct
    {
        const char *folder;
        char letter;
    } kinds[] = {{"ROUTEDAT", 'R'}, {"R-ENVDAT", 'G'}, {"R-TIMDAT", 'H'}};
    for (const auto &kind : kinds) {
        if (chance(5))
            continue; // no list
        QDir(card).mkpath(QString::fromLatin1(kind.folder));
        QByteArray list;
        const int records = pick(60);
        for (int i = 0; i < records; ++i) {
            // About seven in ten records draw from the first four directions alone, so that
            // envelopes and time signals often meet a spectrum. Behind the 90-byte name Record
            // cuts the text at 95 bytes, which leaves 1234 of "123456789".
            QByteArray text = names.at(pick(int(names.size()))) + ' ' + directions.at(chance(70) ? pick(4) : pick(11));
            if (chance(5))
                text.insert(pick(int(text.size())), '\0');
            char state = kind.letter;
            if (chance(10))
                state = char(kDeleted);
            else if (chance(3))
                state = '\0';
            const QByteArray tail = kind.letter == 'H' && !chance(5) ? QByteArray("TXTH") : QByteArray("TXTL");
            QByteArray record = Record(state, text, "F" + QByteArray::number(i).rightJustified(7, '0'), tail);
            // Deletion overwrites this byte too, so the file name in such a record begins with
            // character 229.
            if (quint8(state) == kDeleted)
                record[96] = char(kDeleted);
            list += chance(2) ? QByteArray(128, '\0') : record;
        }
        // Five bytes over make the length no multiple of 128, which spoils the whole list and not
        // just its end.
        if (chance(8))
            list += "short";
        write((QByteArray(kind.folder) + "/CONVERT.TBL").constData(), list);
    }
}

// The seeds are fixed, so a failure can be repeated, and its message names the seed and the route.
TEST_F(LumexCardFolder, GeneratedCardsReadAsEveryRouteWalkingEachListItself)
{
    // What the cards held, so that the comparison is known to have met it.
    bool spectra = false, envelopes = false, timeSignals = false, timeSignalsDropped = false, tooMany = false;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        QTemporaryDir generated;
        WriteLumexCardOfSeed(generated.path(), seed);
        QList<LumexCardPlainRoute> plain;
        QList<CardRouteEntry> table;
        ASSERT_EQ(FillRouteStructure(generated.path(), table), LumexCardPlainRead(generated.path(), plain)) << seed;
        // Stops the test on a difference, since plain.at(i) below relies on equal sizes.
        ASSERT_EQ(table.size(), plain.size()) << seed;
        for (qsizetype i = 0; i < table.size(); ++i) {
            const CardRouteEntry &e = table.at(i);
            const LumexCardPlainRoute &p = plain.at(i);
            const std::string where = "seed " + std::to_string(seed) + ", route " + std::to_string(i);
            EXPECT_EQ(e.Status, p.Status) << where;
            EXPECT_EQ(e.RouteName, p.RouteName) << where;
            EXPECT_EQ(e.RouteFile, p.RouteFile) << where;
            EXPECT_EQ(e.RouteDatabaseID, p.RouteDatabaseID) << where;
            EXPECT_EQ(e.TotalRecords, p.TotalRecords) << where;
            EXPECT_EQ(e.MeasuredRecords, p.MeasuredRecords) << where;
            EXPECT_EQ(e.Unrecoverable, p.Unrecoverable) << where;
            EXPECT_EQ(LumexCardPlainItems(e.Spectra()), p.Spectra) << where;
            EXPECT_EQ(LumexCardPlainItems(e.Envelopes()), p.Envelopes) << where;
            EXPECT_EQ(LumexCardPlainItems(e.TimeSignals()), p.TimeSignals) << where;
            EXPECT_EQ(e.HasEnvelopes(), !p.Envelopes.isEmpty()) << where;
            EXPECT_EQ(e.HasTimeSignals(), !p.TimeSignals.isEmpty()) << where;
            for (const LumexCardPlainItem &s : p.Spectra)
                EXPECT_TRUE(FindDirectionInSpectrumList(e, s.DirectionID)) << where;
            // No direction text gives 999, not even one cut short at 95 bytes.
            EXPECT_FALSE(FindDirectionInSpectrumList(e, 999)) << where;
            spectra = spectra || !p.Spectra.isEmpty();
            envelopes = envelopes || !p.Envelopes.isEmpty();
            timeSignals = timeSignals || !p.TimeSignals.isEmpty();
            timeSignalsDropped = timeSignalsDropped
                || (p.TimeSignals.isEmpty() && !p.Spectra.isEmpty() && !e.Envelopes().isEmpty());
            // Spectra are looked for only once the route file has been opened, so an unrecoverable
            // route that has some is one whose count exceeds its total.
            tooMany = tooMany || (p.Unrecoverable && !p.Spectra.isEmpty());
        }
    }
    EXPECT_TRUE(spectra && envelopes && timeSignals && timeSignalsDropped && tooMany);
}

// A missing file and an empty one both give an empty array; where the difference matters the tests
// ask QFile::exists.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A card with the routes Pump A and Fan; Pump A has three spectra (two files
// on the card), two envelopes and no time signal, and a spectrum record left
// by an earlier deletion of a route of its name.
class LumexCardDeletion : public LumexCardFolder
{
protected:
    void SetUp() override
    {
        Write("ROUTELST", "CONVERT.TBL", Record('L', "Fan", "FAN00001") + Record('L', "Pump A", "PUMPA001"));
        Write("ROUTELST", "PUMPA001.TXT", RouteFile(3, 12));
        Write("ROUTELST", "FAN00001.TXT", RouteFile(3, 12));
        QByteArray old = Record('R', "Pump A 44", "OLD00001");
        old[0] = char(229);
        old[96] = char(229);
        // The tests below rely on these places: the old record at byte 0, Pump A at 128, 256 and
        // 512, Fan at 384. The record at 512 names a file that is not on the card.
        Write("ROUTEDAT", "CONVERT.TBL",
              old + Record('R', "Pump A 45", "SP000001") + Record('R', "PUMP A 46", "SP000002")
                  + Record('R', "Fan 9", "SP000003") + Record('R', "Pump A 47", "SP000004"));
        Write("ROUTEDAT", "SP000001.TXT", "a");
        Write("ROUTEDAT", "SP000002.TXT", "b");
        Write("ROUTEDAT", "SP000003.TXT", "c");
        Write("R-ENVDAT", "CONVERT.TBL", Record('G', "Pump A 45", "EN000001") + Record('G', "Pump A 46", "EN000002"));
        Write("R-ENVDAT", "EN000001.TXT", "d");
        Write("R-ENVDAT", "EN000002.TXT", "e");
        Write("R-TIMDAT", "CONVERT.TBL", Record('H', "Fan 9", "TS000001", "TXTH"));
    }
    QString Path(const char *relative) { return QDir(card.path()).filePath(QString::fromLatin1(relative)); }
};

TEST_F(LumexCardDeletion, OnlyBytesZeroAnd96OfTheRoutesRecordsChange)
{
    const QByteArray spectraBefore = ReadAll(Path("ROUTEDAT/CONVERT.TBL"));
    const QByteArray timeBefore = ReadAll(Path("R-TIMDAT/CONVERT.TBL"));
    DeleteCounts counts;
    ASSERT_EQ(DeleteRoute(card.path(), QStringLiteral("Pump A"), QStringLiteral("PUMPA001.TXT"), counts), 0);
    // Counts the files removed, not the records marked: three records of Pump A are marked, but
    // only two of their files exist.
    EXPECT_EQ(counts.Spectra, 2);
    EXPECT_EQ(counts.Envelopes, 2);
    EXPECT_EQ(counts.TimeSignals, 0);
    EXPECT_FALSE(QFile::exists(Path("ROUTELST/PUMPA001.TXT")));
    EXPECT_TRUE(QFile::exists(Path("ROUTELST/FAN00001.TXT")));
    EXPECT_FALSE(QFile::exists(Path("ROUTEDAT/SP000001.TXT")));
    EXPECT_TRUE(QFile::exists(Path("ROUTEDAT/SP000003.TXT")));

    const QByteArray spectraAfter = ReadAll(Path("ROUTEDAT/CONVERT.TBL"));
    ASSERT_EQ(spectraAfter.size(), spectraBefore.size());
    QList<qsizetype> changed;
    for (qsizetype i = 0; i < spectraAfter.size(); ++i) {
        if (spectraAfter.at(i) != spectraBefore.at(i))
            changed << i;
    }
    // Two places for each record, its start and 96 further on: 128 and 224, 256 and 352, 512 and
    // 608. The record at 0 already held 229 in both, and Fan's at 384 is left alone.
    EXPECT_EQ(changed, (QList<qsizetype>{128, 128 + 96, 256, 256 + 96, 512, 512 + 96}));
    EXPECT_EQ(quint8(spectraAfter.at(128)), 229);
    EXPECT_EQ(ReadAll(Path("R-TIMDAT/CONVERT.TBL")), timeBefore);

    QList<CardRouteEntry> table;
    FillRouteStructure(card.path(), table);
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.first().RouteName, QStringLiteral("Fan"));
}

// In the second case the route and the file both exist, but in different records; one record has
// to hold both.
TEST_F(LumexCardDeletion, FaultsFoundBeforeAnythingChanges)
{
    struct Case
    {
        const char *what;
        const char *route;
        const char *file;
        qint16 code;
    };
    const Case cases[] = {
        {"no record of the route", "Mill", "MILL0001.TXT", 5},
        {"the route file named by another record", "Pump A", "FAN00001.TXT", 5},
    };
    for (const Case &c : cases) {
        DeleteCounts counts;
        QString cause;
        EXPECT_EQ(DeleteRoute(card.path(), QString::fromLatin1(c.route), QString::fromLatin1(c.file), counts, &cause),
                  c.code)
            << c.what;
        EXPECT_FALSE(cause.isEmpty()) << c.what;
    }
    // A spectrum record of the route under another letter: nothing is touched.
    const QByteArray list = ReadAll(Path("ROUTEDAT/CONVERT.TBL"));
    QByteArray wrong = list;
    // This is the last of Pump A's records. A deletion that checked and removed in one go would
    // have lost the first two files before meeting the X.
    wrong[512] = 'X';
    Write("ROUTEDAT", "CONVERT.TBL", wrong);
    const QByteArray routes = ReadAll(Path("ROUTELST/CONVERT.TBL"));
    DeleteCounts counts;
    EXPECT_EQ(DeleteRoute(card.path(), QStringLiteral("Pump A"), QStringLiteral("PUMPA001.TXT"), counts), 8);
    EXPECT_TRUE(QFile::exists(Path("ROUTELST/PUMPA001.TXT")));
    EXPECT_EQ(ReadAll(Path("ROUTELST/CONVERT.TBL")), routes);
    EXPECT_TRUE(QFile::exists(Path("ROUTEDAT/SP000001.TXT")));
    EXPECT_EQ(DeleteRouteErrorText(8), QStringLiteral("Error #8 Card fault - Card is Write protected"));
}

// The fraction is the record's index divided by the number of records in its list, so the third of
// five spectrum records reports 0.4 and no record reports 1.
TEST_F(LumexCardDeletion, EachListWalkedIsReportedRecordByRecord)
{
    struct Step
    {
        double Fraction;
        QString Label;
    };
    QList<Step> steps;
    const DeleteProgress progress = [&steps](double fraction, const QString &label) { steps.append({fraction, label}); };
    // Two route records, five spectrum records, two envelope records, one
    // time-signal record: each reported before it is looked at.
    const QString route = QStringLiteral("Extract Route list"), spectra = QStringLiteral("Extract Spectrum list"),
                  envelopes = QStringLiteral("Extract Envelope list"), restore = QStringLiteral("Restore SD Card. Wait...");
    const QList<std::pair<double, QString>> expected = {
        {0.0, route},    {0.5, route},     {0.0, spectra},   {0.2, spectra}, {0.4, spectra},
        {0.6, spectra},  {0.8, spectra},   {0.0, envelopes}, {0.5, envelopes},
        {0.0, spectra}, // the time-signal list, under the spectrum label
        {0.0, restore}, // before the time-signal list is written
    };
    DeleteCounts counts;
    ASSERT_EQ(DeleteRoute(card.path(), QStringLiteral("Pump A"), QStringLiteral("PUMPA001.TXT"), counts, nullptr, progress),
              0);
    ASSERT_EQ(steps.size(), expected.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        EXPECT_DOUBLE_EQ(steps.at(i).Fraction, expected.at(i).first) << i;
        EXPECT_EQ(steps.at(i).Label, expected.at(i).second) << i;
    }

    // A fault in the spectrum list ends the walks there; nothing is restored.
    steps.clear();
    Write("ROUTELST", "CONVERT.TBL", Record('L', "Fan", "FAN00001"));
    // A hundred bytes are less than one record, so the envelope list is refused with code 10,
    // after the spectrum list has been walked.
    Write("R-ENVDAT", "CONVERT.TBL", QByteArray(100, 'G'));
    EXPECT_EQ(DeleteRoute(card.path(), QStringLiteral("Fan"), QStringLiteral("FAN00001.TXT"), counts, nullptr, progress),
              10);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first().Label, route);
    EXPECT_EQ(steps.last().Label, spectra);
    for (const Step &step : steps) {
        EXPECT_NE(step.Label, restore);
        EXPECT_NE(step.Label, envelopes) << "a list of a bad length is not walked";
    }
}

// A folder that takes no new file (a write-protected card, as the superuser
// cannot make one): found before anything changes, whichever list it holds.
TEST_F(LumexCardDeletion, AFolderThatTakesNoListChangesNothing)
{
    auto snapshot = [this] {
        QStringList files;
        // Hidden files are included so that a temporary file left behind shows as a difference.
        // The iterator promises no order, hence the sort before comparing.
        QDirIterator it(card.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << path + u'=' + QString::fromLatin1(ReadAll(path).toHex());
        }
        files.sort();
        return files;
    };
    const QStringList before = snapshot();
    struct Case
    {
        int refused; // the n-th list's temporary file: route, spectrum, envelope list
        qint16 code;
    };
    // The three cases share one card, so each depends on the one before having left it unchanged.
    for (const Case c : {Case{1, 5}, Case{2, 8}, Case{3, 11}}) {
        SCOPED_TRACE(c.refused);
        int created = 0;
        // Returning false refuses the step. The count rises only when a CONVERT.TBL is created,
        // because && does not reach ++created at other stages. With refused at 2 the route list
        // passes and the spectrum list fails.
        SetFileBuildCheckpoint([&created, c](const QString &stage) {
            return !(stage == QStringLiteral("CONVERT.TBL: created") && ++created == c.refused);
        });
        DeleteCounts counts;
        QString cause;
        EXPECT_EQ(DeleteRoute(card.path(), QStringLiteral("Pump A"), QStringLiteral("PUMPA001.TXT"), counts, &cause),
                  c.code);
        // The callback holds a reference to created, which ends with this turn of the loop, so it
        // has to be taken out here. The check above is an EXPECT for that reason too: an ASSERT
        // would return and leave the callback set.
        SetFileBuildCheckpoint({});
        if (c.code == 5)
            EXPECT_TRUE(cause.contains(QStringLiteral("PUMPA001.TXT"))) << cause.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(LumexCardDeletion, AReadOnlyCopyStaysAsItWas)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    const QByteArray routes = ReadAll(Path("ROUTELST/CONVERT.TBL"));
    // Without write permission no file in the folder can be created or removed. Execute permission
    // stays, as the files could not be reached without it.
    QFile::setPermissions(Path("ROUTELST"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    DeleteCounts counts;
    QString cause;
    EXPECT_EQ(DeleteRoute(card.path(), QStringLiteral("Pump A"), QStringLiteral("PUMPA001.TXT"), counts, &cause), 5);
    // Given back before the remaining checks, so that the temporary folder can be cleared away
    // whatever they find.
    QFile::setPermissions(Path("ROUTELST"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(cause.contains(QStringLiteral("PUMPA001.TXT")));
    EXPECT_TRUE(QFile::exists(Path("ROUTELST/PUMPA001.TXT")));
    EXPECT_EQ(ReadAll(Path("ROUTELST/CONVERT.TBL")), routes);
    EXPECT_TRUE(QFile::exists(Path("ROUTEDAT/SP000001.TXT")));
}

} // namespace
