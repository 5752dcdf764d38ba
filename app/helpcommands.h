#pragma once

#include <QString>

// The Help menu's pages: the program's own help, HTML pages installed with the
// defaults and copied into the program folder ("Help/Contents.html" the table
// of contents, "Help/Index.html" the index), shown in the desktop's browser;
// and the online manual at the address of the setting "Options"/"OnlineManual".

// The full path of the contents page (index false) or the index page.
QString HelpPagePath(bool index);

// The online manual's address as set; empty while none is set (the command
// is then disabled).
QString OnlineManualAddress();

// Registers "ShowHelpContents", "ShowHelpIndex" and "HelpOnLine" with the
// command dispatch (common/windowopener.h). A page that is missing, or that no
// program of the desktop opens, is named in a warning; an address the browser
// does not take is passed over.
void RegisterHelpCommands();
