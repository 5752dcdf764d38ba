/*
 * Asks for a picture file and loads it. The asking is passed in as a function, so
 * ChoosePictureFile works with AskPictureFileDialog or with a substitute that shows no dialog.
 */
#include "machine/ui/picturefiledialog.h"

#include "common/ui/GCommonDialog.h"
#include "database/hierarchypicture.h"

// Descriptions and patterns alternate between the bars, so an entry must be added as a pair.
const QString kPictureFileFilter = QStringLiteral(
    "(*.bmp,*.jpg,*.gif,*.wmf,*.rle,*.cur,*.ico)|*.bmp;*.jpg;*.gif;*.wmf;*.rle;*.cur;*.ico| (*.bmp)|*.bmp| "
    "(*.jpg)|*.jpg| (*.gif)|*.gif| (*.wmf)|*.wmf| (*.rle)|*.rle| (*.cur)|*.cur| (*.ico)|*.ico");

QString AskPictureFileDialog(QWidget *owner, const QString &title)
{
    GCommonDialog dialog;
    QString name, fileTitle, chosenFilter = kPictureFileFilter;
    bool readOnly = false;
    qint32 index = 1, flags = 0;
    if (!dialog.VBGetOpenFileName(name, fileTitle, true, false, readOnly, true, chosenFilter, index, QString(), title,
                                  QString(), owner, flags))
        return QString();
    return name;
}

ChosenPicture ChoosePictureFile(const std::function<QString(const QString &title)> &ask, const QString &title)
{
    ChosenPicture chosen;
    chosen.File = ask(title);
    // On cancel the file name is empty: nothing is loaded, and Picture and Reason stay empty.
    if (!chosen.File.isEmpty())
        chosen.Picture = LoadPictureScaled(chosen.File, &chosen.Reason);
    return chosen;
}
