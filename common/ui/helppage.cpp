#include "common/ui/helppage.h"

#include "common/desktopopener.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

constexpr char kHelpPage[] = "orvHelpPage";
constexpr char kAnswersHelpKey[] = "orvAnswersHelpKey";

} // namespace

QString HelpPageFile(const QString &page)
{
    return ProgramFile(QStringLiteral("Help/") + page);
}

bool OpenHelpPage(const QString &page)
{
    const QString path = HelpPageFile(page);
    if (!QFileInfo::exists(path)) {
        ShowWarning(MainOwnerWindow(), QStringLiteral("Sorry. File ") + path + QStringLiteral(" missing!"));
        return false;
    }
    if (OpenWithDesktop(path))
        return true;
    ShowWarning(MainOwnerWindow(),
                GetMessageText(QStringLiteral("No program of this desktop opens the help pages."), 14055)
                    + QStringLiteral("\r\n") + GetMessageText(QStringLiteral("The page is the file"), 14056)
                    + QStringLiteral("\r\n") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n")
                    + GetMessageText(QStringLiteral("Open it in a web browser."), 14057));
    return false;
}

void SetHelpPage(QWidget *window, const QString &page)
{
    if (window != nullptr)
        window->setProperty(kHelpPage, page);
}

void SetAnswersHelpKey(QWidget *window)
{
    if (window != nullptr)
        window->setProperty(kAnswersHelpKey, true);
}

QString HelpPageAround(const QWidget *widget, bool *answersItself)
{
    if (answersItself != nullptr)
        *answersItself = false;
    for (const QWidget *w = widget; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property(kAnswersHelpKey).toBool()) {
            if (answersItself != nullptr)
                *answersItself = true;
            return QString();
        }
        const QString page = w->property(kHelpPage).toString();
        if (!page.isEmpty())
            return page;
    }
    return QString();
}
