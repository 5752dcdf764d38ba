/*
 * Creates export files in a scratch folder and examines them through a plain Qt SQLite connection,
 * apart from the code that made them. The tests cover the mode and schema of a new file, the
 * defaults and limits its table applies to inserted rows, and the refusal of a taken or unusable
 * path. Queries are declared after the Open they run on, so they are destroyed before the
 * connection is removed.
 */
#include "database/exportdatabase.h"
#include "filemode.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Opens the file for the duration of a test step.
class Open
{
public:
    // The connection name is fixed, so one Open may exist at a time: adding a second under the
    // same name would replace the first. A failed open shows in db().isOpen().
    explicit Open(const QString &path)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exporttest"));
        m_db.setDatabaseName(path);
        m_db.open();
    }
    ~Open()
    {
        m_db.close();
        // removeDatabase expects that no QSqlDatabase still refers to the connection, so the
        // member is swapped for an empty handle first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("exporttest"));
    }
    QSqlDatabase &db() { return m_db; }

private:
    QSqlDatabase m_db;
};

} // namespace

TEST(ExportDatabase, NewFileHoldsTheEmptyDataTable)
{
    const QString path = TestScratchFolder(QStringLiteral("export")) + QStringLiteral("/new.tr3");
    QString error;
    {
        // A file of the user's: the mode a new file gets, not a private one.
        ScopedUmask mask(027);
        ASSERT_TRUE(CreateExportDatabase(path, &error)) << error.toStdString();
    }
    // The usual creation mode 0666 without the bits of umask 027 leaves 0640; a private temporary
    // file would show 0600.
    EXPECT_EQ(FileModeBits(path), mode_t(0640));
    // Hidden files are listed too, so a working file left beside the new one would show up here.
    EXPECT_EQ(QDir(TestScratchFolder(QStringLiteral("export"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("new.tr3")});

    Open file(path);
    ASSERT_TRUE(file.db().isOpen());
    // sqlite_sequence is the engine's own record of the counter.
    QStringList tables = file.db().tables();
    tables.removeIf([](const QString &t) { return t.startsWith(QStringLiteral("sqlite_")); });
    EXPECT_EQ(tables, QStringList{QStringLiteral("Data")});
    QStringList columns;
    QSqlQuery info(QStringLiteral("PRAGMA table_info(Data)"), file.db());
    // Field 1 of a table_info row is the column's name.
    while (info.next())
        columns << info.value(1).toString();
    EXPECT_EQ(columns.size(), 33);
    EXPECT_EQ(columns, ExportDatabaseColumns());
    EXPECT_EQ(columns.first(), QStringLiteral("RecordID"));
    EXPECT_EQ(columns.last(), QStringLiteral("Destination"));
    QSqlQuery count(QStringLiteral("SELECT COUNT(*) FROM Data"), file.db());
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 0);
}

TEST(ExportDatabase, RowsGetTheDefaults)
{
    const QString path = TestScratchFolder(QStringLiteral("export")) + QStringLiteral("/defaults.tr3");
    ASSERT_TRUE(CreateExportDatabase(path));
    Open file(path);
    QSqlQuery insert(file.db());
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO Data (MeasDate, Destination) VALUES (?, ?)")));
    for (const QString &destination : {QStringLiteral("P\\M\\S\\D"), QString(QLatin1String(""))}) {
        // Binding is by position, and exec starts the count again, so the prepared insert serves
        // both rows.
        insert.addBindValue(45000.25);
        insert.addBindValue(destination);
        ASSERT_TRUE(insert.exec());
    }
    QSqlQuery rows(QStringLiteral("SELECT * FROM Data ORDER BY RecordID"), file.db());
    ASSERT_TRUE(rows.next());
    const QSqlRecord r = rows.record();
    EXPECT_EQ(r.value(QStringLiteral("RecordID")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("Unit")).toString(), QStringLiteral("Spectrum"));
    EXPECT_EQ(r.value(QStringLiteral("UnitCode")).toInt(), 2);
    EXPECT_TRUE(r.value(QStringLiteral("TransDate")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("Specdata")).isNull());
    for (const char *zero : {"Sensitivity", "BC", "UnitType", "AlarmStatus", "Band1Val", "Band6Val", "MeasSpeed",
                             "AverageCode", "BandWidth", "NoLines", "TotalPeakA", "BaseLine", "FlagLogic", "FlagByte",
                             "TreeOrder"}) {
        EXPECT_FALSE(r.value(QString::fromLatin1(zero)).isNull()) << zero;
        EXPECT_EQ(r.value(QString::fromLatin1(zero)).toDouble(), 0.0) << zero;
    }
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(QStringLiteral("RecordID")).toInt(), 2);
    // toString turns Null into an empty text, so Null has to be ruled out separately.
    EXPECT_FALSE(rows.value(QStringLiteral("Destination")).isNull());
    EXPECT_EQ(rows.value(QStringLiteral("Destination")).toString(), QString());

    // Text compares without regard to case; a unit text over 20 characters is refused.
    QSqlQuery find(file.db());
    ASSERT_TRUE(find.prepare(QStringLiteral("SELECT COUNT(*) FROM Data WHERE Unit = ?")));
    find.addBindValue(QStringLiteral("SPECTRUM"));
    ASSERT_TRUE(find.exec() && find.next());
    // Both rows took the default "Spectrum", so the upper-case search must find 2.
    EXPECT_EQ(find.value(0).toInt(), 2);
    QSqlQuery tooLong(file.db());
    ASSERT_TRUE(tooLong.prepare(QStringLiteral("INSERT INTO Data (Unit) VALUES (?)")));
    // 21 characters is one over the limit. The statement prepares normally, and the refusal comes
    // when it runs.
    tooLong.addBindValue(QString(21, QLatin1Char('x')));
    EXPECT_FALSE(tooLong.exec());
}

TEST(ExportDatabase, AnExistingFileIsNeverTouched)
{
    const QString folder = TestScratchFolder(QStringLiteral("export"));
    const QString path = folder + QStringLiteral("/old.tr3");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("existing data");
    old.close();

    QString error;
    EXPECT_FALSE(CreateExportDatabase(path, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("existing data"));

    EXPECT_FALSE(CreateExportDatabase(folder + QStringLiteral("/missing/new.tr3"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(CreateExportDatabase(QString(), &error));
    // After three refusals the folder still holds just the old file: no half-made database stays
    // behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.tr3")});
}
