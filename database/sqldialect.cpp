/*
 * Turns a statement into the form a connection is to run: upper-cased as a whole and, where the
 * connection calls for it, with the INNER JOIN chain of the main FROM turned into a table list and
 * WHERE conditions. The rewrite works on plain text; a map of nesting depths tells it which
 * keywords, commas and parentheses belong to the main statement. Keywords are searched for in
 * capitals between blanks, so upper-casing has to come first. UpdateStatistics stands apart and
 * runs a server procedure.
 */
#include "database/sqldialect.h"

#include "database/connection.h"

#include <QVector>

namespace {

// Depth of parentheses outside quotes for every character of `s` (-1 inside
// a quoted text or a quoted/bracketed name).
QVector<int> NestingDepths(const QString &s)
{
    // Both parentheses of a pair get the depth outside them: A(B)C gives 0 0 1 0 0. A doubled
    // quote inside a text closes and reopens it, so its characters stay at -1.
    QVector<int> depth(s.size(), 0);
    int d = 0;
    QChar quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            depth[i] = -1;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            depth[i] = -1;
            continue;
        }
        if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
            depth[i] = -1;
            continue;
        }
        if (c == QLatin1Char('('))
            depth[i] = d++;
        else if (c == QLatin1Char(')'))
            depth[i] = d > 0 ? --d : 0;
        else
            depth[i] = d;
    }
    return depth;
}

// First occurrence of `word` at nesting depth 0, from `from`; -1 when none.
qsizetype FindTopLevel(const QString &s, const QString &word, qsizetype from = 0)
{
    const QVector<int> depth = NestingDepths(s);
    for (qsizetype i = s.indexOf(word, from); i >= 0; i = s.indexOf(word, i + 1)) {
        bool top = true;
        // A hit with even one nested or quoted character is passed over, and the search goes on
        // one character later.
        for (qsizetype k = i; k < i + word.size(); ++k) {
            if (depth[k] != 0) {
                top = false;
                break;
            }
        }
        if (top)
            return i;
    }
    return -1;
}

// Removes the parentheses that group a join chain: an opening one that
// follows FROM, JOIN or another such parenthesis, and its partner.
QString RemoveJoinParentheses(const QString &from)
{
    // The text has to start with the blank before FROM, because the test below looks for " FROM"
    // with that blank.
    const QVector<int> depth = NestingDepths(from);
    QVector<bool> drop(from.size(), false);
    QVector<qsizetype> stack;
    QVector<bool> stackIsJoin;
    for (qsizetype i = 0; i < from.size(); ++i) {
        const QChar c = from.at(i);
        if (depth[i] < 0)
            continue;
        if (c == QLatin1Char('(')) {
            qsizetype k = i - 1;
            while (k >= 0 && from.at(k) == QLatin1Char(' '))
                --k;
            bool join = false;
            // In "((" the second parenthesis counts as grouping because the first is already
            // marked, which the left-to-right pass ensures. The parenthesis of a function call
            // follows a name and stays.
            if (k >= 0 && from.at(k) == QLatin1Char('(') && drop[k])
                join = true;
            else {
                const QString before = from.left(k + 1);
                join = before.endsWith(QLatin1String(" JOIN")) || before.endsWith(QLatin1String(" FROM"));
            }
            stack << i;
            stackIsJoin << join;
            drop[i] = join;
        } else if (c == QLatin1Char(')') && !stack.isEmpty()) {
            if (stackIsJoin.last())
                drop[i] = true;
            stack.removeLast();
            stackIsJoin.removeLast();
        }
    }
    QString out;
    out.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        if (!drop[i])
            out += from.at(i);
    }
    return out;
}

// Replaces `what` by `with` outside quotes and at the top level of nesting.
QString ReplaceTopLevel(const QString &s, const QString &what, const QString &with)
{
    QString out;
    qsizetype start = 0;
    for (;;) {
        // The search runs on the input, not on the output, so text put in by a replacement is not
        // searched again.
        const qsizetype i = FindTopLevel(s, what, start);
        if (i < 0)
            break;
        out += s.mid(start, i - start) + with;
        start = i + what.size();
    }
    return out + s.mid(start);
}

// Splits at commas of nesting depth 0 outside quotes.
QStringList SplitTopLevel(const QString &s)
{
    const QVector<int> depth = NestingDepths(s);
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char(',') && depth[i] == 0) {
            parts << s.mid(start, i - start);
            start = i + 1;
        }
    }
    parts << s.mid(start);
    return parts;
}

// A condition with a top-level OR, put in parentheses so the ANDs placed
// around it do not change its meaning.
QString GuardOr(const QString &condition)
{
    if (FindTopLevel(condition, QStringLiteral(" OR ")) < 0)
        return condition;
    // Outer blanks stay outside the parentheses: " A=1 OR B=2" becomes " (A=1 OR B=2)", still
    // apart from the word before it.
    qsizetype first = 0;
    while (first < condition.size() && condition.at(first) == QLatin1Char(' '))
        ++first;
    qsizetype last = condition.size();
    while (last > first && condition.at(last - 1) == QLatin1Char(' '))
        --last;
    return condition.left(first) + QLatin1Char('(') + condition.mid(first, last - first) + QLatin1Char(')')
        + condition.mid(last);
}

// The WHERE tail with its own condition guarded (up to ORDER BY, GROUP BY, HAVING, UNION).
QString GuardTail(const QString &tail)
{
    // The earliest of these clauses ends the condition, whatever their order in the list. An ORDER
    // BY caught inside the parentheses of GuardOr would break the statement.
    qsizetype end = tail.size();
    for (const char *clause : {" ORDER BY ", " GROUP BY ", " HAVING ", " UNION "}) {
        const qsizetype i = FindTopLevel(tail, QLatin1String(clause));
        if (i >= 0 && i < end)
            end = i;
    }
    return GuardOr(tail.left(end)) + tail.mid(end);
}

// The join rewrite of an upper-cased statement (see AdaptSqlDialect).
QString RewriteInnerJoins(const QString &s)
{
    if (!s.contains(QLatin1String(" INNER ")) || !s.contains(QLatin1String(" JOIN ")) || !s.contains(QLatin1String(" WHERE ")))
        return s;

    const qsizetype f = FindTopLevel(s, QStringLiteral(" FROM "));
    const qsizetype w = f < 0 ? -1 : FindTopLevel(s, QStringLiteral(" WHERE "), f);
    if (f < 0 || w < 0)
        return s;

    QString from = s.mid(f, w - f);
    for (const char *outer : {" LEFT ", " RIGHT ", " OUTER ", " FULL ", " CROSS "}) {
        if (FindTopLevel(from, QLatin1String(outer)) >= 0)
            return s;
    }
    // The order of these steps matters. Parentheses go first, so the joins they held reach depth
    // 0. INNER leaves one blank behind, which then starts " JOIN ". For example " FROM A INNER
    // JOIN B ON A.X=B.X" becomes " FROM A,B, AND A.X=B.X".
    from = RemoveJoinParentheses(from);
    from = ReplaceTopLevel(from, QStringLiteral(" INNER "), QStringLiteral(" "));
    from = ReplaceTopLevel(from, QStringLiteral(" JOIN "), QStringLiteral(","));
    from = ReplaceTopLevel(from, QStringLiteral(" ON "), QStringLiteral(", AND "));

    const QString head = s.left(f + 1);
    // " WHERE" is six characters, so the tail keeps the blank that followed it.
    const QString tail = GuardTail(s.mid(w + 6));

    // The example splits into " FROM A", "B" and " AND A.X=B.X". Commas inside function calls are
    // nested and do not split.
    const QStringList pieces = SplitTopLevel(from);
    QString tables = pieces.first();
    QString conditions = QStringLiteral(" WHERE ");
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // With its comma back, a condition starts with ", AND ", the six characters cut off below,
        // while a table needs the comma for the list. The example ends as " FROM A,B  WHERE
        // A.X=B.X AND " in front of the tail.
        const QString piece = QLatin1Char(',') + pieces.at(i);
        if (piece.contains(QLatin1String(" AND ")))
            conditions += GuardOr(piece.mid(6)) + QStringLiteral(" AND ");
        else
            tables += piece + QLatin1Char(' ');
    }
    return head + QLatin1Char(' ') + tables + conditions + tail;
}

} // namespace

QString AdaptSqlDialect(const QString &sql, const QString &connectionString)
{
    // Quoted literals change case too, so a value whose case matters has to be bound as a
    // parameter.
    const QString s = sql.toUpper();
    if (!connectionString.toUpper().contains(QLatin1String("DSN=")))
        return s;
    return RewriteInnerJoins(s);
}

QString AdaptSqlDialect(const QString &sql, const DbConnection &connection)
{
    return AdaptSqlDialect(sql, connection.ConnectionString());
}

QString ConvertJoinsForOracle(const QString &sql, const DbConnection &connection)
{
    // The server kind decides here, so an Oracle connection gets the rewrite even when its string
    // has no "DSN=".
    const QString s = sql.toUpper();
    return connection.ServerKindOf() == ServerKind::Oracle ? RewriteInnerJoins(s) : s;
}

bool UpdateStatistics(StatementRunner &connection)
{
    if (!connection.IsOpen())
        return false;
    return connection.Execute(QStringLiteral("EXEC sp_updatestats"));
}
