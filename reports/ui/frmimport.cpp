/*
 * Takes an import file from the user, runs it against the open database and reports the result.
 * Transfer picks the path; ImportFile hands it to ImportNotes, moves the progress bar from the
 * callback and shows the text built by NoteImportMessage. These steps share the NoteImportOutcome:
 * Failure is tested before SyntaxErrors for the wording as well as for the kind of box, so the two
 * orders have to stay alike.
 */
#include "reports/ui/frmimport.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "reports/ui/editorcommands.h"
#include "common/ui/windowregistry.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmImport::frmImport(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(GetMessageText(QStringLiteral("Transfer to Notepad"), 224));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Centred by its frame, title bar included.
    CentreOuter(this, owner);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(ProgramIcon(QStringLiteral("document-import"), style()->standardIcon(QStyle::SP_FileDialogContentsView))
                         .pixmap(48, 48));
    top->addWidget(image);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    top->addWidget(m_progress, 1);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    m_transfer = new QPushButton(GetMessageText(QStringLiteral("Transfer"), 28), this);
    m_transfer->setObjectName(QStringLiteral("Command1"));
    m_terminate = new QPushButton(GetMessageText(QStringLiteral("Terminate"), 225), this);
    m_terminate->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch(1);
    buttons->addWidget(m_transfer);
    buttons->addWidget(m_terminate);
    layout->addLayout(buttons);
    connect(m_transfer, &QPushButton::clicked, this, &frmImport::Transfer);
    connect(m_terminate, &QPushButton::clicked, this, &QDialog::reject); // Escape too
    // Fixed only now that the layout is filled, since the size hint comes from its contents. Only
    // the width has a minimum: a hint of 300 x 90 gives 420 x 90.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void frmImport::Transfer()
{
    QString name, title, filter = QStringLiteral("(*.imp)|*.imp");
    bool readOnly = false;
    qint32 index = 1, flags = 0;
    if (!EditorDialog().VBGetOpenFileName(name, title, true, false, readOnly, true, filter, index, ProgramFolder(),
                                          GetMessageText(QStringLiteral("Select an import File"), 226), QString(), this,
                                          flags)
        || name.isEmpty())
        return;
    ImportFile(name);
}

NoteImportOutcome frmImport::ImportFile(const QString &path)
{
    // Off while ImportNotes runs, so the button cannot start a second import inside the first; it
    // is on again before the message box opens.
    m_transfer->setEnabled(false);
    const NoteImportOutcome outcome = ImportNotes(*CurrentDatabase.Connection, path, [this](int percent) {
        m_progress->setValue(percent);
    });
    // The last percentage reported does not decide the end state: an import that reached 60 but
    // did not set Imported goes back to 0.
    m_progress->setValue(outcome.Imported ? 100 : 0);
    m_transfer->setEnabled(true);
    const QString message = NoteImportMessage(outcome);
    if (!outcome.Failure.isEmpty())
        ShowError(this, message, GetMessageText(QStringLiteral("Error"), 227));
    else if (!outcome.SyntaxErrors.isEmpty())
        ShowWarning(this, message, GetMessageText(QStringLiteral("Transfer Error"), 233));
    else
        ShowWarning(this, message);
    return outcome;
}

QString NoteImportMessage(const NoteImportOutcome &outcome)
{
    QString text;
    if (!outcome.Failure.isEmpty()) {
        text = GetMessageText(QStringLiteral("Error"), 227) + QStringLiteral(": ") + outcome.Failure;
    } else if (outcome.SyntaxErrors.isEmpty()) {
        text = QStringLiteral("       ") + GetMessageText(QStringLiteral("Transfer OK"), 234) + QStringLiteral(" !         ");
    } else {
        text = GetMessageText(QStringLiteral("In time of transferring, the following error occurred"), 232)
            + QStringLiteral(": \r\n") + outcome.SyntaxErrors.join(QStringLiteral("\r\n"));
    }
    // Added to whichever text was chosen above, so a failure names its files too. With syntax
    // errors a and b and one file, the message is the heading, a, b, an empty line, "Files read:"
    // and the path.
    if (!outcome.FilesRead.isEmpty()) {
        QStringList files;
        for (const QString &f : outcome.FilesRead)
            files << QDir::toNativeSeparators(f);
        text += QStringLiteral("\r\n\r\nFiles read:\r\n") + files.join(QStringLiteral("\r\n"));
    }
    return text;
}

void RegisterNoteImportCommands()
{
    RegisterCommand(QStringLiteral("ShowImportData"), std::function<void()>([] {
                        // Looked up when the command runs, not when it is registered. With no
                        // opener, or an owner that is not a widget, the dialog opens without a
                        // parent.
                        WindowOpener *opener = TheWindowOpener();
                        frmImport window(opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr);
                        window.exec();
                    }));
}
