#pragma once

#include <QDialog>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The first-run language window. The program entry shows it modally when the
// INI file was missing (right after writing the default file); its texts are
// fixed English, because the message table is not loaded yet, except the
// language names, which come from rows 1 and 2 of the message table file
// named by INI "General"/"MessageOrv". The user leaves it only through
// Command1, twice: page 1 chooses the language, page 2 is a note about
// service packs; the second click writes the choice as INI
// "General"/"Language" (1 to 6) and closes the window (accepted).
class frmSelectLanguage : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectLanguage(QWidget *parent = nullptr);

    // 1: the language page; 2: the service-pack note.
    int Page() const { return page_; }

    // The language number (1 to 6) of the first checked option; 1 when none is.
    int ChosenLanguage() const;

    // Clicks of Command1 (the default button) run this.
    void Command1_Click();

    QPushButton *Command1 = nullptr;
    QFrame *Frame2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QFrame *Frame3 = nullptr;
    std::array<QRadioButton *, 6> Option1{};
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Image4 = nullptr;

public slots:
    // Escape does not leave the window.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();

    int page_ = 1;
    bool finished_ = false;
};
