#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// What the translation editor reads and writes of the message table file
// (layout: common/messages.h), on a connection of its own held from the
// editor's load to its close. The database layer provides it
// (database/translationtable.h); tests may give their own.

// One message as the editor lists it.
struct TranslationRow
{
    qint64 RowKey = 0; // the row's own key in the file
    qint32 Nrcrt = 0;
    std::array<std::optional<QString>, 6> Lang; // Lang1 … Lang6; nullopt is Null
    QString Description;                        // FormTable's description of the row's window
};

class TranslationTableSession
{
public:
    virtual ~TranslationTableSession() = default;
    // Row 1's Lang1 … Lang6: the language names (nullopt: Null).
    virtual std::array<std::optional<QString>, 6> LanguageNames() = 0;
    // Every message whose FormNameID names a FormTable row, by Nrcrt.
    virtual std::vector<TranslationRow> Messages() = 0;
    // Writes the six names into row 1. False, with the file's reason, when
    // the file refused it.
    virtual bool StoreLanguageNames(const std::array<QString, 6> &names, QString *reason) = 0;
    // Writes Lang1 … Lang6 of the row `rowKey` (an empty text is stored as
    // Null). False, with the file's reason, when the file refused it or the
    // row is gone.
    virtual bool StoreMessage(qint64 rowKey, const std::array<std::optional<QString>, 6> &lang, QString *reason) = 0;
};

class TranslationTableFiles
{
public:
    virtual ~TranslationTableFiles() = default;
    // Opens the file at `path` for editing: it must exist and be a message
    // table with both tables, and messages without a window (FormNameID 0)
    // are moved under window 1. Null, with the reason, when any of that fails;
    // a file that fails is not changed.
    virtual std::unique_ptr<TranslationTableSession> Open(const QString &path, QString *reason) = 0;
};
