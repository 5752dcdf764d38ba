#pragma once

#include "database/connection.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

// A statement runner that keeps the text of every statement (and "BEGIN" and
// "COMMIT" for the transaction calls), fails the statements that match a
// chosen pattern with a chosen provider code and error list, and passes the
// others on to an inner connection when one is given (an SQLite file), or
// lets them succeed.
class RecordingRunner : public StatementRunner
{
public:
    struct Failure
    {
        QRegularExpression pattern;
        qint32 code;
        QStringList descriptions; // the provider error list, one entry each
    };

    explicit RecordingRunner(StatementRunner *inner = nullptr) : m_inner(inner) {}

    QStringList statements;            // in the order sent
    QList<QVariantList> boundValues;   // the values of each entry of `statements`
    QList<Failure> failures;
    bool open = true;
    // Rows a query answers when no inner connection is given (first match).
    QList<QPair<QRegularExpression, DbRows>> answers;
    // When set, every statement is also added here (the statements of
    // several connections in one list).
    QStringList *journal = nullptr;

    void FailWhen(const QString &pattern, qint32 code, const QStringList &descriptions = {QStringLiteral("refused")})
    {
        failures << Failure{QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), code, descriptions};
    }
    void Answer(const QString &pattern, const DbRows &rows)
    {
        answers << qMakePair(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), rows);
    }
    // The statements that match `pattern`.
    QStringList Sent(const QString &pattern) const
    {
        return statements.filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    }

    bool IsOpen() const override { return open; }
    bool Execute(const QString &sql, const QVariantList &values = {}, qint64 *rowsAffected = nullptr) override
    {
        if (!Record(sql, values))
            return false;
        return !m_inner || Pass(m_inner->Execute(sql, values, rowsAffected));
    }
    std::optional<DbRows> Select(const QString &sql, const QVariantList &values = {}) override
    {
        if (!Record(sql, values))
            return std::nullopt;
        if (m_inner) {
            auto rows = m_inner->Select(sql, values);
            Pass(rows.has_value());
            return rows;
        }
        for (const auto &[pattern, rows] : answers) {
            if (pattern.match(sql).hasMatch())
                return rows;
        }
        return DbRows{};
    }
    bool BeginTransaction() override
    {
        if (journal)
            *journal << QStringLiteral("BEGIN");
        statements << QStringLiteral("BEGIN");
        boundValues << QVariantList();
        return !m_inner || m_inner->BeginTransaction();
    }
    bool Commit() override
    {
        if (journal)
            *journal << QStringLiteral("COMMIT");
        statements << QStringLiteral("COMMIT");
        boundValues << QVariantList();
        return !m_inner || m_inner->Commit();
    }
    const DbError &LastError() const override { return m_error; }
    void ClearError() override { m_error = DbError(); }
    QList<ProviderError> ProviderErrors() const override { return m_providerErrors; }
    void ClearProviderErrors() override { m_providerErrors.clear(); }

    // Makes the next failure as a failed open would (the creators' connector).
    void SetOpenFailure(qint32 code, const QStringList &descriptions)
    {
        open = false;
        Fail(code, descriptions);
    }

private:
    bool Record(const QString &sql, const QVariantList &values)
    {
        statements << sql;
        boundValues << values;
        if (journal)
            *journal << sql;
        if (!open) {
            Fail(DbErrorNumber::Unspecified, {QStringLiteral("The database connection is not open.")});
            return false;
        }
        for (const Failure &f : std::as_const(failures)) {
            if (f.pattern.match(sql).hasMatch()) {
                Fail(f.code, f.descriptions);
                return false;
            }
        }
        return true;
    }
    void Fail(qint32 code, const QStringList &descriptions)
    {
        m_error.number = code;
        m_error.providerCode = code;
        m_error.description = descriptions.value(descriptions.size() - 1);
        m_error.source = QStringLiteral("ODBC");
        m_providerErrors.clear();
        for (const QString &d : descriptions)
            m_providerErrors << ProviderError{QString(), 0, d};
    }
    bool Pass(bool ok)
    {
        if (!ok) {
            m_error = m_inner->LastError();
            m_providerErrors = m_inner->ProviderErrors();
        }
        return ok;
    }

    StatementRunner *m_inner = nullptr;
    DbError m_error;
    QList<ProviderError> m_providerErrors;
};

// Compares `text` with the golden file tests/fixtures/servers/<name>; with
// ORVANTA_WRITE_GOLDEN=1 in the environment the file is written instead.
inline ::testing::AssertionResult MatchesGolden(const QString &text, const QString &name)
{
    const QString path = FixturePath(QStringLiteral("servers/") + name);
    if (qgetenv("ORVANTA_WRITE_GOLDEN") == "1") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        out.write(text.toUtf8());
        return ::testing::AssertionSuccess();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "missing golden file " << path.toStdString();
    const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(expected.size(), actual.size()); ++i) {
        if (expected.value(i) != actual.value(i))
            return ::testing::AssertionFailure() << name.toStdString() << " line " << (i + 1) << ":\n  expected: "
                                                 << expected.value(i).toStdString() << "\n  actual:   "
                                                 << actual.value(i).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The statements as a golden file holds them: one a paragraph, each ending with ";".
inline QString GoldenText(const QStringList &statements)
{
    QString text;
    for (const QString &s : statements)
        text += s + QStringLiteral(";\n");
    return text;
}
