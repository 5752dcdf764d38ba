#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

// The message table: every text the user sees is asked for by its English
// wording and its message number, and comes back in the language chosen for
// this run. The lookup works on the table as loaded into memory at start; the
// file is read and written by a MessageTableFile (below) that the program's
// start-up installs. The table is "MessageOrv.mdb" in the program folder, an
// SQLite file with two tables:
//   Translate (Nrcrt integer, Lang1 … Lang6 text, FormNameID integer):
//     one row a message, Lang1 English, Lang2 … Lang6 the other languages
//     (Null, empty or only blanks: not translated); row 1 holds the names of
//     the six languages, row 2 marks with a non-Null text the languages the
//     file holds;
//   FormTable (FormID integer, Description text): the windows under which the
//     translation editor lists the messages.
// Column names are matched without regard to case.

// Returns the text to show for `defaultText`, the caller's English wording,
// and `messageNumber` (0: no message of its own, the text comes back
// unchanged). Before LoadMessageTable has run, and whenever the table cannot
// be used, the result is `defaultText`. Never fails.
QString GetMessageText(const QString &defaultText, qint32 messageNumber);

// "Orvanta": the title of the program's message boxes.
QString ProgramTitle();

// The table's file name in the program folder.
QString MessageTableFileName();

// The program-wide translation state, filled by LoadMessageTable.
struct MessageTableRecord
{
    // 0: the callers' English texts; 1 to 6: column Lang1 to Lang6.
    quint8 Language = 0;
    // What an untranslated message shows: 0 the file's English text, 1
    // "#" number "=" English text, 2 ask the user for a translation (through
    // the translation prompt below), any other value an empty text.
    quint8 TranslateMode = 0;
    // Full path of the message table file.
    QString FilePath;
};
const MessageTableRecord &MessageTable();

// Sets Language in memory (the options dialog, when the user picks another
// language). The table keeps the column loaded at start: a language whose
// column was not loaded answers with the callers' texts (language 1, the
// file's English, always answers) until the next start.
void SetMessageLanguage(quint8 language);

// Reads "General"/"Language" (default 1) and "TranslateMode" (default 0) of
// the program's INI file and loads MessageOrv.mdb of the program folder. A
// missing, damaged or locked file, a missing table or column, an empty table,
// a language outside 1 to 6 or no installed MessageTableFile leave Language
// at 0, without a message. When the file has fewer or more rows than the
// table shipped with this build, one of the two warnings below goes to the
// warning hook and loading goes on. Also sets the unit labels. May be called
// again (it releases the loaded table first).
void LoadMessageTable();

// Closes the table (shutdown). Later lookups give the callers' texts.
void ReleaseMessageTable();

// True while the table is loaded for lookups.
bool MessageTableIsOpen();

// The number of messages of the table shipped with this build (the defaults
// folder's MessageOrv.mdb), or -1 when that file cannot be read.
int ShippedMessageCount();

// The shipped table's file (in the defaults folder; the name's case may differ).
QString ShippedMessageTablePath();

// The two warnings about the row count, fixed English.
QString MessageTableOlderWarning();
QString MessageTableNewerWarning();

// Program-wide unit labels, set by LoadMessageTable: RpmText (message 5
// "RPM") and HzText (message 4 "Hz") in the chosen language, SecondsText
// "sec.", EnvelopeUnitText "gE" (windows switch it to "dB" or "gEN"), and
// FrequencyInHz, true when per-user "Settings"/"CPM" (default "0") is "0",
// that is when frequencies are shown in Hz rather than in cycles per minute.
// Before loading they hold those English texts and true.
QString RpmText();
QString HzText();
QString SecondsText();
QString EnvelopeUnitText();
bool FrequencyInHz();
void SetRpmText(const QString &text);
void SetHzText(const QString &text);
void SetEnvelopeUnitText(const QString &text);
void SetFrequencyInHz(bool inHz);

// Translate mode 2 asks the user through this hook (the program entry installs
// a modal input box): it gets the title and the prompt and returns the typed
// text, or nullopt when the user cancelled. Without a hook every question
// counts as cancelled. Lookups made while the hook runs are answered normally.
using TranslationPromptHook = std::function<std::optional<QString>(const QString &title, const QString &prompt)>;
void SetTranslationPromptHook(TranslationPromptHook hook);

// Every lookup of a message number other than 0 is reported to this hook,
// with the caller's English text, before it is answered (the check that the
// shipped table holds every number the program asks for). Null: none.
using MessageLookupHook = std::function<void(qint32 messageNumber, const QString &defaultText)>;
void SetMessageLookupHook(MessageLookupHook hook);

// The row-count warnings go to this hook (the program entry installs a
// warning box); without a hook they go to the Qt warning log.
using MessageWarningHook = std::function<void(const QString &title, const QString &text)>;
void SetMessageWarningHook(MessageWarningHook hook);

// Rows 1 and 2 of a message table file, as the first-run language window and
// the options dialog read them (the file is opened read-only).
struct LanguageRows
{
    bool NamesRead = false;                         // the query of row 1 could be run
    std::array<std::optional<QString>, 6> Names;    // row 1, Lang1 … Lang6; nullopt: Null or no row
    bool HeldRead = false;                          // the query of row 2 could be run
    bool HasHeldRow = false;                        // row 2 exists
    std::array<bool, 6> Held{};                     // row 2: the column is not Null
};
// Through the installed MessageTableFile; nothing read without one.
LanguageRows ReadLanguageRows(const QString &filePath);

// One message of a loaded table: the first row (in file order) of its number.
struct LoadedMessage
{
    qint64 RowKey = 0;                // the row's own key in the file, where a translation is stored
    std::optional<QString> English;   // Lang1; nullopt is Null
    std::optional<QString> Text;      // the loaded language's column; nullopt is Null
};

// The table as read for one language.
struct LoadedMessageTable
{
    int RowCount = 0;                      // rows of Translate
    QHash<qint32, LoadedMessage> Messages; // by Nrcrt
};

// Reading and writing the table file. The program's start-up installs the
// database layer's one; tests may install their own.
class MessageTableFile
{
public:
    virtual ~MessageTableFile() = default;
    // Every message with Lang1 and column Lang<language> (1 to 6); nullopt when
    // the file is missing, damaged or locked, or a table or column is missing.
    // Never creates the file.
    virtual std::optional<LoadedMessageTable> Load(const QString &filePath, int language) = 0;
    // Rows of Translate; -1 when the file cannot be read.
    virtual int CountMessages(const QString &filePath) = 0;
    // Stores `text` in column Lang<language> of row `rowKey`; false when the
    // file refused it.
    virtual bool StoreTranslation(const QString &filePath, qint64 rowKey, int language, const QString &text) = 0;
    virtual LanguageRows ReadLanguageRows(const QString &filePath) = 0;
};
// Installs the reader and writer (not owned; nullptr removes it).
void SetMessageTableFile(MessageTableFile *file);

// `path` when it exists; otherwise the file of its folder whose name differs
// only in case, when there is one; otherwise `path`. (The message table is
// written "MessageOrv.mdb" and "MessageORV.mdb".)
QString FindFileIgnoringCase(const QString &path);
