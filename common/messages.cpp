/*
 * Answers text lookups from a message table held in memory, with all state in one shared object.
 * LoadMessageTable reads the language and translate mode from the INI file, has the installed
 * MessageTableFile read the rows, and fetches the unit labels last because they are lookups
 * themselves. GetMessageText takes the chosen column and, when that is blank, falls back according
 * to the translate mode. The MessageTableFile has to be installed before loading, and so does the
 * warning hook if it is to receive the row-count warnings.
 */
#include "common/messages.h"

#include "common/ini.h"
#include "common/inisettings.h"
#include "common/programfolder.h"
#include "common/usersettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The chosen language (table.Language) and the loaded column (viewLanguage) are kept apart,
// because SetMessageLanguage changes the first without reading the file again. Lookups compare the
// two before they trust a row's Text.
struct MessageState
{
    MessageTableRecord table;
    bool open = false;
    int viewLanguage = 0; // the language column loaded with the table
    LoadedMessageTable loaded;
    // Borrowed: whoever installs it must keep it alive until it is replaced or removed.
    MessageTableFile *file = nullptr;
    QString rpmText = QStringLiteral("RPM");
    QString hzText = QStringLiteral("Hz");
    QString secondsText = QStringLiteral("sec.");
    QString envelopeUnitText = QStringLiteral("gE");
    bool frequencyInHz = true;
    TranslationPromptHook prompt;
    MessageWarningHook warning;
    MessageLookupHook lookup;
};

MessageState &state()
{
    static MessageState s;
    return s;
}

// Blanks in the sense of the table's "only spaces": the space character alone.
bool onlySpaces(const QString &text)
{
    // An empty text never enters the loop and so counts as blank too.
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

void warn(const QString &text)
{
    MessageState &s = state();
    if (s.warning)
        s.warning(ProgramTitle(), text);
    else
        qWarning("%s", qPrintable(text));
}

void setUnitLabels()
{
    MessageState &s = state();
    // These are ordinary lookups: the lookup hook sees them, and in mode 2 a blank translation can
    // already bring up the prompt during loading.
    s.rpmText = GetMessageText(QStringLiteral("RPM"), 5);
    s.hzText = GetMessageText(QStringLiteral("Hz"), 4);
    s.frequencyInHz = UserSettings::Instance().Get(UserKey::FrequencyDisplay) == FrequencyUnit::Hz;
}

} // namespace

QString ProgramTitle()
{
    return QStringLiteral("Orvanta");
}

QString MessageTableFileName()
{
    return QStringLiteral("MessageOrv.mdb");
}

const MessageTableRecord &MessageTable()
{
    return state().table;
}

void SetMessageLanguage(quint8 language)
{
    state().table.Language = language;
}

bool MessageTableIsOpen()
{
    return state().open;
}

QString MessageTableOlderWarning()
{
    return QStringLiteral("MessageOrv.mdb is an older version.\n\n"
                          "English language will be used for the new messages \n\n"
                          "Please reinstall again the software or Service Pack");
}

QString MessageTableNewerWarning()
{
    return QStringLiteral("MessageOrv.mdb is an new version.\n\n"
                          "Some of messages may appear unproperly\n\n"
                          "Please reinstall again the software!");
}

QString ShippedMessageTablePath()
{
    return FindFileIgnoringCase(DefaultsFolder() + QLatin1Char('/') + MessageTableFileName());
}

int ShippedMessageCount()
{
    MessageTableFile *file = state().file;
    return file ? file->CountMessages(ShippedMessageTablePath()) : -1;
}

void SetMessageTableFile(MessageTableFile *file)
{
    state().file = file;
}

LanguageRows ReadLanguageRows(const QString &filePath)
{
    MessageTableFile *file = state().file;
    return file ? file->ReadLanguageRows(filePath) : LanguageRows();
}

void ReleaseMessageTable()
{
    // The language, mode, file path, labels and hooks stay as they are; the cleared open flag
    // alone is enough to make lookups return the callers' texts.
    MessageState &s = state();
    s.open = false;
    s.viewLanguage = 0;
    s.loaded = LoadedMessageTable();
}

void LoadMessageTable()
{
    // Released before anything is read, so a failed reload leaves no rows of the former table
    // behind.
    ReleaseMessageTable();
    MessageState &s = state();
    s.table = MessageTableRecord();

    const QString folder = ProgramFolder();
    const QString ini = ProgramIniFile();
    const auto language = IniWholeNumber32(ReadIniValue(QStringLiteral("General"), QStringLiteral("Language"),
                                                        QStringLiteral("1"), ini));
    const auto mode = IniLeadingNumber(ReadIniValue(QStringLiteral("General"), QStringLiteral("TranslateMode"),
                                                    QStringLiteral("0"), ini));
    // Set even when loading fails later; translations typed by the user are stored under this same
    // path.
    s.table.FilePath = FindFileIgnoringCase(folder + QLatin1Char('/') + MessageTableFileName());
    s.secondsText = QStringLiteral("sec.");
    s.envelopeUnitText = QStringLiteral("gE");

    // A language or mode that is no byte is treated like a table that cannot be used.
    const bool usable = language && *language >= 1 && *language <= 6 && mode && *mode >= 0 && *mode <= 255;
    // Stays empty when the settings are unusable or no reader is installed, so one test below
    // covers these cases and a failed read. The language is dereferenced only after usable has
    // checked it.
    std::optional<LoadedMessageTable> loaded;
    if (usable && s.file)
        loaded = s.file->Load(s.table.FilePath, *language);
    if (loaded && loaded->RowCount > 0) {
        // Copied out first, because the next line moves the table away.
        const int rows = loaded->RowCount;
        s.loaded = std::move(*loaded);
        s.table.Language = quint8(*language);
        s.table.TranslateMode = quint8(*mode);
        s.viewLanguage = *language;
        s.open = true;
        // Both -1 (unreadable) and 0 skip the comparison, so a missing shipped table causes no
        // warning.
        const int shipped = ShippedMessageCount();
        if (shipped > 0 && rows < shipped)
            warn(MessageTableOlderWarning());
        else if (shipped > 0 && rows > shipped)
            warn(MessageTableNewerWarning());
    }
    if (!s.open) {
        s.loaded = LoadedMessageTable();
        s.table.Language = 0;
        s.table.TranslateMode = 0;
    }
    // Runs after a failed load as well; the lookups then return the English "RPM" and "Hz".
    setUnitLabels();
}

QString GetMessageText(const QString &defaultText, qint32 messageNumber)
{
    MessageState &s = state();
    // Called ahead of every early return, so numbers are reported even while no table is loaded.
    if (s.lookup && messageNumber != 0)
        s.lookup(messageNumber, defaultText);
    const int language = s.table.Language;
    // Number 0 is a text without a message of its own, whatever the file holds.
    if (language == 0 || !s.open || messageNumber == 0)
        return defaultText;
    // Only Lang1 and the column loaded at start are in the view.
    if (language != 1 && language != s.viewLanguage)
        return defaultText;

    const auto found = s.loaded.Messages.constFind(messageNumber);
    if (found == s.loaded.Messages.constEnd())
        return defaultText;
    // A copy, because the prompt below may lead to a release or reload that would invalidate the
    // iterator.
    const LoadedMessage message = *found;
    // With column 3 loaded and language 1 chosen, English answers; the check above has ruled out
    // every other mismatch.
    const std::optional<QString> &text = language == s.viewLanguage ? message.Text : message.English;
    if (text && !onlySpaces(*text))
        return *text;
    const std::optional<QString> &english = message.English;

    switch (s.table.TranslateMode) {
    case 0:
        // Only a Null English text gives way to the caller's wording; one that is empty or blank
        // is returned as it stands.
        return english ? *english : defaultText;
    case 1:
        // Message 12 with English text "Save" shows as "#12=Save", and with a Null one as "#12=".
        return QLatin1Char('#') + QString::number(messageNumber) + QLatin1Char('=') + english.value_or(QString());
    case 2: {
        if (!s.prompt)
            return defaultText;
        // Copy the hook: lookups made while the box is open may run it again.
        const TranslationPromptHook prompt = s.prompt;
        const QString title = ProgramTitle() + QStringLiteral(" message #") + QString::number(messageNumber);
        const QString question =
            QStringLiteral("Please translate the follow English message in your language: \n\n") + defaultText;
        // Control may stay here for long while other code runs lookups, so state read earlier has
        // to be checked again afterwards.
        const std::optional<QString> answer = prompt(title, question);
        if (!answer || onlySpaces(*answer))
            return defaultText;
        // The table may have been released while the box was open.
        if (!s.open || !s.file || !s.file->StoreTranslation(s.table.FilePath, message.RowKey, language, *answer))
            return defaultText;
        // The loaded table answers with the stored translation from now on.
        const auto stored = s.loaded.Messages.find(messageNumber);
        // Searched afresh and compared by row key, since a reload during the prompt may have put
        // another row under this number.
        if (stored != s.loaded.Messages.end() && stored->RowKey == message.RowKey) {
            if (language == s.viewLanguage)
                stored->Text = *answer;
            // When English is also the loaded column, Text and English hold the same cell, so both
            // are updated.
            if (language == 1)
                stored->English = *answer;
        }
        return *answer;
    }
    default:
        return QString();
    }
}

QString RpmText()
{
    return state().rpmText;
}

QString HzText()
{
    return state().hzText;
}

QString SecondsText()
{
    return state().secondsText;
}

QString EnvelopeUnitText()
{
    return state().envelopeUnitText;
}

bool FrequencyInHz()
{
    return state().frequencyInHz;
}

void SetRpmText(const QString &text)
{
    state().rpmText = text;
}

void SetHzText(const QString &text)
{
    state().hzText = text;
}

void SetEnvelopeUnitText(const QString &text)
{
    state().envelopeUnitText = text;
}

void SetFrequencyInHz(bool inHz)
{
    state().frequencyInHz = inHz;
}

void SetTranslationPromptHook(TranslationPromptHook hook)
{
    state().prompt = std::move(hook);
}

void SetMessageLookupHook(MessageLookupHook hook)
{
    state().lookup = std::move(hook);
}

void SetMessageWarningHook(MessageWarningHook hook)
{
    state().warning = std::move(hook);
}

QString FindFileIgnoringCase(const QString &path)
{
    const QFileInfo info(path);
    // An exact match returns before the folder is listed, and wins over names that differ in case.
    if (info.exists())
        return path;
    const QDir folder = info.dir();
    if (!folder.exists())
        return path;
    const QString name = info.fileName();
    // Sorted by name, so the choice is repeatable when several files differ only in case: the
    // first match wins. Hidden and system files are listed too.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return path;
}
