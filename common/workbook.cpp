/*
 * Builds an .xlsx file with libxlsxwriter in a scratch folder, then rewrites that zip into the
 * temporary file that becomes the target. The constructor reserves the target and starts the
 * library's workbook; sheets, cells, pictures and page settings are then collected through sheet
 * numbers that index the shared Impl. Close makes the library write its file, copies it member by
 * member with changed picture anchors, sets the permissions and commits. All content has to be
 * added before Close, because closing frees the library's workbook and the sheets in it. The zip
 * helpers read the directory, recompress the drawings and write a plain zip without zip64 records.
 */
#include "common/workbook.h"
#include "common/messages.h"

#include "common/atomicfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QtEndian>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zlib.h>

#include <limits>
#include <vector>

// Members are destroyed in reverse order, so the scratch folder outlives everything that refers to
// files in it. The Workbook destructor runs before any of them and can still let the library write
// there.
struct Workbook::Impl
{
    QTemporaryDir scratch;
    std::unique_ptr<FileUnderConstruction> file;
    // Null before a successful start and again once Close has handed it back; the library owns the
    // sheets and formats reached through it.
    lxw_workbook *book = nullptr;
    // Runs parallel to `names`: a sheet's number is its index in both.
    std::vector<lxw_worksheet *> sheets;
    QStringList names;
    QList<QByteArray> pictures; // names of the spooled picture files, kept until the file is written
    // One entry for each distinct combination asked for, under the key built in Format.
    QList<QPair<QString, lxw_format *>> formats;
    // A member, so that the pointer given to the library in its options stays valid while the
    // workbook exists.
    QByteArray tmpdir;
    QString written; // the library's file, in the scratch folder

    // The cell format of a font and number format; null for the defaults.
    lxw_format *Format(const WorkbookFont &font, const QString &numberFormat);
};

namespace {

// The standard palette's first eight colours, 0xRRGGBB.
constexpr quint32 kPalette[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};

// Indices count from 1, so 3 gives kPalette[2], red. Outside 1 to 8 it returns false and leaves
// `rgb` untouched.
bool PaletteColour(int index, quint32 &rgb)
{
    if (index < 1 || index > int(std::size(kPalette)))
        return false;
    rgb = kPalette[index - 1];
    return true;
}

// Pictures anchored from cell to cell are stretched over the cells by the
// reader, and the cells' widths depend on the fonts it has (a column of no set
// width is so many characters of the default font wide): a picture then shows
// larger or smaller than it is. Each picture gets an anchor at its cell with
// its own extent, which no reader stretches.
QByteArray AnchorPicturesBySize(const QByteArray &drawing)
{
    // Captures the start cell, the whole picture element and, from inside it, the width and
    // height. The lookahead keeps the search for the extent from running past the end of its own
    // picture into the next one. Anchors of another shape do not match and stay as they are.
    static const QRegularExpression anchor(QStringLiteral(
        "<xdr:twoCellAnchor(?: editAs=\"[^\"]*\")?>(<xdr:from>.*?</xdr:from>)<xdr:to>.*?</xdr:to>"
        "(<xdr:pic>(?:(?!</xdr:pic>).)*?<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"/>.*?</xdr:pic>)"
        "<xdr:clientData/></xdr:twoCellAnchor>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString text = QString::fromUtf8(drawing);
    // The end cell is dropped and the picture's own extent takes its place. The order of start,
    // extent, picture and client data is the one the drawing format prescribes.
    text.replace(anchor, QStringLiteral("<xdr:oneCellAnchor>\\1<xdr:ext cx=\"\\3\" cy=\"\\4\"/>\\2"
                                        "<xdr:clientData/></xdr:oneCellAnchor>"));
    return text.toUtf8();
}

// A member of a zip file as its central directory gives it.
struct ZipMember
{
    QByteArray name;
    quint16 flags = 0, method = 0, time = 0, date = 0;
    quint32 crc = 0;
    // 64 bits wide because zip64 records can carry larger values than the plain fields. `packed`
    // counts the compressed bytes, `offset` leads to the local header.
    quint64 packed = 0, size = 0, offset = 0;
};

// Reads past the end give 0 instead of touching memory outside the array, and since no zip
// signature is 0, a signature check on cut-off data fails. `at` must not be negative.
quint16 U16(const QByteArray &b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
quint32 U32(const QByteArray &b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}
quint64 U64(const QByteArray &b, qsizetype at)
{
    return at + 8 <= b.size() ? qFromLittleEndian<quint64>(b.constData() + at) : 0;
}
// Zip fields are little-endian whatever the byte order of the machine.
void Put16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void Put32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// The fields that a member's local header and its central directory entry
// share, from the version needed to extract it to the length of its name.
void PutMemberFields(QByteArray &b, const ZipMember &m)
{
    // Version 2.0, the one that deflate needs.
    Put16(b, 20);
    Put16(b, m.flags);
    Put16(b, m.method);
    Put16(b, m.time);
    Put16(b, m.date);
    Put32(b, m.crc);
    // The casts keep the value only because the caller refuses sizes above 0xFFFFFFFE first.
    Put32(b, quint32(m.packed));
    Put32(b, quint32(m.size));
    Put16(b, quint16(m.name.size()));
}

// The members of the zip file `zip` from its central directory (zip64
// records included); false when it is none.
bool ReadZipDirectory(QFile &zip, std::vector<ZipMember> &members)
{
    const qint64 size = zip.size();
    // The end record takes 22 bytes and may be followed by a comment of up to 65535; the zip64
    // locator takes the 20 bytes before it. Reading this much from the end is enough to find both.
    const qint64 tailSize = std::min<qint64>(size, 22 + 65535 + 20);
    if (tailSize < 22 || !zip.seek(size - tailSize))
        return false;
    const QByteArray tail = zip.read(tailSize);
    qsizetype end = tail.size() - 22;
    // The search goes backwards from the last place where a whole record fits, so the record
    // nearest the end of the file is taken.
    while (end >= 0 && U32(tail, end) != 0x06054b50)
        --end;
    if (end < 0)
        return false;
    quint64 count = U16(tail, end + 10), directorySize = U32(tail, end + 12), directoryAt = U32(tail, end + 16);
    // A field with all bits set says that the real value stands in the zip64 end record. The
    // locator lies directly before the end record, and the file position of the zip64 record is 8
    // bytes into it, hence end - 20 + 8 = end - 12.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryAt == 0xFFFFFFFF) {
        if (end < 20 || U32(tail, end - 20) != 0x07064b50 || !zip.seek(qint64(U64(tail, end - 12))))
            return false;
        const QByteArray record = zip.read(56);
        if (U32(record, 0) != 0x06064b50)
            return false;
        count = U64(record, 32);
        directorySize = U64(record, 40);
        directoryAt = U64(record, 48);
    }
    if (directoryAt + directorySize > quint64(size) || !zip.seek(qint64(directoryAt)))
        return false;
    const QByteArray directory = zip.read(qint64(directorySize));
    qsizetype at = 0;
    for (quint64 i = 0; i < count; ++i) {
        // The fixed part of an entry is 46 bytes; name, extra fields and comment follow it, with
        // their lengths inside the fixed part.
        if (U32(directory, at) != 0x02014b50 || at + 46 > directory.size())
            return false;
        ZipMember m;
        m.flags = U16(directory, at + 8);
        m.method = U16(directory, at + 10);
        m.time = U16(directory, at + 12);
        m.date = U16(directory, at + 14);
        m.crc = U32(directory, at + 16);
        m.packed = U32(directory, at + 20);
        m.size = U32(directory, at + 24);
        const quint16 nameLength = U16(directory, at + 28), extraLength = U16(directory, at + 30),
                      commentLength = U16(directory, at + 32);
        m.offset = U32(directory, at + 42);
        m.name = directory.mid(at + 46, nameLength);
        // The zip64 field holds, in this order, those of the three that do
        // not fit their 32 bits.
        for (qsizetype e = at + 46 + nameLength; e + 4 <= at + 46 + nameLength + extraLength;) {
            const quint16 id = U16(directory, e), length = U16(directory, e + 2);
            if (id == 0x0001) {
                qsizetype f = e + 4;
                // A value takes up 8 bytes only if its 32-bit field is all ones. When only the
                // offset overflowed, it is therefore the first value in the field, not the third.
                for (quint64 *v : {&m.size, &m.packed, &m.offset})
                    if (*v == 0xFFFFFFFF) {
                        *v = U64(directory, f);
                        f += 8;
                    }
            }
            e += 4 + length;
        }
        members.push_back(m);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

// Raw deflate (zip method 8) in and out.
bool Inflate(const QByteArray &packed, quint64 size, QByteArray &out)
{
    if (size > quint64(std::numeric_limits<int>::max()))
        return false;
    out.resize(qsizetype(size));
    z_stream z{};
    // Negative window bits mean raw deflate without the zlib header and trailer, which is how zip
    // stores it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return result == Z_STREAM_END && z.avail_out == 0;
}
// An empty result means failure. It cannot be confused with a success, since even empty input
// packs to a few bytes.
QByteArray Deflate(const QByteArray &data)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest size the output can reach, so one call finishes it; the array
    // is cut to the real length afterwards.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

// Copies the zip file `from` to `to` member by member, the drawings' picture
// anchors given their extents (AnchorPicturesBySize); the other members keep
// their bytes. False with `reason` when `from` is no zip file it can read or
// `to` cannot be written.
bool CopyWithPicturesAnchoredBySize(const QString &from, const QString &to, QString &reason)
{
    const QString unreadable = GetMessageText(QStringLiteral("its pictures could not be placed (the written file is unreadable)"), 14309);
    QFile in(from), out(to);
    std::vector<ZipMember> members;
    if (!in.open(QIODevice::ReadOnly) || !ReadZipDirectory(in, members)) {
        reason = unreadable;
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reason = out.errorString();
        return false;
    }
    static const QRegularExpression drawing(QStringLiteral("^xl/drawings/drawing\\d+\\.xml$"));
    QByteArray directory;
    quint64 written = 0;
    // A copy of each member, because a changed drawing gets a new check value and new sizes below.
    for (ZipMember m : members) {
        QByteArray local;
        // The data begins after the 30 fixed bytes and the name and extra field of the local
        // header. Their lengths are taken from that header itself, as its extra field can differ
        // in length from the one in the directory.
        if (!in.seek(qint64(m.offset)) || (local = in.read(30)).size() != 30 || U32(local, 0) != 0x04034b50
            || !in.seek(qint64(m.offset) + 30 + U16(local, 26) + U16(local, 28))) {
            reason = unreadable;
            return false;
        }
        QByteArray data = in.read(qint64(m.packed));
        if (quint64(data.size()) != m.packed) {
            reason = unreadable;
            return false;
        }
        // Just the deflated drawings are unpacked. The others go over in compressed form, so their
        // check values and sizes still hold.
        if (m.method == 8 && drawing.match(QString::fromUtf8(m.name)).hasMatch()) {
            QByteArray xml;
            if (!Inflate(data, m.size, xml)) {
                reason = GetMessageText(QStringLiteral("its pictures could not be placed (a drawing is unreadable)"), 14307);
                return false;
            }
            xml = AnchorPicturesBySize(xml);
            data = Deflate(xml);
            if (data.isEmpty()) {
                reason = GetMessageText(QStringLiteral("its pictures could not be placed (a drawing could not be compressed)"), 14308);
                return false;
            }
            // The check value of a zip member covers the unpacked bytes, so it is taken from the
            // XML and not from the deflated data.
            m.crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(xml.constData()), uInt(xml.size())));
            m.size = quint64(xml.size());
            m.packed = quint64(data.size());
        }
        // The output has no zip64 records, so each value must fit its plain field. The limits stop
        // one short of the largest number, because all ones would point a reader to a zip64
        // record: 0xFFFFFFFF for sizes and offsets, 0xFFFF for the count.
        if (m.size > 0xFFFFFFFEu || m.packed > 0xFFFFFFFEu || written > 0xFFFFFFFEu || members.size() > 0xFFFEu) {
            reason = GetMessageText(QStringLiteral("it is too large (more than 4 GB)"), 14310);
            return false;
        }
        // Sizes and check value go in the header: no data descriptor follows.
        m.flags &= quint16(~0x0008);
        QByteArray header;
        Put32(header, 0x04034b50);
        PutMemberFields(header, m);
        Put16(header, 0); // extra
        header += m.name;
        Put32(directory, 0x02014b50);
        Put16(directory, 20); // made by
        PutMemberFields(directory, m);
        Put16(directory, 0); // extra
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        // `written` still excludes this member here, so it is the position of its local header. It
        // must grow only after the entry has been made.
        Put32(directory, quint32(written));
        directory += m.name;
        if (out.write(header) != header.size() || out.write(data) != data.size()) {
            reason = out.errorString();
            return false;
        }
        written += quint64(header.size() + data.size());
    }
    // The loop tests the offset before each member; this tests it after the last one, where the
    // directory begins.
    if (written > 0xFFFFFFFEu) {
        reason = GetMessageText(QStringLiteral("it is too large (more than 4 GB)"), 14310);
        return false;
    }
    QByteArray end;
    Put32(end, 0x06054b50);
    Put16(end, 0);
    Put16(end, 0);
    // The count stands twice, for this disk and for all disks, which are the same in a single
    // file.
    Put16(end, quint16(members.size()));
    Put16(end, quint16(members.size()));
    Put32(end, quint32(directory.size()));
    Put32(end, quint32(written));
    Put16(end, 0);
    // The flush brings out write errors that buffering would hold back until the file closes.
    if (out.write(directory) != directory.size() || out.write(end) != end.size() || !out.flush()) {
        reason = out.errorString();
        return false;
    }
    return true;
}

} // namespace

// Equal requests share one format, so a sheet with thousands of bold cells adds a single format to
// the workbook. The library's formats belong to the workbook and are not freed here.
lxw_format *Workbook::Impl::Format(const WorkbookFont &font, const QString &numberFormat)
{
    quint32 colour = 0;
    const bool coloured = PaletteColour(font.ColorIndex, colour);
    if (!font.Bold && !(font.Size > 0) && font.Name.isEmpty() && !coloured && numberFormat.isEmpty())
        return nullptr;
    // An index outside the palette counts as 0, so it shares the format of the default colour.
    // Bold, 12 points, Arial, colour 3 and no number format give "1|12|Arial|3|".
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(font.Bold)
                            .arg(font.Size)
                            .arg(font.Name)
                            .arg(coloured ? font.ColorIndex : 0)
                            .arg(numberFormat);
    for (const auto &f : formats) {
        if (f.first == key)
            return f.second;
    }
    lxw_format *format = workbook_add_format(book);
    if (font.Bold)
        format_set_bold(format);
    if (font.Size > 0)
        format_set_font_size(format, font.Size);
    if (!font.Name.isEmpty())
        format_set_font_name(format, font.Name.toUtf8().constData());
    if (coloured)
        format_set_font_color(format, lxw_color_t(colour));
    if (!numberFormat.isEmpty())
        format_set_num_format(format, numberFormat.toUtf8().constData());
    formats.append({key, format});
    return format;
}

// Each failure sets m_error and returns with `book` still null, which makes IsOpen false and lets
// AddSheet and Close refuse. The target is checked first, before anything is created.
Workbook::Workbook(const QString &path) : d(std::make_unique<Impl>()), m_path(path)
{
    if (QFileInfo::exists(path)) {
        m_error = GetMessageText(QStringLiteral("The file %1 already exists."), 14062).arg(path);
        return;
    }
    if (!d->scratch.isValid()) {
        m_error = GetMessageText(QStringLiteral("No temporary folder could be made for the spreadsheet."), 14311);
        return;
    }
    d->file = std::make_unique<FileUnderConstruction>(path);
    QString why;
    if (!d->file->Create(&why)) {
        m_error = GetMessageText(QStringLiteral("The spreadsheet %1 cannot be written: %2"), 14312).arg(path, why);
        return;
    }
    d->tmpdir = QFile::encodeName(d->scratch.path());
    lxw_workbook_options options{};
    // With constant memory on, the library would need the rows in ascending order; off, cells can
    // be written in any order.
    options.constant_memory = LXW_FALSE;
    options.tmpdir = d->tmpdir.data();
    // Lets the scratch file grow past the plain zip limits. The copy in Close reads such a file
    // but refuses it with its own message if the result would be too large.
    options.use_zip64 = LXW_TRUE;
    // The library writes into the scratch folder; Close copies its file into
    // the temporary file with the pictures anchored by their size.
    d->written = d->scratch.filePath(QStringLiteral("book.xlsx"));
    d->book = workbook_new_opt(QFile::encodeName(d->written).constData(), &options);
    if (d->book == nullptr)
        m_error = GetMessageText(QStringLiteral("The spreadsheet %1 could not be started."), 14313).arg(path);
}

Workbook::~Workbook()
{
    // A workbook never closed writes nothing: the library still has to free
    // what it holds, into the temporary file that goes with it.
    if (d->book != nullptr)
        workbook_close(d->book);
}

// Also false after Close, whether that succeeded or not.
bool Workbook::IsOpen() const
{
    return d->book != nullptr;
}

// "Q1/Q2" becomes "Q1_Q2", and a second sheet of that name "Q1_Q2 (2)". Returns -1 without a
// workbook, when no free name turns up within the tries, or when the library adds no sheet.
int Workbook::AddSheet(const QString &wanted)
{
    if (d->book == nullptr)
        return -1;
    QString base = wanted.trimmed();
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    base.replace(bad, QStringLiteral("_"));
    // Spreadsheets refuse an apostrophe at the start or end of a sheet name, though not inside it.
    if (base.startsWith(QLatin1Char('\'')))
        base[0] = QLatin1Char('_');
    if (base.endsWith(QLatin1Char('\'')))
        base[base.size() - 1] = QLatin1Char('_');
    if (base.isEmpty())
        base = QStringLiteral("Sheet");
    QString name = base.left(31);
    for (int n = 2;; ++n) {
        const QByteArray utf8 = name.toUtf8();
        // Names that differ only in case count as the same sheet name. The library's check also
        // catches what the cut to 31 characters can cause, such as an apostrophe that is now last;
        // the numbered name then ends in a bracket and passes.
        if (!d->names.contains(name, Qt::CaseInsensitive) &&
            workbook_validate_sheet_name(d->book, utf8.constData()) == LXW_NO_ERROR)
            break;
        if (n > 1000)
            return -1;
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The base gives way to the number so that the whole stays within 31 characters: " (2)"
        // leaves 27 of them, " (10)" leaves 26.
        name = base.left(31 - suffix.size()) + suffix;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(d->book, name.toUtf8().constData());
    if (sheet == nullptr)
        return -1;
    d->sheets.push_back(sheet);
    d->names << name;
    return int(d->sheets.size()) - 1;
}

QString Workbook::SheetName(int sheet) const
{
    return sheet >= 0 && sheet < d->names.size() ? d->names.at(sheet) : QString();
}

// Surrounding blanks and lower case are accepted: " c2 " gives row 1 and column 2. `row` and
// `column` are set on success only.
bool Workbook::ParseCell(const QString &cell, quint32 &row, quint16 &column)
{
    static const QRegularExpression a1(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = a1.match(cell.trimmed().toUpper());
    if (!m.hasMatch())
        return false;
    const QByteArray text = m.captured(0).toLatin1();
    const quint32 r = lxw_name_to_row(text.constData());
    const quint16 c = lxw_name_to_col(text.constData());
    // The pattern lets through addresses beyond the sheet, such as "ZZZ1"; the library's limits of
    // 1048576 rows and 16384 columns decide.
    if (r >= LXW_ROW_MAX || c >= LXW_COL_MAX)
        return false;
    row = r;
    column = c;
    return true;
}

bool Workbook::WriteText(int sheet, const QString &cell, const QString &text, const WorkbookFont &font)
{
    quint32 row = 0;
    quint16 column = 0;
    return ParseCell(cell, row, column) && WriteText(sheet, row, column, text, font);
}

// The other overload ends here after parsing its address. Row and column are checked by the
// library, whose error comes back as false.
bool Workbook::WriteText(int sheet, quint32 row, quint16 column, const QString &text, const WorkbookFont &font)
{
    if (sheet < 0 || size_t(sheet) >= d->sheets.size())
        return false;
    return worksheet_write_string(d->sheets[size_t(sheet)], row, column, text.toUtf8().constData(),
                                  d->Format(font, QString())) == LXW_NO_ERROR;
}

bool Workbook::WriteNumber(int sheet, const QString &cell, double value, const QString &numberFormat)
{
    quint32 row = 0;
    quint16 column = 0;
    return ParseCell(cell, row, column) && WriteNumber(sheet, row, column, value, numberFormat);
}

bool Workbook::WriteNumber(int sheet, quint32 row, quint16 column, double value, const QString &numberFormat)
{
    if (sheet < 0 || size_t(sheet) >= d->sheets.size())
        return false;
    // The default font contributes nothing, so an empty `numberFormat` gives no format at all.
    return worksheet_write_number(d->sheets[size_t(sheet)], row, column, value,
                                  d->Format(WorkbookFont(), numberFormat)) == LXW_NO_ERROR;
}

bool Workbook::PngSize(const QByteArray &png, QSize &pixels, double &dpiX, double &dpiY)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the signature (8) and the complete header chunk (4 length, 4 type, 13 data, 4
    // check value). Width and height can then be read at 16 and 20 without further checks.
    if (png.size() < 33 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(png.constData());
    const quint32 width = qFromBigEndian<quint32>(bytes + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes + 20);
    // PNG numbers are big-endian and unsigned; the upper limit keeps them positive as int.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    pixels = QSize(int(width), int(height));
    dpiX = dpiY = 96;
    // The resolution chunk, when there is one, comes before the picture data.
    qsizetype at = 8;
    // Each chunk has 12 bytes around its data, so the next one starts at length + 12. A length
    // that runs past the end stops the walk and leaves 96 dpi.
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > quint32(png.size() - at - 12))
            break;
        // Unit 1 is the metre; any other gives only a ratio between the axes. At 0.0254 metres to
        // the inch, 3780 dots per metre come to about 96 dpi.
        if (type == "pHYs" && length == 9 && bytes[at + 16] == 1) {
            const quint32 perMetreX = qFromBigEndian<quint32>(bytes + at + 8);
            const quint32 perMetreY = qFromBigEndian<quint32>(bytes + at + 12);
            if (perMetreX > 0 && perMetreY > 0) {
                dpiX = perMetreX * 0.0254;
                dpiY = perMetreY * 0.0254;
            }
            break;
        }
        at += qsizetype(length) + 12;
    }
    return true;
}

// Just a failure to store the scratch file sets m_error; a bad sheet, address or PNG, or a refusal
// by the library, returns false without a message.
bool Workbook::InsertPng(int sheet, const QString &cell, const QByteArray &png, const QSize &shown)
{
    quint32 row = 0;
    quint16 column = 0;
    QSize pixels;
    double dpiX = 96, dpiY = 96;
    if (sheet < 0 || size_t(sheet) >= d->sheets.size() || !ParseCell(cell, row, column) ||
        !PngSize(png, pixels, dpiX, dpiY))
        return false;
    // The library shows a picture of n dots at d dpi n * 96 / d pixels large.
    lxw_image_options options{};
    // The scale cancels the picture's own resolution. 600 dots at 300 dpi would show 192 pixels
    // wide; for a wanted 400 the scale is 400 * 300 / (96 * 600) = 2.083, and 192 times that is
    // 400. Without a wanted width it is 300 / 96 = 3.125, which gives 600.
    options.x_scale = shown.width() > 0 ? shown.width() * dpiX / (96.0 * pixels.width()) : dpiX / 96.0;
    options.y_scale = shown.height() > 0 ? shown.height() * dpiY / (96.0 * pixels.height()) : dpiY / 96.0;
    options.description = const_cast<char *>("");
    // The number comes from the pictures stored so far, so each stored picture has a file of its
    // own. The files must stay until the workbook is closed, because the library reads them again
    // then.
    const QString file = d->scratch.filePath(QStringLiteral("picture%1.png").arg(d->pictures.size() + 1));
    QFile spool(file);
    if (!spool.open(QIODevice::WriteOnly) || spool.write(png) != png.size() || !spool.flush()) {
        m_error = GetMessageText(QStringLiteral("A picture could not be kept for the spreadsheet: %1"), 14314).arg(spool.errorString());
        return false;
    }
    spool.close();
    d->pictures.append(QFile::encodeName(file));
    return worksheet_insert_image_opt(d->sheets[size_t(sheet)], row, column, d->pictures.last().constData(),
                                      &options) == LXW_NO_ERROR;
}

// Any resolution stored with the PNG is evened out by the scale in InsertPng.
bool Workbook::InsertPicture(int sheet, const QString &cell, const QImage &picture, const QSize &shown)
{
    if (picture.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return false;
    return InsertPng(sheet, cell, png, shown);
}

// Returns false as soon as the library refuses a header or footer; what was set before that stays
// set.
bool Workbook::SetPage(int sheet, const WorkbookPage &page)
{
    if (sheet < 0 || size_t(sheet) >= d->sheets.size())
        return false;
    lxw_worksheet *ws = d->sheets[size_t(sheet)];
    if (page.Landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    // The library takes a negative margin as its default.
    worksheet_set_margins(ws, page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin);
    // The library takes this margin only together with a header, so an empty header carries it.
    if (page.HeaderMargin > 0) {
        lxw_header_footer_options header{};
        header.margin = page.HeaderMargin;
        if (worksheet_set_header_opt(ws, "", &header) != LXW_NO_ERROR)
            return false;
    }
    if (!page.CenterFooter.isEmpty() || page.FooterMargin > 0) {
        lxw_header_footer_options footer{};
        // A footer text without a margin of its own gets 0.3 inches; a margin without text goes in
        // with an empty footer.
        footer.margin = page.FooterMargin > 0 ? page.FooterMargin : 0.3;
        const QByteArray text =
            page.CenterFooter.isEmpty() ? QByteArray() : (QStringLiteral("&C") + page.CenterFooter).toUtf8();
        if (worksheet_set_footer_opt(ws, text.constData(), &footer) != LXW_NO_ERROR)
            return false;
    }
    // The library takes the paper number as 8 bits, so larger numbers are passed over and the
    // default stays.
    if (page.PaperSize > 0 && page.PaperSize < 256)
        worksheet_set_paper(ws, uint8_t(page.PaperSize));
    if (page.PrintScale >= 10 && page.PrintScale <= 400)
        worksheet_set_print_scale(ws, uint16_t(page.PrintScale));
    return true;
}

// The commit is the last step, so a failure in an earlier one returns before anything is put at
// the target path. The workbook is used up either way: a second call finds no book and fails.
bool Workbook::Close(QString *reason)
{
    const auto fail = [&](const QString &text) {
        m_error = text;
        if (reason)
            *reason = text;
        return false;
    };
    if (d->book == nullptr)
        return fail(m_error.isEmpty() ? GetMessageText(QStringLiteral("The spreadsheet was not started."), 14600) : m_error);
    if (d->sheets.empty())
        AddSheet(QStringLiteral("Sheet1"));
    const lxw_error error = workbook_close(d->book);
    // workbook_close frees the book even when it reports an error. Clearing the pointer before the
    // result is looked at keeps the destructor from closing it again.
    d->book = nullptr;
    if (error != LXW_NO_ERROR)
        return fail(GetMessageText(QStringLiteral("The spreadsheet %1 could not be written: %2"), 14601)
                        .arg(m_path, QString::fromUtf8(lxw_strerror(error))));
    QString why;
    if (!CopyWithPicturesAnchoredBySize(d->written, d->file->TemporaryPath(), why))
        return fail(GetMessageText(QStringLiteral("The spreadsheet %1 could not be written: %2"), 14601).arg(m_path, why));
    // The copy is complete, so the library's file need not take up disk space any longer.
    QFile::remove(d->written);
    // A new file of the user's, as every export file of the program is.
    if (!QFile::setPermissions(d->file->TemporaryPath(), NewFilePermissions()))
        return fail(GetMessageText(QStringLiteral("The spreadsheet %1 could not be written: its permissions could not be set."), 14602).arg(m_path));
    if (!d->file->Commit(FileUnderConstruction::Existing::Keep, &why))
        return fail(GetMessageText(QStringLiteral("The spreadsheet %1 could not be written: %2"), 14601).arg(m_path, why));
    return true;
}
