#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about window: the program title, a one-line description, the version
// with the installed service pack ("General"/"ServicePack"), a legal notice,
// the maker and the web address. It stores nothing; Enter and Escape close it.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *owner = nullptr);

    // "Version: 4.17.36", followed by two blanks and "(SP<n>)" when a
    // service pack other than "0" is installed.
    static QString VersionLine();

    QLabel *lblTitle = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *picture = nullptr;
    QPlainTextEdit *txtLegal = nullptr;
    QLabel *lblMaker = nullptr;
    QLabel *lblWeb = nullptr;
    QPushButton *cmdOK = nullptr;
};
