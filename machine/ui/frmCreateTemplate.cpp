/*
 * Edits the name, note and picture of one stored template. The record is read once, on the first
 * show, so the caller sets MachID before showing the dialog; from then on the two text fields and
 * NewPictureFile hold the edits until Save writes them to the template file. LoadFinished tells
 * filling the fields from typing into them, and Save is enabled by typing or by choosing a
 * picture. The file question and the message box are replaceable functions, so the handlers also
 * run without real dialogs.
 */
#include "machine/ui/frmCreateTemplate.h"

#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "database/hierarchypicture.h"
#include "database/machinecopy.h"
#include "database/templatelibrary.h"
#include "machine/ui/picturefiledialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace {

// Twips to pixels at 15 twips a pixel (1440 to the inch at 96 dots), rounded to the nearest: 3825
// gives 255.
int Px(double twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}

QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QLatin1String(english), number);
}

} // namespace

frmCreateTemplate::frmCreateTemplate(QWidget *parent, const QString &templatePath)
    : QDialog(parent)
    , m_path(templatePath.isEmpty() ? TemplateLibraryPath() : templatePath)
{
    setObjectName(QStringLiteral("frmCreateTemplate"));
    setWindowFlag(Qt::Tool);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    setFixedSize(Px(6030), Px(3165));
    // Centred by its frame on its owner.
    CentreOuter(this, parent);
    lblName = new QLabel(this);
    lblName->move(Px(210), Px(90));
    txtName = new QLineEdit(this);
    txtName->setGeometry(Px(180), Px(420), Px(3825), Px(345));
    lblDescription = new QLabel(this);
    lblDescription->move(Px(210), Px(960));
    txtDescription = new QLineEdit(this);
    txtDescription->setGeometry(Px(180), Px(1290), Px(5745), Px(345));
    picImage = new QLabel(this);
    picImage->setGeometry(Px(180), Px(1740), Px(1575), Px(1305));
    picImage->setFrameShape(QFrame::Box);
    picImage->setScaledContents(true);
    cmdBrowse = new QPushButton(this);
    cmdFinish = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdBrowse->setGeometry(Px(1890), Px(2250), Px(915), Px(795));
    cmdFinish->setGeometry(Px(3990), Px(2250), Px(915), Px(795));
    cmdCancel->setGeometry(Px(4980), Px(2250), Px(945), Px(795));
    connect(cmdBrowse, &QPushButton::clicked, this, &frmCreateTemplate::cmdBrowse_Click);
    connect(cmdFinish, &QPushButton::clicked, this, &frmCreateTemplate::cmdFinish_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCreateTemplate::cmdCancel_Click);
    // Form_Load fills both fields through setText, which also emits textChanged; the LoadFinished
    // test keeps that from enabling Save.
    auto changed = [this] {
        if (LoadFinished)
            cmdFinish->setEnabled(true);
    };
    connect(txtName, &QLineEdit::textChanged, this, changed);
    connect(txtDescription, &QLineEdit::textChanged, this, changed);
    AskPictureFile = [this](const QString &title) { return AskPictureFileDialog(this, title); };
    ShowMessage = [this](const QString &text) { QMessageBox::warning(this, ProgramTitle(), text); };
}

// Only the first show loads; a dialog hidden and shown again keeps what was typed.
void frmCreateTemplate::showEvent(QShowEvent *event)
{
    if (!LoadFinished)
        Form_Load();
    QDialog::showEvent(event);
}

void frmCreateTemplate::Form_Load()
{
    NewPictureFile.clear();
    setWindowTitle(Msg("Template view", 342));
    lblName->setText(Msg("Template Name", 157));
    lblDescription->setText(Msg("Description", 129));
    // The captions size themselves to their text.
    lblName->adjustSize();
    lblDescription->adjustSize();
    cmdBrowse->setText(Msg("Picture", 126));
    cmdFinish->setText(Msg("Save", 180));
    cmdCancel->setText(Msg("Exit", 21));
    cmdFinish->setEnabled(false);
    QString reason;
    const std::optional<TemplateRecord> record = ReadTemplateRecord(m_path, MachID, &reason);
    if (record) {
        txtName->setText(record->Name);
        TemplateBaseName = record->Name;
        txtDescription->setText(record->Note);
        showPicture(LoadPictureFromField(record->Picture));
    } else {
        // With no record the fields start blank, and TemplateBaseName keeps whatever the caller
        // put there.
        txtName->clear();
        txtDescription->clear();
        showPicture(QImage());
    }
    LoadFinished = true;
}

void frmCreateTemplate::showPicture(const QImage &picture)
{
    m_picture = picture;
    picImage->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void frmCreateTemplate::cmdBrowse_Click()
{
    const ChosenPicture chosen = ChoosePictureFile(AskPictureFile, Msg("Open picture file", 131));
    // No file chosen leaves the preview, NewPictureFile and the Save button as they are.
    if (chosen.File.isEmpty())
        return;
    showPicture(chosen.Picture);
    if (chosen.Picture.isNull()) {
        ShowMessage(chosen.Reason);
        return;
    }
    NewPictureFile = chosen.File;
    cmdFinish->setEnabled(true);
}

void frmCreateTemplate::cmdFinish_Click()
{
    QString name = txtName->text().trimmed();
    // A blank name or note is filled from TemplateBaseName: with Pump as base, the name becomes
    // "Pump {T}" and the note "Pump {Description}". The field is updated too, so it shows what is
    // stored.
    if (name.isEmpty()) {
        name = TemplateBaseName + QStringLiteral(" {T}");
        txtName->setText(name);
    }
    QString note = txtDescription->text().trimmed();
    if (note.isEmpty()) {
        note = TemplateBaseName + QStringLiteral(" {Description}");
        txtDescription->setText(note);
    }
    QString reason;
    // The picture is written only when one was chosen and the name and note were stored first. On
    // either failure Save stays enabled, so the user can click it again.
    if (!SaveTemplateNameAndNote(m_path, MachID, name, note, &reason)
        || (!NewPictureFile.isEmpty() && !SaveTemplatePicture(m_path, MachID, NewPictureFile, &reason))) {
        ShowMessage(reason);
        return;
    }
    // Comes last, since the setText calls above emit textChanged and so can enable Save again.
    cmdFinish->setEnabled(false);
}

void frmCreateTemplate::cmdCancel_Click()
{
    close();
}
