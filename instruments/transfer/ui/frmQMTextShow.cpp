/*
 * Shows a note's RTF in an editable rich text box and writes or prints what the box holds at that
 * moment, including edits. Text enters through setTextString, which converts it to bytes and
 * parses it into the editor's document. Save asks for a name and hands it to SaveText, which
 * builds all the bytes before it touches the disk. The constructor and closeEvent share the stored
 * window place, reading and writing it in twips at 15 to the pixel.
 */
#include "instruments/transfer/ui/frmQMTextShow.h"

#include "common/atomicfile.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/rtf.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/richtextprint.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"

#include <QCloseEvent>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Prefix of the stored position keys, used for both reading and writing; changing it would leave
// places already stored unread.
const QString kWindowName = QStringLiteral("frmQMTextShow");

QString QMTextShowText(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// Adding 0.5 before the cut rounds a positive size to the nearest pixel: 4476 twips give 298.4, so
// 298; 6540 give exactly 436.
int Px(int twips)
{
    return int(twips / 15.0 + 0.5);
}

} // namespace

frmQMTextShow::frmQMTextShow(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                         | Qt::WindowCloseButtonHint)
{
    // Closing by the Exit button or the title bar takes the same path: closeEvent stores the
    // place, then Qt deletes the window and the destructor clears QMTextShowOpen.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QMTextShowText("Transfer data", 4101));
    Toolbar1 = new QToolBar(this);
    QAction *save = Toolbar1->addAction(ProgramIcon(QStringLiteral("document-save")), QString());
    save->setToolTip(QMTextShowText("Save contents or selection", 4102));
    QAction *print = Toolbar1->addAction(ProgramIcon(QStringLiteral("document-print")), QString());
    print->setToolTip(QMTextShowText("Print the contents or selection", 4103));
    Toolbar1->addSeparator();
    QAction *exit = Toolbar1->addAction(ProgramIcon(QStringLiteral("application-exit")), QString());
    exit->setToolTip(QMTextShowText("Exit", 1012));
    rtbRichTextBox = new QTextEdit(this);
    rtbRichTextBox->setAcceptRichText(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(rtbRichTextBox);
    connect(save, &QAction::triggered, this, &frmQMTextShow::Save);
    connect(print, &QAction::triggered, this, &frmQMTextShow::Print);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    const UserSettings &s = UserSettings::Instance();
    using Edge = UserSettings::Edge;
    // The stored place and size are the frame's, title bar included.
    SetOuterGeometry(this, QRect(Px(s.PositionTwips(kWindowName, Edge::Left, 20)),
                                 Px(s.PositionTwips(kWindowName, Edge::Top, 20)),
                                 Px(s.PositionTwips(kWindowName, Edge::Width, 6540)),
                                 Px(s.PositionTwips(kWindowName, Edge::Height, 4476))));
    QMTextShowOpen = true;
}

frmQMTextShow::~frmQMTextShow()
{
    QMTextShowOpen = false;
}

void frmQMTextShow::setTextString(const QString &rtf)
{
    rtbRichTextBox->clear();
    ReadRtf(*rtbRichTextBox->document(), ToWindows1252(rtf));
}

bool frmQMTextShow::SaveText(const QString &path, QString *reason) const
{
    const QTextCursor cursor = rtbRichTextBox->textCursor();
    // A selection of only spaces or line ends counts as none, so the whole text is saved.
    const bool selection = !cursor.selection().toPlainText().trimmed().isEmpty();
    const bool rtf = path.right(4).compare(QStringLiteral(".rtf"), Qt::CaseInsensitive) == 0;
    QByteArray bytes;
    if (rtf) {
        if (selection) {
            // WriteRtf takes a whole document, so the selected fragment is first copied, with its
            // formatting, into a temporary one.
            QTextDocument part;
            QTextCursor(&part).insertFragment(cursor.selection());
            bytes = WriteRtf(part);
        } else {
            bytes = WriteRtf(*rtbRichTextBox->document());
        }
    } else {
        bytes = (selection ? cursor.selection().toPlainText() : rtbRichTextBox->toPlainText()).toUtf8();
    }
    bytes += "\r\n";
    FileUnderConstruction file(path);
    if (!file.Create(reason, FileUnderConstruction::Access::User))
        return false;
    QFile out(file.TemporaryPath());
    // A short write or a failed flush, as on a full disk, returns before Commit, so incomplete
    // bytes never replace the target.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        if (reason)
            *reason = out.errorString();
        return false;
    }
    // Closed before Commit, because Windows generally refuses to rename or replace a file that is
    // still open.
    out.close();
    return file.Commit(FileUnderConstruction::Existing::Replace, reason);
}

void frmQMTextShow::Save()
{
    GCommonDialog dialog(Dialogs != nullptr ? *Dialogs : QtCommonDialogRunner());
    QString name = ProgramFolder() + QStringLiteral("/*.rtf"), title;
    QString filter = QMTextShowText("Text Format Files", 4104) + QStringLiteral("(*.txt)|*.txt|")
        + QMTextShowText("Rich text format files", 259) + QStringLiteral("(*.rtf)|*.rtf");
    qint32 index = 1, flags = 0;
    if (!dialog.VBGetSaveFileName(name, title, true, filter, index, ProgramFolder(), QString(), QString(), this, flags))
        return;
    // Only the name's ending decides the format; the filter index isn't passed on, so "note.txt"
    // is written as plain text whichever filter was picked.
    SaveText(name);
}

void frmQMTextShow::Print()
{
    PrintRichTextBox(rtbRichTextBox, Dialogs != nullptr ? *Dialogs : QtCommonDialogRunner(), this);
}

void frmQMTextShow::closeEvent(QCloseEvent *event)
{
    // A minimized or maximized window keeps the place stored earlier, so the next one doesn't open
    // at screen size or out of sight.
    if (!isMinimized() && !isMaximized()) {
        UserSettings &s = UserSettings::Instance();
        using Edge = UserSettings::Edge;
        const QRect g = OuterRect(this);
        s.SetPositionTwips(kWindowName, Edge::Left, g.x() * 15);
        s.SetPositionTwips(kWindowName, Edge::Top, g.y() * 15);
        s.SetPositionTwips(kWindowName, Edge::Width, g.width() * 15);
        s.SetPositionTwips(kWindowName, Edge::Height, g.height() * 15);
    }
    QWidget::closeEvent(event);
}
