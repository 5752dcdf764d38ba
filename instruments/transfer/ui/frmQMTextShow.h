#pragma once

#include <QWidget>

class CommonDialogRunner;
class QTextEdit;
class QToolBar;
class QAction;

// The text of one note record of a transfer file, to read, save (as RTF or
// plain text) or print. Owned by the transfer-file window; closing it
// deletes it. Its place is kept in section "Position" ("frmQMTextShowLeft"
// ... in twips). QMTextShowOpen is true while it exists.
class frmQMTextShow : public QWidget
{
    Q_OBJECT
public:
    explicit frmQMTextShow(QWidget *owner = nullptr);
    ~frmQMTextShow() override;

    // The note's RTF; replaces the whole text.
    void setTextString(const QString &rtf);

    // Saves the selection (the whole text when the selection is blank) to
    // `path`: RTF when the name ends in ".rtf" in any case, otherwise plain
    // text (UTF-8), followed by a line end. The file is replaced whole or not
    // at all; false with `reason` when it could not be written.
    bool SaveText(const QString &path, QString *reason = nullptr) const;

    // The tool-bar commands.
    void Save();
    void Print();

    // The file and print dialogs' runner; null: Qt's dialogs.
    CommonDialogRunner *Dialogs = nullptr;

    QTextEdit *rtbRichTextBox = nullptr;
    QToolBar *Toolbar1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};
