#pragma once

class CommonDialogRunner;
class QTextEdit;
class QWidget;

// Prints the text of a rich-text box through the print dialog (GCommonDialog
// with `runner`): the selection when the box has one and the dialog keeps
// it chosen, otherwise the whole text. A cancelled dialog prints nothing.
void PrintRichTextBox(QTextEdit *box, CommonDialogRunner &runner, QWidget *owner);
