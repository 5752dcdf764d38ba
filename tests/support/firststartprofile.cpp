// Linked into a test program, and with ORVANTA_TEST_PROFILE=firststart in its
// environment, every case of the program starts where a user's first start
// leaves the program folder: the program readies it (defaults, default INI
// file) and shows its language window, answered with the first option
// (English), then loads the message table as the start-up does first.
#include "firstlanguage.h"
#include "testfolder.h"

#include "common/messages.h"
#include "database/messagetablefile.h"
#include "database/ui/programfolderstart.h"

#include <gtest/gtest.h>

namespace {

void FirstStart()
{
    SetMessageTableFile(&DatabaseMessageTableFile());
    ProgramFolderStartHooks hooks;
    hooks.askLanguage = AnswerWithTheFirstLanguage;
    hooks.messageWarning = [](const QString &, const QString &text) { ADD_FAILURE() << text.toStdString(); };
    hooks.fatalMessage = [](const QString &text) { ADD_FAILURE() << text.toStdString(); };
    ASSERT_TRUE(PrepareProgramFolder(hooks));
    LoadMessageTable();
    ASSERT_EQ(MessageTable().Language, 1);
}

void ProgramEnd()
{
    ReleaseMessageTable();
    SetMessageTableFile(nullptr);
}

[[maybe_unused]] const bool installed = [] {
    if (qEnvironmentVariable("ORVANTA_TEST_PROFILE") == QLatin1String("firststart"))
        SetTestCaseProfile(FirstStart, ProgramEnd);
    return true;
}();

} // namespace
