#pragma once

#include <QString>

#include <functional>

class frmSelectLanguage;

// What the start of the program shows while it readies the program folder,
// each replaceable: the first-run language window (default: exec()), the
// warning about defaults that could not be copied (default: a warning box)
// and why the program cannot start (default: an error box).
struct ProgramFolderStartHooks
{
    std::function<void(frmSelectLanguage &)> askLanguage;
    std::function<void(const QString &title, const QString &text)> messageWarning;
    std::function<void(const QString &)> fatalMessage;
};

// Readies the program folder at a start: fills it with the read-only
// defaults it lacks (telling the user which could not be copied), brings the
// user's message table up to the shipped one, and on the first run (no
// "Orvanta.ini" in the folder) writes the default INI file and asks for the
// language, which the language window writes as "General"/"Language".
// Returns false when the INI file cannot be written; the user has been told.
bool PrepareProgramFolder(const ProgramFolderStartHooks &hooks = {});
