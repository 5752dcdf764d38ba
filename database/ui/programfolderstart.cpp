#include "database/ui/programfolderstart.h"

#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/frmSelectLanguage.h"
#include "database/messagetablefile.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

bool PrepareProgramFolder(const ProgramFolderStartHooks &hooks)
{
    // The program folder is the user's own: the read-only defaults (message
    // table and the rest) are copied in when missing.
    QStringList failures;
    if (!SeedProgramFolder(&failures)) {
        const QString text = QStringLiteral("These files could not be copied into the program folder:\n\n")
                             + failures.join(QStringLiteral("\n\n"));
        if (hooks.messageWarning)
            hooks.messageWarning(ProgramTitle(), text);
        else
            QMessageBox::warning(nullptr, ProgramTitle(), text);
    }
    // A program update brings new messages; the user's own translations stay.
    MergeShippedMessages();

    const QString ini = ProgramIniFile();
    if (QFileInfo::exists(ini))
        return true;
    QString why;
    if (!WriteDefaultIni(ini, &why)) {
        const QString text =
            QStringLiteral("The settings file %1 cannot be written: %2\n\nOrvanta cannot start.").arg(ini, why);
        if (hooks.fatalMessage)
            hooks.fatalMessage(text);
        else
            QMessageBox::critical(nullptr, ProgramTitle(), text);
        return false;
    }
    frmSelectLanguage language;
    if (hooks.askLanguage)
        hooks.askLanguage(language);
    else
        language.exec();
    return true;
}
