// Appending lines to a machine's day note that holds a picture of about
// 300 kB, beside plain SQLite reading and updating the same bytes on the same
// file in the same run. Prints both times and their ratio; asserts nothing
// about time.

#include "bench/benchdatabase.h"
#include "common/rtf.h"
#include "database/machinenotes.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kAppends = 500;
constexpr qint32 kMachine = 1;
constexpr double kDay = 46000;

// A photograph-like picture: noise compresses badly, so a 300 kB PNG needs
// only a modest size.
QImage Picture()
{
    QImage image(320, 240, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + random.bounded(64)) & 255, (y + random.bounded(64)) & 255, random.bounded(256)));
    return image;
}

QByteArray NoteWithPicture()
{
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")), Picture());
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Bearing inspection, drive end."));
    cursor.insertBlock();
    QTextImageFormat image;
    image.setName(QStringLiteral("picture"));
    cursor.insertImage(image);
    return WriteRtf(document);
}

double Seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.ov3"));
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db)
        || !FillBenchDatabase(db, BenchDemoOptions(1, 1, 1, 100, false)) || !FinishBenchDatabase(db, path)
        || !db.OpenSqlite(path)) {
        std::fprintf(stderr, "The benchmark database could not be prepared.\n");
        return 1;
    }
    double day = kDay;
    const QByteArray note = NoteWithPicture();
    if (!SaveDayNote(db, kMachine, day, note).IsWritten()) {
        std::fprintf(stderr, "The day note could not be stored.\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kAppends; ++i) {
        QString line = QStringLiteral("Reading %1: 4.2 mm/s, bearing noise rising.").arg(i);
        if (!AppendMachineNote(db, kMachine, kDay, line).IsWritten()) {
            std::fprintf(stderr, "Append %d failed.\n", i);
            return 1;
        }
    }
    const double appends = Seconds(timer);
    double stored = 0;
    const QByteArray after = ReadMachineNotes(db, kMachine, stored).ValueOr(QByteArray());
    db.Close();

    // The plain work: read the note's bytes and write them back with a line's
    // bytes added before the closing brace, each in its own transaction, as
    // often. (Writing back unchanged bytes would cost SQLite no page writes.)
    sqlite3 *plain = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &plain);
    sqlite3_stmt *select = nullptr;
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(plain, "SELECT rowid, Notes FROM NotePad WHERE MachineID = ? AND NoteDate = ?", -1, &select, nullptr);
    sqlite3_prepare_v2(plain, "UPDATE NotePad SET Notes = ? WHERE rowid = ?", -1, &update, nullptr);
    timer.restart();
    for (int i = 0; i < kAppends; ++i) {
        sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int(select, 1, kMachine);
        sqlite3_bind_double(select, 2, kDay);
        sqlite3_step(select);
        const qint64 rowId = sqlite3_column_int64(select, 0);
        QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(select, 1)), sqlite3_column_bytes(select, 1));
        sqlite3_reset(select);
        bytes.insert(bytes.lastIndexOf('}'), QByteArrayLiteral("\\par Reading: 4.2 mm/s, bearing noise rising."));
        sqlite3_bind_blob(update, 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, rowId);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double baseline = Seconds(timer);
    sqlite3_finalize(select);
    sqlite3_finalize(update);
    sqlite3_close(plain);

    std::printf("%d appends to a day note of %lld kB (%lld kB after): %.3f s; plain read and update of the same "
                "bytes %.3f s; ratio %.2f (aim: at most 5)\n",
                kAppends, static_cast<long long>(note.size() / 1024), static_cast<long long>(after.size() / 1024),
                appends, baseline, baseline > 0 ? appends / baseline : 0.0);
    return 0;
}
