#pragma once

#include "database/connection.h"

#include <QString>

// Every row of every table of an SQLite file, table by table in key order,
// as one text: two states of a file with the same content give the same text.
inline QString DatabaseContent(DbConnection &db)
{
    QString content;
    const auto tables = db.Select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    if (!tables)
        return QStringLiteral("<unreadable>");
    for (const auto &table : tables->rows) {
        const QString name = table.value(0).toString();
        content += QLatin1Char('[') + name + QStringLiteral("]\n");
        const auto rows = db.Select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
        if (!rows)
            return QStringLiteral("<unreadable ") + name + QLatin1Char('>');
        for (const auto &row : rows->rows) {
            for (const QVariant &v : row)
                content += (v.isNull()                          ? QStringLiteral("null")
                            : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                  : v.toString())
                    + QLatin1Char('|');
            content += QLatin1Char('\n');
        }
    }
    return content;
}
