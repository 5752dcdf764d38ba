/*
 * Shows the print dialog, then prints a copy of the selected fragment or the box's own document on
 * the printer it returned.
 */
#include "common/ui/richtextprint.h"

#include "common/ui/GCommonDialog.h"

#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

void PrintRichTextBox(QTextEdit *box, CommonDialogRunner &runner, QWidget *owner)
{
    GCommonDialog dialog(runner);
    std::shared_ptr<QPrinter> printer;
    qint32 from = 0, to = 0;
    qint16 copies = 1;
    bool toFile = false, collate = false;
    const QTextCursor cursor = box->textCursor();
    const bool selected = cursor.hasSelection();
    qint32 range = selected ? 2 : 0; // the selection offered first when there is one
    if (!dialog.VBPrintDlg(printer, range, true, from, to, !selected, copies, false, true, toFile, collate, false,
                           owner, nullptr)
        || !printer)
        return;
    // The range is read again after the dialog: 2 prints the selection, any other value the whole
    // text.
    if (selected && range == 2) {
        // print() puts out a whole document, so the selection is first copied into a temporary
        // one.
        QTextDocument part;
        QTextCursor(&part).insertFragment(cursor.selection());
        part.print(printer.get());
    } else {
        box->document()->print(printer.get());
    }
}
