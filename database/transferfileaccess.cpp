#include "database/transferfile.h"

#include <QFile>

// Access (Jet) transfer files made by other installations are read through
// mdbtools' libmdb. The reader is built in when the glib headers libmdb needs
// are on the include path (pkg-config libmdb); otherwise such files get a
// clear "cannot be read" answer.
#if __has_include(<glib.h>) && __has_include(<mdbtools.h>)
#define ORVANTA_HAVE_LIBMDB 1
#include <mdbtools.h>
#endif

#include <cstring>
#include <memory>

#ifdef ORVANTA_HAVE_LIBMDB
namespace {

// A fixed-size value straight from the row's bytes: libmdb's text forms of
// dates and floats lose digits.
QVariant RawValue(MdbHandle *mdb, MdbColumn *col)
{
    const int start = col->cur_value_start;
    const int len = col->cur_value_len;
    if (len <= 0 || start < 0 || start + len > static_cast<int>(sizeof mdb->pg_buf))
        return QVariant();
    const unsigned char *p = mdb->pg_buf + start;
    auto le = [p](int n) {
        quint64 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    };
    switch (col->col_type) {
    case MDB_BYTE:
        return len >= 1 ? QVariant(int(p[0])) : QVariant();
    case MDB_INT:
        return len >= 2 ? QVariant(int(qint16(le(2)))) : QVariant();
    case MDB_LONGINT:
        return len >= 4 ? QVariant(int(qint32(le(4)))) : QVariant();
    case MDB_FLOAT: {
        if (len < 4)
            return QVariant();
        const quint32 bits = quint32(le(4));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return double(f);
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        if (len < 8)
            return QVariant();
        const quint64 bits = le(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    default:
        return QVariant();
    }
}

} // namespace
#endif

bool ReadAccessTable(const QString &path, const QString &table, DbRows &rows, QString &error)
{
#ifdef ORVANTA_HAVE_LIBMDB
    const QByteArray file = QFile::encodeName(path);
    MdbHandle *mdb = mdb_open(file.constData(), MDB_NOFLAGS);
    if (!mdb) {
        error = QStringLiteral("The Access file cannot be opened or is damaged.");
        return false;
    }
    std::unique_ptr<MdbHandle, void (*)(MdbHandle *)> closeMdb(mdb, mdb_close);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        error = QStringLiteral("The Access file's catalogue cannot be read.");
        return false;
    }
    QByteArray name = table.toUtf8();
    MdbTableDef *def = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE);
    if (!def) {
        error = QStringLiteral("The Access file has no table %1.").arg(table);
        return false;
    }
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef *)> freeDef(def, mdb_free_tabledef);
    mdb_read_columns(def);
    mdb_rewind_table(def);
    const unsigned int count = def->num_cols;
    std::vector<std::vector<char>> bound(count, std::vector<char>(MDB_BIND_SIZE + 1, 0));
    std::vector<int> lengths(count, 0);
    rows = DbRows();
    for (unsigned int i = 0; i < count; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
        rows.columns << QString::fromUtf8(col->name);
        mdb_bind_column(def, static_cast<int>(i + 1), bound[i].data(), &lengths[i]);
    }
    while (mdb_fetch_row(def)) {
        QVector<QVariant> row(static_cast<int>(count));
        for (unsigned int i = 0; i < count; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
            if (col->cur_value_len <= 0) {
                row[static_cast<int>(i)] = QVariant();
                continue;
            }
            if (col->col_type == MDB_OLE) {
                if (col->cur_value_len >= MDB_MEMO_OVERHEAD && col->cur_value_start >= 0
                    && col->cur_value_start + MDB_MEMO_OVERHEAD <= static_cast<int>(sizeof mdb->pg_buf)) {
                    std::memcpy(col->bind_ptr, mdb->pg_buf + col->cur_value_start, MDB_MEMO_OVERHEAD);
                    size_t size = 0;
                    void *data = mdb_ole_read_full(mdb, col, &size);
                    if (data) {
                        row[static_cast<int>(i)] = QByteArray(static_cast<const char *>(data), static_cast<qsizetype>(size));
                        g_free(data);
                    }
                }
                continue;
            }
            const QVariant raw = RawValue(mdb, col);
            if (raw.isValid())
                row[static_cast<int>(i)] = raw;
            else
                row[static_cast<int>(i)] = QString::fromUtf8(bound[i].data(), std::max(0, std::min(lengths[i], MDB_BIND_SIZE)));
        }
        rows.rows << row;
    }
    return true;
#else
    Q_UNUSED(path);
    Q_UNUSED(table);
    rows = DbRows();
    error = QStringLiteral("Access transfer files cannot be read by this build (mdbtools' libmdb is not built in).");
    return false;
#endif
}
