/*
 * Turns the filter and instrument codes kept with a Data row into display texts. The two reading
 * functions fetch the code columns of one row, pass them through CodeOf, which makes an unreadable
 * code 0, and leave the wording to the text functions. Both build the filter text with FilterText,
 * so it reads the same whichever is called. The text functions take codes outside their tables too
 * and answer those with a fallback text.
 */
#include "database/measurementinstrument.h"

#include "common/messages.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqlitestatements.h"

#include <iterator>

namespace {

QString NoneText()
{
    return GetMessageText(QStringLiteral("(none)"), 1059);
}

// A byte column: null, empty or unreadable counts as 0.
int CodeOf(const QVariant &value)
{
    bool ok = false;
    const int code = value.toInt(&ok);
    return ok ? code : 0;
}

// Whether the Data table has the serial-number column: on SQLite asked of the
// table's own description through a kept statement (the answer follows a
// change of the table), elsewhere from the connection's list of its columns.
bool MeasurementInstrumentSerialColumn(DbConnection &db)
{
    // COUNT(*) yields one row even when nothing matches, so a missing row means the statement
    // failed. The connection's column list then answers instead, as it does when there is no kept
    // statement.
    if (const auto kept = KeptStatement::Of(
            db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Data') WHERE name = 'SerialNumber' COLLATE NOCASE"))) {
        if (kept->Next())
            return kept->Integer(0) > 0;
        kept->Fail();
    }
    return db.TableColumns(QStringLiteral("Data")).contains(QStringLiteral("SerialNumber"), Qt::CaseInsensitive);
}

} // namespace

QString HighPassFilterText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("5 Hz");
    case 2:
        return QStringLiteral("10 Hz");
    case 3:
        return QStringLiteral("20 Hz");
    default:
        return NoneText();
    }
}

QString LowPassFilterText(int code)
{
    static const int kHz[] = {200, 300, 400, 500, 800, 1000, 1600, 2000, 3000, 3200, 4000, 5000, 6000, 6400};
    // The check must come before the lookup, which is offset by one: code 1 reads kHz[0] and gives
    // "200 Hz", code 14 reads kHz[13] and gives "6400 Hz", while 0 and 15 give the none text. The
    // entries are in Hz.
    if (code < 1 || code > int(std::size(kHz)))
        return NoneText();
    return QString::number(kHz[code - 1]) + QStringLiteral(" Hz");
}

QString InstrumentNameText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Brisel");
    case 5:
        return QStringLiteral("TREMO K8");
    case 6:
        return QStringLiteral("TREMO K9");
    default:
        return GetMessageText(QStringLiteral("(unknown)"), 10062);
    }
}

QString FilterText(int highPassCode, int lowPassCode)
{
    const QString filter = GetMessageText(QStringLiteral("Filter"), 11);
    // One code other than 0 is enough for the long form: codes 2 and 0 give "HP = 10 Hz LP =
    // (none)" after the filter word.
    if (highPassCode != 0 || lowPassCode != 0)
        return filter + QStringLiteral(": HP = ") + HighPassFilterText(highPassCode) + QStringLiteral(" LP = ") +
               LowPassFilterText(lowPassCode);
    return filter + QStringLiteral(":(") + GetMessageText(QStringLiteral("Not available"), 9525) +
           QStringLiteral(")");
}

bool InstrumentInfoText(DbConnection &db, qint32 dataId, QString &filterText, QString &serialNumber,
                        QString &instrumentName)
{
    // Older measurement databases have no serial-number column; the rest of the
    // text does not need it.
    const bool serialColumn = MeasurementInstrumentSerialColumn(db);
    const QString sql = serialColumn
        ? QStringLiteral("SELECT InstrumentType, HPFilter, LPFilter, SerialNumber FROM Data WHERE DataID = ?")
        : QStringLiteral("SELECT InstrumentType, HPFilter, LPFilter FROM Data WHERE DataID = ?");
    return MeasurementFirstRow(db, sql, {dataId}, [&](const MeasurementRowAt &row) {
        // SerialNumber comes last in the longer statement, so columns 0 to 2 mean the same in
        // both, and column 3 exists only when that statement was chosen.
        if (serialColumn)
            serialNumber = row.Raw(3).toString().trimmed();
        instrumentName = InstrumentNameText(CodeOf(row.Raw(0)));
        filterText = FilterText(CodeOf(row.Raw(1)), CodeOf(row.Raw(2)));
    });
}

bool InstrumentFilterText(DbConnection &db, qint32 dataId, QString &filterText)
{
    return MeasurementFirstRow(db, QStringLiteral("SELECT HPFilter, LPFilter FROM Data WHERE DataID = ?"), {dataId},
                               [&filterText](const MeasurementRowAt &row) {
                                   filterText = FilterText(CodeOf(row.Raw(0)), CodeOf(row.Raw(1)));
                               });
}
