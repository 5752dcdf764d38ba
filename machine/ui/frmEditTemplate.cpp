#include "machine/ui/frmEditTemplate.h"

#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "database/hierarchypicture.h"
#include "database/ui/frmPictView.h"
#include "machine/ui/picturefiledialog.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace {

int EditTemplatePx(double twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}

QString EditTemplateMsg(const char *english, qint32 number)
{
    return GetMessageText(QLatin1String(english), number);
}

// A bold light-grey caption centred on a dark-blue bar.
QLabel *Bar(QWidget *parent, int left, int top)
{
    auto *label = new QLabel(parent);
    label->setGeometry(EditTemplatePx(left), EditTemplatePx(top), EditTemplatePx(5055), EditTemplatePx(315));
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background-color: rgb(49, 84, 127); color: rgb(224, 224, 224);"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

frmEditTemplate::frmEditTemplate(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditTemplate"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    setFixedSize(EditTemplatePx(5175), EditTemplatePx(2910));
    // Centred by its frame on its owner.
    CentreOuter(this, parent);
    lblName = Bar(this, 90, 60);
    Text1 = new QLineEdit(this);
    Text1->setGeometry(EditTemplatePx(60), EditTemplatePx(450), EditTemplatePx(5085), EditTemplatePx(312));
    lblDescription = Bar(this, 60, 960);
    Text2 = new QLineEdit(this);
    Text2->setGeometry(EditTemplatePx(60), EditTemplatePx(1350), EditTemplatePx(5055), EditTemplatePx(312));
    Image1 = new QLabel(this);
    Image1->setGeometry(EditTemplatePx(90), EditTemplatePx(1740), EditTemplatePx(1335), EditTemplatePx(1095));
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    Image1->installEventFilter(this);
    Command3 = new QPushButton(this);
    Command1 = new QPushButton(this);
    Command2 = new QPushButton(this);
    Command3->setGeometry(EditTemplatePx(2280), EditTemplatePx(2160), EditTemplatePx(915), EditTemplatePx(675));
    Command1->setGeometry(EditTemplatePx(3240), EditTemplatePx(2160), EditTemplatePx(915), EditTemplatePx(675));
    Command2->setGeometry(EditTemplatePx(4200), EditTemplatePx(2160), EditTemplatePx(915), EditTemplatePx(675));
    connect(Command3, &QPushButton::clicked, this, &frmEditTemplate::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frmEditTemplate::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmEditTemplate::Command2_Click);
    AskPictureFile = [this](const QString &title) { return AskPictureFileDialog(this, title); };
    ShowMessage = [this](const QString &text) { QMessageBox::warning(this, ProgramTitle(), text); };
}

void frmEditTemplate::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
    Text1->setFocus();
    Text1->selectAll();
}

void frmEditTemplate::Form_Load()
{
    m_loaded = true;
    setWindowTitle(EditTemplateMsg("Edit Template", 156));
    lblName->setText(EditTemplateMsg("Template name", 10013));
    lblDescription->setText(EditTemplateMsg("Template description", 158));
    Command3->setText(EditTemplateMsg("Browse", 127) + QStringLiteral("..."));
    Command1->setText(EditTemplateMsg("OK", 10009));
    Command2->setText(EditTemplateMsg("Cancel", 115));
    Text1->setText(EditNameString);
    Text2->setText(EditNoteString);
    m_pictureBytes = EditPictureString;
    // Stored bytes are decoded in memory: no scratch file is needed.
    showPicture(LoadPictureFromField(EditPictureString));
}

void frmEditTemplate::showPicture(const QImage &picture)
{
    m_picture = picture;
    Image1->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    if (frmPictView *view = frmPictView::Instance(false))
        view->SetPicture(picture);
}

void frmEditTemplate::Command3_Click()
{
    const ChosenPicture chosen = ChoosePictureFile(AskPictureFile, EditTemplateMsg("Open picture file", 131));
    if (chosen.File.isEmpty())
        return;
    if (chosen.Picture.isNull()) {
        // The picture to be returned stays as it was.
        showPicture(QImage());
        ShowMessage(chosen.Reason);
        return;
    }
    const QImage &picture = chosen.Picture;
    QFile f(chosen.File);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowMessage(f.errorString());
        return;
    }
    m_pictureBytes = f.readAll();
    showPicture(picture);
}

void frmEditTemplate::Command1_Click()
{
    EditNameString = Text1->text();
    EditNoteString = Text2->text();
    m_retValue = true;
    accept();
}

void frmEditTemplate::Command2_Click()
{
    m_retValue = false;
    reject();
}

bool frmEditTemplate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick && !m_picture.isNull()) {
        frmPictView *view = frmPictView::Instance(true);
        view->SetPicture(m_picture);
        view->exec();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
