/*
 * Turns report templates in RTF into filled text at a cursor of a QTextDocument, replacing
 * six-character bracketed tags with machine data, dates, notes and pictures. ReplaceReportFields
 * does one fill: it reads the database first, inserts the template, then walks the inserted range
 * tag by tag. FillNotesHistory lists the days that have notes and runs that fill once for each,
 * passing the day through the noteDate reference. Both report failures through ReportFillOutcome,
 * and the history loop also watches the shared AbortRequested flag.
 */
#include "reports/reportfields.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/rtf.h"
#include "database/currentdatabase.h"
#include "database/hierarchyeditdata.h"
#include "database/hierarchypicture.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace {

enum class Field
{
    None,
    Date,
    Time,
    MachineName,
    Picture,
    Description,
    Plant,
    Note,
    NoteDate,
    Total,
    Database,
};

// Upper and lower case are equal here, so "[date]" finds Field::Date. Every key is exactly six
// characters long because the caller cuts six characters from the document; a tag of another
// length would never match. Other text gives Field::None.
Field FieldOf(const QString &six)
{
    static const QHash<QString, Field> fields = {
        {QStringLiteral("[DATE]"), Field::Date},    {QStringLiteral("[TIME]"), Field::Time},
        {QStringLiteral("[MNAM]"), Field::MachineName}, {QStringLiteral("[MPIC]"), Field::Picture},
        {QStringLiteral("[MDES]"), Field::Description}, {QStringLiteral("[MPAR]"), Field::Plant},
        {QStringLiteral("[NOTE]"), Field::Note},    {QStringLiteral("[NDAT]"), Field::NoteDate},
        {QStringLiteral("[NTOT]"), Field::Total},   {QStringLiteral("[DBAS]"), Field::Database},
    };
    return fields.value(six.toUpper(), Field::None);
}

} // namespace

QString ReportLongDate(double dateSerial)
{
    return QLocale().toString(SerialToDateTime(dateSerial).date(), QLocale::LongFormat);
}

// On return the target stands at the end of the filled text, so the caller can go on writing
// there. A failed database read returns before anything is inserted.
ReportFillOutcome ReplaceReportFields(DbConnection &db, QByteArrayView templateRtf, QTextCursor &target,
                                      qint32 machineId, double &noteDate)
{
    ReportFillOutcome outcome;
    MachineNote names;
    // With machine id 0 the names stay empty, and their tags are replaced by empty text.
    if (machineId != 0) {
        const DbResult<MachineNote> read = ReadMachineNote(db, machineId);
        if (!read)
            return {false, DbErrorText(read.Error())};
        names = *read;
    }
    // The tags are looked for in the plain text, since RTF codes may split them in the source.
    // Upper case matches the folding in FieldOf; without it "[note]" would be replaced by a note
    // that was never read.
    const QString plain = RtfToPlainText(templateRtf).toUpper();
    QByteArray note;
    if (plain.contains(QLatin1String("[NOTE]")) || plain.contains(QLatin1String("[NDAT]"))) {
        const DbResult<QByteArray> read = ReadMachineNotes(db, machineId, noteDate);
        if (!read)
            return {false, DbErrorText(read.Error())};
        note = *read;
    }

    QTextDocument *doc = target.document();
    const int start = target.position();
    InsertRtf(target, templateRtf);
    // A cursor rather than a number marks the end, because Qt moves it along as replacements
    // lengthen or shorten the text before it.
    QTextCursor end(doc);
    end.setPosition(target.position());

    // No paragraph indents in the filled text.
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end.position(); b = b.next()) {
        // Starting from the block's own format keeps its alignment and spacing, as setBlockFormat
        // replaces the whole format. The first block is the one holding the start position, so
        // text already in that paragraph loses its margins too.
        QTextCursor c(b);
        QTextBlockFormat bf = b.blockFormat();
        bf.setLeftMargin(0);
        bf.setRightMargin(0);
        c.setBlockFormat(bf);
    }

    int pos = start;
    while (true) {
        const QTextCursor bracket = doc->find(QStringLiteral("["), pos);
        if (bracket.isNull() || bracket.selectionStart() >= end.position())
            break;
        const int p = bracket.selectionStart();
        QTextCursor c(doc);
        c.setPosition(p);
        // The selection stops at the end of the fill, so a bracket near it yields fewer than six
        // characters and is no tag.
        c.setPosition(std::min(p + 6, end.position()), QTextCursor::KeepAnchor);
        const QString six = c.selectedText();
        const Field field = six.size() == 6 ? FieldOf(six) : Field::None;
        // An unknown bracket is stepped over by one character: in "[[DATE]" the first "[" fails
        // and the second one matches.
        pos = p + 1;
        if (field == Field::None)
            continue;
        const auto plainValue = [&c](const QString &value) { c.insertText(value); };
        switch (field) {
        case Field::Date:
            plainValue(QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
            break;
        case Field::Time:
            plainValue(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
            break;
        case Field::MachineName:
            plainValue(names.MachineName);
            break;
        case Field::Description:
            plainValue(names.Note);
            break;
        case Field::Plant:
            plainValue(names.PlantName);
            break;
        case Field::NoteDate:
            plainValue(ReportLongDate(noteDate));
            break;
        case Field::Database:
            plainValue(CurrentFilter.RRID != 0 ? CurrentDatabase.OrvantaName + QLatin1Char(' ') + CurrentFilter.Name
                                               : CurrentDatabase.OrvantaName);
            break;
        case Field::Note:
            c.removeSelectedText();
            InsertRtf(c, note);
            break;
        case Field::Total: {
            TotalValueTables *tables = TheService<TotalValueTables>();
            if (tables == nullptr) {
                // This break leaves only the switch; the check of outcome.Ok below ends the loop.
                // The tag and those after it stay in the text.
                outcome = {false, QStringLiteral("The total-value table of the machine is not available.")};
                break;
            }
            const QByteArray rtf = tables->TotalValueTableRtf(machineId);
            c.removeSelectedText();
            InsertRtf(c, rtf);
            break;
        }
        case Field::Picture: {
            qint32 size = 0;
            const QImage picture = machineId != 0 ? ReadMachinePicture(db, machineId, size) : QImage();
            // A machine without a picture (or one that cannot be decoded)
            // leaves nothing where its picture belongs.
            if (picture.isNull())
                c.removeSelectedText();
            else
                InsertPicture(c, picture);
            break;
        }
        case Field::None:
            break;
        }
        if (!outcome.Ok)
            break;
        // The search resumes behind the inserted value, so a "[DATE]" written inside a note is
        // printed as it is.
        pos = c.position();
    }
    target.setPosition(end.position());
    return outcome;
}

ReportFillOutcome FillNotesHistory(DbConnection &db, qint32 machineId, quint8 mode, qint32 count, bool descending,
                                   QTextCursor &target, QByteArrayView templateRtf, bool &found)
{
    // Cleared first, so that an abort of an earlier run does not stop this one.
    AbortRequested = false;
    found = false;
    double from = std::nan("");
    int limit = 0;
    if (mode == 1) {
        limit = std::max(0, count);
    } else if (mode == 2) {
        const double today = DateTimeToSerial(QDateTime::currentDateTime());
        // Mode 2 counts in blocks of 30 days and rounds down to the start of a day: count 2 at
        // serial 45000.75 gives 44940. The product is formed in 64 bits so a large count cannot
        // overflow.
        from = std::floor(today - static_cast<double>(qint64(count) * 30));
    }
    // Every note row counts, an empty one too: its day is printed with the body.
    const DbResult<QVector<double>> days = ListNoteDays(db, machineId, from, limit, descending);
    if (!days)
        return {false, DbErrorText(days.Error())};
    if (days->isEmpty()) {
        target.insertText(GetMessageText(QStringLiteral("No notes !!!"), 537));
        return {};
    }
    found = true;
    for (double day : *days) {
        target.insertBlock();
        double noteDate = day;
        const ReportFillOutcome filled = ReplaceReportFields(db, templateRtf, target, machineId, noteDate);
        if (!filled.Ok)
            return filled;
        // Pending events run between two days, which lets a handler set AbortRequested. An abort
        // keeps the days filled so far and still returns success with found true.
        QCoreApplication::processEvents();
        if (AbortRequested)
            break;
    }
    return {};
}

