#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QWidget;

// The open-file dialog of the machine and template picture commands: the
// picture kinds the program offers, the first entry (all of them) chosen.
extern const QString kPictureFileFilter;

// Shows it over `owner` with `title`; the chosen path, or empty when cancelled.
QString AskPictureFileDialog(QWidget *owner, const QString &title);

// A picture file asked for through `ask` (given `title`) and loaded by
// LoadPictureScaled: File empty when cancelled; Picture null with Reason
// (naming the file) when the file holds no readable picture.
struct ChosenPicture
{
    QString File;
    QImage Picture;
    QString Reason;
};
ChosenPicture ChoosePictureFile(const std::function<QString(const QString &title)> &ask, const QString &title);
