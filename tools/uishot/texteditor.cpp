// The text editor for the screenshot tool: the description of the
// demonstration plant's cooling-water pump with formatted text, and report
// text 1 (the job report's header) in the report-text mode.

#include "app/application.h"
#include "database/hierarchylookup.h"
#include "app/ui/frmmain.h"
#include "common/mainwindowstate.h"
#include "database/currentdatabase.h"
#include "reports/ui/editorcommands.h"
#include "reports/ui/frmtexteditor.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {

bool TexteditorGrabScreen(const QString &path)
{
    QEventLoop loop;
    QTimer::singleShot(800, &loop, &QEventLoop::quit);
    loop.exec();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

} // namespace

bool GrabTextEditor(const QStringList &paths)
{
    const auto machine = FindMachineByNamePrefix(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"));
    if (!machine || paths.size() < 2)
        return false;
    frmMain *main = MainWindow();
    frmTextEditor &editor = frmTextEditor::Instance();
    DescriptionShown = true;
    editor.setTypeContents(2);
    editor.setNrMach(*machine);
    editor.RefaceDescription();
    QTextEdit &box = *editor.rtfBoxNotes();
    box.selectAll();
    box.textCursor().insertText(QStringLiteral("Cooling water pump, 55 kW, 1480 RPM\n"
                                               "Bearings: SKF 6312 (drive end), SKF 6310 (non-drive end)\n"
                                               "Coupling: flexible, aligned May 2023"));
    QTextCursor c(box.document());
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    box.setTextCursor(c);
    FormatBold(box);
    FormatAlign(box, 1);
    editor.show();
    editor.resize(720, 420);
    editor.move(main->geometry().right() - editor.width() - 40, main->geometry().top() + 140);
    editor.activateWindow();
    bool ok = TexteditorGrabScreen(paths.at(0));
    editor.close(); // stores the description

    editor.setTypeContents(3);
    editor.setNrHeader(1);
    editor.RefaceHeader();
    editor.show();
    editor.resize(720, 420);
    editor.move(main->geometry().right() - editor.width() - 40, main->geometry().top() + 140);
    ok = TexteditorGrabScreen(paths.at(1)) && ok;
    editor.close();
    return ok;
}
