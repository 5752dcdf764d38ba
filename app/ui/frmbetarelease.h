#pragma once

#include <QDialog>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;

// The new-version notice: which version now runs, where it runs, and the
// release-notes document of that version ("Orvanta_SP_<major>_<minor>_<revision>.pdf"
// in the program folder), opened by "Details" or a click on its path. The
// texts are fixed and the same in every language.
class frmBetaRelease : public QDialog
{
    Q_OBJECT

public:
    explicit frmBetaRelease(QWidget *owner = nullptr);

    // The release notes' full path.
    static QString ReleaseNotesPath();
    // Opens the release notes, or says "Sorry. File <path> missing!".
    void cmdDetails_Click();
    void Check1_Click();

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *cmdDetails = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    // "Exit" is the way out: Esc leaves the notice open.
    void keyPressEvent(QKeyEvent *event) override;
};
