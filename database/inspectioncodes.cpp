/*
 * Replaces code numbers in free text with named lines, and reads and rewrites the table holding
 * those names. The expansion itself knows no database: it asks a callback for each name, which the
 * overload taking a connection supplies. Both writers address rows by rowid, the key
 * ReadInspectionCodes puts in RowKey.
 */
#include "database/inspectioncodes.h"

#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/machinenotes.h"

namespace {

constexpr qint32 kHighestCode = 64;

// Strips blanks only, unlike QString::trimmed(), so the CR LF closing an expanded last line
// survives.
QString TrimSpaces(const QString &text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString ExpandInspectionCodes(const QString &text, const std::function<QString(qint32)> &codeName)
{
    // The padding gives a number at either end of the text its two separators: "7" becomes " 7 "
    // and matches.
    QString s = QLatin1Char(' ') + text + QLatin1Char(' ');
    for (qint32 n = 0; n <= kHighestCode; ++n) {
        const QString number = QString::number(n);
        qsizetype from = 0;
        for (const QChar separator : {QLatin1Char(' '), QLatin1Char('-'), QLatin1Char('.')}) {
            const QString pattern = separator + number + separator;
            const qsizetype found = s.indexOf(pattern, from);
            if (found < 0) {
                from = 0;
                continue;
            }
            const QString name = codeName ? TrimSpaces(codeName(n)) : QString();
            // For "a-7-b" the padded text has "-7-" at index 2; the result is "a", a blank, the
            // name, a line break and "b".
            s.replace(found, pattern.size(), QLatin1Char(' ') + name + QStringLiteral("\r\n"));
            from = found + 1;
        }
    }
    return TrimSpaces(s);
}

QString ExpandInspectionCodes(DbConnection &registry, const QString &text)
{
    return ExpandInspectionCodes(text, [&registry](qint32 code) { return GetInspectionCodeName(registry, code); });
}

// ---------------------------------------------------------------- the code list

namespace {
// The table refuses an empty text: a code without text holds no text (null).
QVariant StoredCodeName(const QString &name)
{
    return name.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(name);
}
} // namespace

// The registry is an SQLite file: rows are written back by their rowid, so a
// table whose code numbers were muddled still keeps its order.
DbResult<QVector<InspectionCodeRow>> ReadInspectionCodes(DbConnection &registry)
{
    const auto rows = registry.Select(QStringLiteral("SELECT rowid, CodeNo, CodeName FROM Code ORDER BY rowid"));
    if (!rows)
        return FailureOf(registry);
    QVector<InspectionCodeRow> codes;
    codes.reserve(rows->rows.size());
    for (const auto &row : rows->rows) {
        InspectionCodeRow code;
        code.RowKey = row.value(0).toLongLong();
        code.CodeNo = row.value(1).toInt();
        // toString() is empty for a null as well, so this flag keeps the two apart.
        code.NameIsNull = row.value(2).isNull();
        code.CodeName = row.value(2).toString();
        codes.append(code);
    }
    return codes;
}

bool SaveInspectionCodeName(DbConnection &registry, qint64 rowKey, const QString &name)
{
    qint64 changed = 0;
    if (!registry.Execute(QStringLiteral("UPDATE Code SET CodeName = ? WHERE rowid = ?"), {StoredCodeName(name), rowKey}, &changed))
        return false;
    // An UPDATE that matches no rowid still succeeds; only the count reveals that the row is gone.
    return changed == 1;
}

bool ReplaceInspectionCodes(DbConnection &registry, const QStringList &names)
{
    const auto codes = ReadInspectionCodes(registry);
    if (!codes) {
        registry.SetError(codes.Error().number, codes.Error().description);
        return false;
    }
    HierarchyTransaction transaction(registry);
    // Position decides the number, whatever CodeNo held before: index 0 gets 1, index 63 gets 64.
    // Nothing is inserted, so names beyond the existing rows are dropped.
    for (qsizetype i = 0; i < codes->size() && i < kHighestCode; ++i) {
        const QString name = i < names.size() ? names.at(i) : QString();
        if (!registry.Execute(QStringLiteral("UPDATE Code SET CodeNo = ?, CodeName = ? WHERE rowid = ?"),
                              {qint32(i + 1), StoredCodeName(name), codes->at(i).RowKey}))
            return false;
    }
    return transaction.Commit();
}
