#include "common/workbook.h"

#include "common/atomicfile.h"

#include <QFileInfo>
#include <QList>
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
    QList<QByteArray> pictures; // kept until the file is written
    QList<QPair<QString, lxw_format *>> formats;
    QByteArray tmpdir;
};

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
    if (sheet < 0 || size_t(sheet) >= d->sheets.size() || !ParseCell(cell, row, column))
        return false;
    lxw_format *format = nullptr;
    if (font.Bold || font.Size > 0 || !font.Name.isEmpty()) {
        const QString key = QStringLiteral("%1|%2|%3").arg(font.Bold).arg(font.Size).arg(font.Name);
        for (const auto &f : d->formats) {
            if (f.first == key)
                format = f.second;
        }
        if (format == nullptr) {
            format = workbook_add_format(d->book);
            if (font.Bold)
                format_set_bold(format);
            if (font.Size > 0)
                format_set_font_size(format, font.Size);
            if (!font.Name.isEmpty())
                format_set_font_name(format, font.Name.toUtf8().constData());
            d->formats.append({key, format});
        }
    }
    return worksheet_write_string(d->sheets[size_t(sheet)], row, column, text.toUtf8().constData(), format) ==
           LXW_NO_ERROR;
}

bool Workbook::WriteNumber(int sheet, const QString &cell, double value)
{
    quint32 row = 0;
    quint16 column = 0;
    return ParseCell(cell, row, column) && WriteNumber(sheet, row, column, value);
}

bool Workbook::WriteNumber(int sheet, quint32 row, quint16 column, double value)
{
    if (sheet < 0 || size_t(sheet) >= d->sheets.size())
        return false;
    return worksheet_write_number(d->sheets[size_t(sheet)], row, column, value, nullptr) == LXW_NO_ERROR;
}

bool Workbook::InsertPng(int sheet, const QString &cell, const QByteArray &png)
{
    quint32 row = 0;
    quint16 column = 0;
    if (sheet < 0 || size_t(sheet) >= d->sheets.size() || png.isEmpty() || !ParseCell(cell, row, column))
        return false;
    d->pictures.append(png);
    const QByteArray &kept = d->pictures.last();
    return worksheet_insert_image_buffer(d->sheets[size_t(sheet)], row, column,
                                         reinterpret_cast<const unsigned char *>(kept.constData()),
                                         size_t(kept.size())) == LXW_NO_ERROR;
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
