/*
 * Keeps a picture label and a text label side by side, and one call to Show changes both together
 * and remembers the picture's number.
 */
#include "common/ui/folderstatusbar.h"

#include "common/programicons.h"

#include <QLabel>

FolderStatusBar::FolderStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    PictureLabel = new QLabel(this);
    PictureLabel->setObjectName(QStringLiteral("StatusPicture"));
    PictureLabel->setFixedSize(16, 16);
    TextLabel = new QLabel(this);
    TextLabel->setObjectName(QStringLiteral("StatusText"));
    addWidget(PictureLabel);
    // Stretch 1 gives the text all the width beside the fixed picture.
    addWidget(TextLabel, 1);
}

void FolderStatusBar::Show(const QString &text, int picture)
{
    m_picture = picture;
    TextLabel->setText(text);
    PictureLabel->setPixmap(FolderStatusIcon(picture).pixmap(16, 16));
}
