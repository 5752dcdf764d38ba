// orvanta-mdbreader: reads one table of an Access (Jet) file made by another
// installation and writes it to a new SQLite file, for the program to read.
// It runs as a process of its own because libmdb can loop without end or
// crash on a damaged file: the program kills it past its time and memory
// limits and refuses the file, and stays usable.
//
//   orvanta-mdbreader <access file> <table> <output sqlite file>
//
// The output holds table "columns" (idx, name: the table's columns in their
// order) and table "rows" (c0, c1 ...: one row per row, in stored order).
// Numbers keep their type (whole numbers as integers, Single and Double as
// reals, dates as day serials), text is UTF-8, long binary whole as blobs, a
// Yes/No column -1 or 0. Exit status 0 when the table was written whole; 2
// wrong arguments, 3 the file cannot be opened, 4 no such table, 5 the output
// cannot be written. libmdb's own messages go to standard output and error.

// The C++ headers and glib first: mdbtools.h includes glib inside its own
// extern "C" block.
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

namespace {

enum Exit { Ok = 0, Usage = 2, CannotOpen = 3, NoTable = 4, CannotWrite = 5 };

// A fixed-size value straight from the row's bytes: libmdb's text forms of
// dates and floats lose digits.
bool BindRaw(sqlite3_stmt *statement, int index, MdbHandle *mdb, MdbColumn *col)
{
    const int start = col->cur_value_start;
    const int len = col->cur_value_len;
    if (len <= 0 || start < 0 || start + len > static_cast<int>(sizeof mdb->pg_buf))
        return false;
    const unsigned char *p = mdb->pg_buf + start;
    auto le = [p](int n) {
        unsigned long long v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    };
    switch (col->col_type) {
    case MDB_BYTE:
        return sqlite3_bind_int(statement, index, p[0]) == SQLITE_OK;
    case MDB_INT:
        return len >= 2 && sqlite3_bind_int(statement, index, static_cast<short>(le(2))) == SQLITE_OK;
    case MDB_LONGINT:
        return len >= 4 && sqlite3_bind_int(statement, index, static_cast<int>(le(4))) == SQLITE_OK;
    case MDB_FLOAT: {
        if (len < 4)
            return false;
        const auto bits = static_cast<unsigned int>(le(4));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return sqlite3_bind_double(statement, index, f) == SQLITE_OK;
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        if (len < 8)
            return false;
        const unsigned long long bits = le(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return sqlite3_bind_double(statement, index, d) == SQLITE_OK;
    }
    default:
        return false;
    }
}

bool Run(sqlite3 *out, const char *sql)
{
    return sqlite3_exec(out, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return Usage;
    MdbHandle *mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (mdb == nullptr)
        return CannotOpen;
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        return CannotOpen;
    MdbTableDef *def = mdb_read_table_by_name(mdb, argv[2], MDB_TABLE);
    if (def == nullptr)
        return NoTable;
    mdb_read_columns(def);
    mdb_rewind_table(def);
    const unsigned int count = def->num_cols;

    sqlite3 *out = nullptr;
    if (sqlite3_open_v2(argv[3], &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return CannotWrite;
    std::string create = "CREATE TABLE rows (";
    std::string insert = "INSERT INTO rows VALUES (";
    for (unsigned int i = 0; i < count; ++i) {
        create += (i ? ", c" : "c") + std::to_string(i);
        insert += i ? ", ?" : "?";
    }
    create += count ? ")" : "dummy)";
    insert += ")";
    if (!Run(out, "PRAGMA journal_mode = OFF") || !Run(out, "PRAGMA synchronous = OFF") || !Run(out, "BEGIN")
        || !Run(out, "CREATE TABLE columns (idx INTEGER, name TEXT)") || !Run(out, create.c_str()))
        return CannotWrite;

    std::vector<std::vector<char>> bound(count, std::vector<char>(MDB_BIND_SIZE + 1, 0));
    std::vector<int> lengths(count, 0);
    sqlite3_stmt *names = nullptr;
    if (sqlite3_prepare_v2(out, "INSERT INTO columns VALUES (?, ?)", -1, &names, nullptr) != SQLITE_OK)
        return CannotWrite;
    for (unsigned int i = 0; i < count; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
        mdb_bind_column(def, static_cast<int>(i + 1), bound[i].data(), &lengths[i]);
        sqlite3_bind_int(names, 1, static_cast<int>(i));
        sqlite3_bind_text(names, 2, col->name, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(names) != SQLITE_DONE)
            return CannotWrite;
        sqlite3_reset(names);
    }
    sqlite3_finalize(names);

    sqlite3_stmt *row = nullptr;
    if (count > 0 && sqlite3_prepare_v2(out, insert.c_str(), -1, &row, nullptr) != SQLITE_OK)
        return CannotWrite;
    while (count > 0 && mdb_fetch_row(def)) {
        sqlite3_clear_bindings(row);
        for (unsigned int i = 0; i < count; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
            const int index = static_cast<int>(i + 1);
            if (col->col_type == MDB_BOOL) {
                // A Yes/No value lives in the row's null mask, not in its
                // bytes; libmdb hands it over as the bound text "1" or "0".
                sqlite3_bind_int(row, index, bound[i][0] == '1' ? -1 : 0);
                continue;
            }
            if (col->cur_value_len <= 0)
                continue; // null
            if (col->col_type == MDB_OLE) {
                if (col->cur_value_len >= MDB_MEMO_OVERHEAD && col->cur_value_start >= 0
                    && col->cur_value_start + MDB_MEMO_OVERHEAD <= static_cast<int>(sizeof mdb->pg_buf)) {
                    std::memcpy(col->bind_ptr, mdb->pg_buf + col->cur_value_start, MDB_MEMO_OVERHEAD);
                    size_t size = 0;
                    void *data = mdb_ole_read_full(mdb, col, &size);
                    if (data != nullptr) {
                        sqlite3_bind_blob64(row, index, data, size, SQLITE_TRANSIENT);
                        g_free(data);
                    }
                }
                continue;
            }
            if (BindRaw(row, index, mdb, col))
                continue;
            const int length = lengths[i] < 0 ? 0 : (lengths[i] > MDB_BIND_SIZE ? MDB_BIND_SIZE : lengths[i]);
            sqlite3_bind_text(row, index, bound[i].data(), length, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(row) != SQLITE_DONE)
            return CannotWrite;
        sqlite3_reset(row);
    }
    if (row != nullptr)
        sqlite3_finalize(row);
    if (!Run(out, "COMMIT") || sqlite3_close(out) != SQLITE_OK)
        return CannotWrite;
    mdb_free_tabledef(def);
    mdb_close(mdb);
    return Ok;
}
