#pragma once

#include "reports/noteimport.h"

#include <QDialog>

class QProgressBar;
class QPushButton;

// The note import window: Transfer asks for an ".imp" file and imports it
// into the current measurement database (ImportNotes: one transaction, all
// entries or none), showing the progress; a message then says "Transfer OK",
// lists the syntax errors met, or why nothing was imported, and names the
// files the entries read. Terminate (or Escape) closes the window.
class frmImport : public QDialog
{
    Q_OBJECT

public:
    explicit frmImport(QWidget *owner = nullptr);

    // Command1: the open-file dialog, then ImportFile.
    void Transfer();
    // Imports `path` and shows the final message.
    NoteImportOutcome ImportFile(const QString &path);

    QProgressBar *ProgressBar1() const { return m_progress; }
    QPushButton *Command1() const { return m_transfer; }
    QPushButton *Command2() const { return m_terminate; }

private:
    QProgressBar *m_progress = nullptr;
    QPushButton *m_transfer = nullptr;
    QPushButton *m_terminate = nullptr;
};

// The final message of an import, as the window shows it.
QString NoteImportMessage(const NoteImportOutcome &outcome);

// Registers "ShowImportData": frmImport shown modally over the main window.
void RegisterNoteImportCommands();
