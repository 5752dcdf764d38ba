// User marks changed in place inside the store's transaction, and the instrument
// and filter texts of a spectrum.

#include "measurement_fixture.h"

#include "database/measurementannotations.h"
#include "database/measurementinstrument.h"
#include "database/measurementwriters.h"

namespace {

// Gives the tests a stored spectrum to mark and a way to read its mark list straight from the
// table, without the functions under test.
class MeasurementAnnotations : public MeasurementDb
{
protected:
    // Takes the highest DataID as the row just saved, which holds because nothing else writes to
    // the table meanwhile.
    qint32 AddSpectrum()
    {
        MeasurementRecord r = Spectrum(45000.5, std::vector<float>(16, 0.5f));
        EXPECT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
        return db.SelectValue(QStringLiteral("SELECT max(DataID) FROM Data"))->toInt();
    }
    // A table name cannot be bound as an SQL parameter, so it is put into the text, while the id
    // is bound. The row must exist, because value() is taken without a check.
    QString Stored(const QString &table, qint32 id)
    {
        return StoredText(
            db.SelectValue(QStringLiteral("SELECT LabelDetails FROM %1 WHERE DataID = ?").arg(table), {id}).value());
    }
};

// Returns a change and not a finished list: ChangeLabelDetails calls it with the text stored at
// that moment. The line is captured by value, so the change stays valid after the argument is
// gone.
LabelDetailsChange Append(const QString &line)
{
    return [line](const QString &stored) { return stored + line; };
}

} // namespace

TEST_F(MeasurementAnnotations, AChangeIsAppliedToTheListAsStoredNow)
{
    const qint32 id = AddSpectrum();
    QString seen;
    // seen receives the whole list after the change, not just the added line, so a window can show
    // what is really stored.
    ASSERT_TRUE(IsWritten(ChangeLabelDetails(db, MarkTable::Data, id, Append(QStringLiteral("A\r\n")), &seen)));
    EXPECT_EQ(seen, QStringLiteral("A\r\n"));
    // A second window that still shows the empty list adds its own mark: both stay.
    ASSERT_TRUE(IsWritten(ChangeLabelDetails(db, MarkTable::Data, id, Append(QStringLiteral("B\r\n")), &seen)));
    EXPECT_EQ(seen, QStringLiteral("A\r\nB\r\n"));
    EXPECT_EQ(Stored(QStringLiteral("Data"), id), seen);

    // The envelope and time-signal rows keep lists of their own.
    MeasurementRecord env = Spectrum(45000.5, std::vector<float>(16, 0.1f));
    env.UnitCode = 5;
    ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, env)));
    const qint32 envId = db.SelectValue(QStringLiteral("SELECT max(DataID) FROM EnvelopeData"))->toInt();
    // The id alone does not name a row, since each table numbers its own; MarkTable decides which
    // list is changed. The last check shows that the spectrum's marks did not move.
    ASSERT_TRUE(IsWritten(ChangeLabelDetails(db, MarkTable::EnvelopeData, envId, Append(QStringLiteral("E\r\n")))));
    EXPECT_EQ(Stored(QStringLiteral("EnvelopeData"), envId), QStringLiteral("E\r\n"));
    EXPECT_EQ(Stored(QStringLiteral("Data"), id), QStringLiteral("A\r\nB\r\n"));
}

TEST_F(MeasurementAnnotations, AFailedChangeStoresNothingAndSaysWhy)
{
    const qint32 id = AddSpectrum();
    ASSERT_TRUE(IsWritten(SaveDataLabelDetails(db, id, QStringLiteral("old\r\n"))));
    // Filled beforehand so that a refused change can be seen to leave the caller's text alone.
    QString seen = QStringLiteral("untouched");

    // A row deleted meanwhile.
    EXPECT_TRUE(IsRefused(ChangeLabelDetails(db, MarkTable::TimeSignalData, 999, Append(QStringLiteral("x")), &seen)));
    EXPECT_EQ(seen, QStringLiteral("untouched"));

    // Over the 255 characters of the Oracle column.
    db.SetServerKind(ServerKind::Oracle);
    // The stored "old\r\n" has 5 characters, so the new list would have 5 + 260 = 265. The limit
    // applies to the whole list and not to the added part: the next change brings it to 5 + 7 = 12
    // and is accepted.
    const WriteOutcome longList = ChangeLabelDetails(db, MarkTable::Data, id, Append(QString(260, QLatin1Char('m'))));
    EXPECT_TRUE(IsRefused(longList));
    EXPECT_TRUE(longList.Reason.contains(QString::number(id)));
    EXPECT_TRUE(IsWritten(ChangeLabelDetails(db, MarkTable::Data, id, Append(QStringLiteral("short\r\n")))));
    // Only the kind that the connection reports was changed; the data stayed in the SQLite file
    // throughout. It is set back before the list is read.
    db.SetServerKind(ServerKind::AccessFile);
    EXPECT_EQ(Stored(QStringLiteral("Data"), id), QStringLiteral("old\r\nshort\r\n"));

    // A database opened read-only.
    DbConnection readOnly;
    // A second connection to the same file, so db stays writable and can show afterwards that
    // nothing was stored.
    ASSERT_TRUE(readOnly.OpenSqlite(path, DbOpenMode::ReadOnly));
    const WriteOutcome locked = ChangeLabelDetails(readOnly, MarkTable::Data, id, Append(QStringLiteral("lost")));
    EXPECT_FALSE(locked.IsWritten());
    EXPECT_FALSE(locked.Reason.isEmpty());
    EXPECT_EQ(Stored(QStringLiteral("Data"), id), QStringLiteral("old\r\nshort\r\n"));
}

TEST_F(MeasurementAnnotations, FilterAndInstrumentTextsFromTheirCodes)
{
    struct Case
    {
        QVariant instrument, high, low;
        const char *filter;
        const char *name;
    };
    // A high-pass code of 0 reads "(none)" beside a low-pass code, but with all three codes 0, or
    // all three NULL, the whole text becomes "(Not available)". The fourth row shows that an
    // instrument code without a name does not stop the filter text.
    const Case cases[] = {
        {1, 2, 6, "Filter: HP = 10 Hz LP = 1000 Hz", "Brisel"},
        {5, 0, 13, "Filter: HP = (none) LP = 6000 Hz", "TREMO K8"},
        {6, 3, 14, "Filter: HP = 20 Hz LP = 6400 Hz", "TREMO K9"},
        {2, 1, 15, "Filter: HP = 5 Hz LP = (none)", "(unknown)"},
        {0, 0, 0, "Filter:(Not available)", "(unknown)"},
        {QVariant(), QVariant(), QVariant(), "Filter:(Not available)", "(unknown)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        const qint32 id = AddSpectrum();
        ASSERT_TRUE(db.Update(QStringLiteral("Data"),
                              {{QStringLiteral("InstrumentType"), c.instrument},
                               {QStringLiteral("HPFilter"), c.high},
                               {QStringLiteral("LPFilter"), c.low}},
                              QStringLiteral("DataID = ?"), {id}));
        // serial starts with a text of its own to show that it is left alone when there is no such
        // column.
        QString filter, serial = QStringLiteral("kept"), name;
        ASSERT_TRUE(InstrumentInfoText(db, id, filter, serial, name));
        EXPECT_EQ(filter, QLatin1String(c.filter));
        EXPECT_EQ(name, QLatin1String(c.name));
        EXPECT_EQ(serial, QStringLiteral("kept")); // the table has no serial-number column
        // The shorter function must give the same filter text as the full one for every case.
        QString alone;
        ASSERT_TRUE(InstrumentFilterText(db, id, alone));
        EXPECT_EQ(alone, QLatin1String(c.filter));
    }

    // A serial-number column added to the table is read from then on, though
    // the table was read without it before.
    const qint32 withSerial = AddSpectrum();
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE Data ADD COLUMN SerialNumber TEXT")));
    // The blanks around the number are stored on purpose: the text comes back trimmed.
    ASSERT_TRUE(db.Update(QStringLiteral("Data"), {{QStringLiteral("SerialNumber"), QStringLiteral(" K9-0042 ")}},
                          QStringLiteral("DataID = ?"), {withSerial}));
    {
        QString filter, serial, name;
        ASSERT_TRUE(InstrumentInfoText(db, withSerial, filter, serial, name));
        EXPECT_EQ(serial, QStringLiteral("K9-0042"));
    }

    // No row, or a query that fails: not found, nothing changed.
    QString filter = QStringLiteral("f"), serial = QStringLiteral("s"), name = QStringLiteral("n");
    EXPECT_FALSE(InstrumentInfoText(db, 999, filter, serial, name));
    EXPECT_FALSE(InstrumentFilterText(db, 999, filter));
    // Closing the connection makes the queries themselves fail, where 999 only found no row. Both
    // must report false.
    db.Close();
    EXPECT_FALSE(InstrumentInfoText(db, 1, filter, serial, name));
    EXPECT_FALSE(InstrumentFilterText(db, 1, filter));
    EXPECT_EQ(filter + serial + name, QStringLiteral("fsn"));
}
