#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that names a template just copied into the template library
// ("Copy as template" of the hierarchy editor): its name, short description
// and picture, stored on Save. The template exists already; Exit undoes
// nothing.
class frmCreateTemplate : public QDialog
{
    Q_OBJECT
public:
    // `templatePath` empty: the library (TemplateLibraryPath()).
    explicit frmCreateTemplate(QWidget *parent = nullptr, const QString &templatePath = QString());

    qint32 MachID = 0; // the template to edit, set before the dialog loads
    QString TemplateBaseName;
    QString NewPictureFile;
    bool LoadFinished = false;

    void Form_Load();
    void cmdBrowse_Click();
    void cmdFinish_Click(); // Save
    void cmdCancel_Click(); // Exit
    QImage Picture() const { return m_picture; }

    std::function<QString(const QString &title)> AskPictureFile;
    std::function<void(const QString &text)> ShowMessage;

    QLabel *lblName, *lblDescription, *picImage;
    QLineEdit *txtName, *txtDescription;
    QPushButton *cmdBrowse, *cmdFinish, *cmdCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPicture(const QImage &picture);
    QString m_path;
    QImage m_picture;
};
