#pragma once

#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "database/connection.h"
#include "database/messagetablefile.h"

#include <QFile>

#include <utility>
#include <vector>

// The message table shipped with the program, copied into the test's program
// folder and loaded in English, as the first start leaves it; released again at
// the end of the scope.
class ShippedMessagesInEnglish
{
public:
    ShippedMessagesInEnglish()
    {
        SetMessageTableFile(&DatabaseMessageTableFile());
        const QString file = ProgramFile(MessageTableFileName());
        QFile::remove(file);
        copied = QFile::copy(ShippedMessageTablePath(), file);
        WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("1"));
        LoadMessageTable();
    }
    ~ShippedMessagesInEnglish()
    {
        ReleaseMessageTable();
        SetMessageTableFile(nullptr);
    }
    ShippedMessagesInEnglish(const ShippedMessagesInEnglish &) = delete;
    ShippedMessagesInEnglish &operator=(const ShippedMessagesInEnglish &) = delete;

    // True when the table was found and is the one in use.
    bool Loaded() const { return copied && MessageTable().Language == 1; }

private:
    bool copied = false;
};

// The shipped table with its second language named, marked as held and
// holding the given translations, loaded as the program loads it when
// Orvanta.ini says Language=2; released again at the end of the scope.
class ShippedMessagesInASecondLanguage
{
public:
    explicit ShippedMessagesInASecondLanguage(const std::vector<std::pair<qint32, QString>> &translations)
    {
        SetMessageTableFile(&DatabaseMessageTableFile());
        const QString file = ProgramFile(MessageTableFileName());
        QFile::remove(file);
        copied = QFile::copy(ShippedMessageTablePath(), file);
        {
            DbConnection table;
            copied = copied && table.OpenSqlite(file)
                  && table.Execute(QStringLiteral("UPDATE Translate SET Lang2 = 'Deutsch' WHERE Nrcrt IN (1, 2)"));
            for (const auto &[number, text] : translations)
                copied = copied && table.Execute(QStringLiteral("UPDATE Translate SET Lang2 = ? WHERE Nrcrt = ?"), {text, number});
        }
        WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("2"));
        LoadMessageTable();
    }
    ~ShippedMessagesInASecondLanguage()
    {
        ReleaseMessageTable();
        SetMessageTableFile(nullptr);
        WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("1"));
    }
    ShippedMessagesInASecondLanguage(const ShippedMessagesInASecondLanguage &) = delete;
    ShippedMessagesInASecondLanguage &operator=(const ShippedMessagesInASecondLanguage &) = delete;

    // True when the table was found, changed and is the one in use.
    bool Loaded() const { return copied && MessageTable().Language == 2; }

private:
    bool copied = false;
};
