#include "common/workbook.h"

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

#include <vector>

struct Workbook::Impl
{
    QTemporaryDir scratch;
    std::unique_ptr<FileUnderConstruction> file;
    lxw_workbook *book = nullptr;
    std::vector<lxw_worksheet *> sheets;
    QStringList names;
    QList<QByteArray> pictures; // names of the spooled picture files, kept until the file is written
    QList<QPair<QString, lxw_format *>> formats;
    QByteArray tmpdir;

    // The cell format of a font and number format; null for the defaults.
    lxw_format *Format(const WorkbookFont &font, const QString &numberFormat);
};

namespace {

// The standard palette's first eight colours, 0xRRGGBB.
constexpr quint32 kPalette[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};

bool PaletteColour(int index, quint32 &rgb)
{
    if (index < 1 || index > int(std::size(kPalette)))
        return false;
    rgb = kPalette[index - 1];
    return true;
}

} // namespace

lxw_format *Workbook::Impl::Format(const WorkbookFont &font, const QString &numberFormat)
{
    quint32 colour = 0;
    const bool coloured = PaletteColour(font.ColorIndex, colour);
    if (!font.Bold && !(font.Size > 0) && font.Name.isEmpty() && !coloured && numberFormat.isEmpty())
        return nullptr;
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

Workbook::Workbook(const QString &path) : d(std::make_unique<Impl>()), m_path(path)
{
    if (QFileInfo::exists(path)) {
        m_error = QStringLiteral("The file %1 exists already.").arg(path);
        return;
    }
    if (!d->scratch.isValid()) {
        m_error = QStringLiteral("No temporary folder could be made for the spreadsheet.");
        return;
    }
    d->file = std::make_unique<FileUnderConstruction>(path);
    QString why;
    if (!d->file->Create(&why)) {
        m_error = QStringLiteral("The spreadsheet %1 cannot be written: %2").arg(path, why);
        return;
    }
    d->tmpdir = QFile::encodeName(d->scratch.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = d->tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    d->book = workbook_new_opt(QFile::encodeName(d->file->TemporaryPath()).constData(), &options);
    if (d->book == nullptr)
        m_error = QStringLiteral("The spreadsheet %1 could not be started.").arg(path);
}

Workbook::~Workbook()
{
    // A workbook never closed writes nothing: the library still has to free
    // what it holds, into the temporary file that goes with it.
    if (d->book != nullptr)
        workbook_close(d->book);
}

bool Workbook::IsOpen() const
{
    return d->book != nullptr;
}

int Workbook::AddSheet(const QString &wanted)
{
    if (d->book == nullptr)
        return -1;
    QString base = wanted.trimmed();
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    base.replace(bad, QStringLiteral("_"));
    if (base.startsWith(QLatin1Char('\'')))
        base[0] = QLatin1Char('_');
    if (base.endsWith(QLatin1Char('\'')))
        base[base.size() - 1] = QLatin1Char('_');
    if (base.isEmpty())
        base = QStringLiteral("Sheet");
    QString name = base.left(31);
    for (int n = 2;; ++n) {
        const QByteArray utf8 = name.toUtf8();
        if (!d->names.contains(name, Qt::CaseInsensitive) &&
            workbook_validate_sheet_name(d->book, utf8.constData()) == LXW_NO_ERROR)
            break;
        if (n > 1000)
            return -1;
        const QString suffix = QStringLiteral(" (%1)").arg(n);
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

bool Workbook::ParseCell(const QString &cell, quint32 &row, quint16 &column)
{
    static const QRegularExpression a1(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = a1.match(cell.trimmed().toUpper());
    if (!m.hasMatch())
        return false;
    const QByteArray text = m.captured(0).toLatin1();
    const quint32 r = lxw_name_to_row(text.constData());
    const quint16 c = lxw_name_to_col(text.constData());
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
    return worksheet_write_number(d->sheets[size_t(sheet)], row, column, value,
                                  d->Format(WorkbookFont(), numberFormat)) == LXW_NO_ERROR;
}

bool Workbook::PngSize(const QByteArray &png, QSize &pixels, double &dpiX, double &dpiY)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (png.size() < 33 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(png.constData());
    const quint32 width = qFromBigEndian<quint32>(bytes + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes + 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    pixels = QSize(int(width), int(height));
    dpiX = dpiY = 96;
    // The resolution chunk, when there is one, comes before the picture data.
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > quint32(png.size() - at - 12))
            break;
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
    options.x_scale = shown.width() > 0 ? shown.width() * dpiX / (96.0 * pixels.width()) : dpiX / 96.0;
    options.y_scale = shown.height() > 0 ? shown.height() * dpiY / (96.0 * pixels.height()) : dpiY / 96.0;
    options.description = const_cast<char *>("");
    const QString file = d->scratch.filePath(QStringLiteral("picture%1.png").arg(d->pictures.size() + 1));
    QFile spool(file);
    if (!spool.open(QIODevice::WriteOnly) || spool.write(png) != png.size() || !spool.flush()) {
        m_error = QStringLiteral("A picture could not be kept for the spreadsheet: %1").arg(spool.errorString());
        return false;
    }
    spool.close();
    d->pictures.append(QFile::encodeName(file));
    return worksheet_insert_image_opt(d->sheets[size_t(sheet)], row, column, d->pictures.last().constData(),
                                      &options) == LXW_NO_ERROR;
}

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
    if (page.HeaderMargin > 0) {
        lxw_header_footer_options header{};
        header.margin = page.HeaderMargin;
        if (worksheet_set_header_opt(ws, "", &header) != LXW_NO_ERROR)
            return false;
    }
    if (!page.CenterFooter.isEmpty() || page.FooterMargin > 0) {
        lxw_header_footer_options footer{};
        footer.margin = page.FooterMargin > 0 ? page.FooterMargin : 0.3;
        const QByteArray text =
            page.CenterFooter.isEmpty() ? QByteArray() : (QStringLiteral("&C") + page.CenterFooter).toUtf8();
        if (worksheet_set_footer_opt(ws, text.constData(), &footer) != LXW_NO_ERROR)
            return false;
    }
    if (page.PaperSize > 0 && page.PaperSize < 256)
        worksheet_set_paper(ws, uint8_t(page.PaperSize));
    if (page.PrintScale >= 10 && page.PrintScale <= 400)
        worksheet_set_print_scale(ws, uint16_t(page.PrintScale));
    return true;
}

bool Workbook::Close(QString *reason)
{
    const auto fail = [&](const QString &text) {
        m_error = text;
        if (reason)
            *reason = text;
        return false;
    };
    if (d->book == nullptr)
        return fail(m_error.isEmpty() ? QStringLiteral("The spreadsheet was not started.") : m_error);
    if (d->sheets.empty())
        AddSheet(QStringLiteral("Sheet1"));
    const lxw_error error = workbook_close(d->book);
    d->book = nullptr;
    if (error != LXW_NO_ERROR)
        return fail(QStringLiteral("The spreadsheet %1 could not be written: %2")
                        .arg(m_path, QString::fromUtf8(lxw_strerror(error))));
    QString why;
    if (!d->file->Commit(FileUnderConstruction::Existing::Keep, &why))
        return fail(QStringLiteral("The spreadsheet %1 could not be written: %2").arg(m_path, why));
    return true;
}
