#pragma once

#include "database/connection.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>

#include <dlfcn.h>

#include <functional>

// Records every statement SQLite runs on a connection, through the engine's
// own trace hook (the library the Qt driver loaded), so that tests count the
// real reads rather than our calls.
class StatementTrace
{
public:
    explicit StatementTrace(DbConnection &db)
    {
        using TraceFn = int (*)(void *, unsigned, int (*)(unsigned, void *, void *, void *), void *);
        const QVariant handle = db.Database().driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        m_db = *static_cast<void *const *>(handle.constData());
        void *library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return;
        m_trace = reinterpret_cast<TraceFn>(dlsym(library, "sqlite3_trace_v2"));
        if (m_trace)
            m_trace(m_db, 1 /* statement */, &StatementTrace::Callback, this);
    }
    ~StatementTrace()
    {
        if (m_trace)
            m_trace(m_db, 0, nullptr, nullptr);
    }
    bool Installed() const { return m_trace != nullptr; }
    QStringList Take()
    {
        QStringList s = m_statements;
        m_statements.clear();
        return s;
    }
    // Called with each statement as the engine starts it (what the program
    // shows meanwhile can be looked at there).
    std::function<void(const QString &sql)> OnStatement;

    static qsizetype Reading(const QStringList &statements, const QString &table)
    {
        qsizetype n = 0;
        const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(table), QRegularExpression::CaseInsensitiveOption);
        for (const QString &s : statements)
            n += s.contains(re) ? 1 : 0;
        return n;
    }

private:
    static int Callback(unsigned type, void *context, void *, void *sql)
    {
        if (type == 1 && sql) {
            auto *trace = static_cast<StatementTrace *>(context);
            const QString text = QString::fromUtf8(static_cast<const char *>(sql));
            trace->m_statements << text;
            if (trace->OnStatement)
                trace->OnStatement(text);
        }
        return 0;
    }
    int (*m_trace)(void *, unsigned, int (*)(unsigned, void *, void *, void *), void *) = nullptr;
    void *m_db = nullptr;
    QStringList m_statements;
};
