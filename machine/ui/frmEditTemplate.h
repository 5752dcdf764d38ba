#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The template edit dialog: the name, short description and picture of one
// machine template. It reads and writes no file of its own: the caller sets
// EditNameString, EditNoteString and EditPictureString, shows it modal and
// then reads RetValue and the results.
class frmEditTemplate : public QDialog
{
    Q_OBJECT
public:
    explicit frmEditTemplate(QWidget *parent = nullptr);

    QString EditNameString;
    QString EditNoteString;
    QByteArray EditPictureString;

    // True only after OK.
    bool RetValue() const { return m_retValue; }
    QString RetValueName() const { return EditNameString; }
    QString RetValueNote() const { return EditNoteString; }
    // The picture given in, or the bytes of a picture file chosen here.
    QByteArray RetValueFile() const { return m_pictureBytes; }
    // The picture shown (null: none).
    QImage Picture() const { return m_picture; }

    void Form_Load();
    void Command3_Click(); // Browse
    void Command1_Click(); // OK
    void Command2_Click(); // Cancel

    // The picture file chosen (tests replace it); empty when cancelled.
    std::function<QString(const QString &title)> AskPictureFile;
    std::function<void(const QString &text)> ShowMessage;

    QLabel *lblName, *lblDescription, *Image1;
    QLineEdit *Text1, *Text2;
    QPushButton *Command1, *Command2, *Command3;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPicture(const QImage &picture);
    bool m_retValue = false;
    bool m_loaded = false;
    QByteArray m_pictureBytes;
    QImage m_picture;
};
