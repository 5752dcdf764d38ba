/*
 * Keeps a picture or a finished report as an RTF file in the export folder and hands it to the
 * desktop. Both entry points choose a free, time-stamped name through UniqueExportPath, put the
 * file there and end in Open, which fills in the result. A failure before that point returns a
 * result with no kept file and a message for the user.
 */
#include "reports/wordexport.h"
#include "common/messages.h"

#include "common/atomicfile.h"
#include "common/desktopopener.h"
#include "common/exportfolder.h"
#include "common/rtf.h"
#include "reports/printersettings.h"
#include "reports/reportdocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// Failing to open is not a failed export: KeptFile is set in both cases, and the message tells the
// user where to find the document.
WordExportResult Open(const QString &file)
{
    WordExportResult result;
    result.KeptFile = file;
    result.Opened = OpenWithDesktop(file);
    if (!result.Opened)
        result.Message = GetMessageText(QStringLiteral("No program opened the document; it was kept as %1."), 14374)
                             .arg(QDir::toNativeSeparators(file));
    return result;
}

QString Stamp()
{
    // Dots stand between hours, minutes and seconds because Windows file names cannot hold a
    // colon.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

} // namespace

QString WordExportFolder()
{
    return ExportDocumentsFolder();
}

void SetWordExportFolderOverride(const QString &folder)
{
    SetExportDocumentsFolderOverride(folder);
}

QString UniqueExportPath(const QString &stem)
{
    return UniqueExportFile(stem, QStringLiteral("rtf"));
}

WordExportResult WordInsertPicture(const QImage &image)
{
    if (image.isNull())
        return {false, QString(), QStringLiteral("There is no picture to send to the word processor.")};
    QTextDocument document;
    // The image format finds the picture by this resource name, so it must equal the name given to
    // setName below.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")), image);
    QTextImageFormat format;
    format.setName(QStringLiteral("picture"));
    // Dots per metre times 0.0254 is dots per inch: 11811 gives about 300.
    const double dpi = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
    // No wider than the printable width of the program's paper, its shape kept.
    ReportDocument page;
    ApplyPrinterSettings(page);
    const double widest = page.PrintableWidth() / kTwipsPerPixel;
    // Sizes are in pixels of 96 to the inch, so 3000 dots at 300 dpi become 960.
    double width = image.width() * 96.0 / dpi, height = image.height() * 96.0 / dpi;
    if (widest > 0 && width > widest) {
        // The height is scaled first, while width still holds the old value. With 960 by 480 and a
        // widest of 640, the height becomes 320.
        height *= widest / width;
        width = widest;
    }
    format.setWidth(width);
    format.setHeight(height);
    QTextCursor(&document).insertImage(format);
    const QString path = UniqueExportPath(QStringLiteral("Orvanta picture ") + Stamp());
    QSaveFile file(path);
    // The file appears under its name only when commit succeeds; a failed open or write leaves
    // nothing there.
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteRtf(document)) < 0 || !file.commit())
        return {false, QString(),
                QStringLiteral("The picture could not be saved as %1: %2").arg(QDir::toNativeSeparators(path),
                                                                               file.errorString())};
    return Open(path);
}

WordExportResult WordInsertRtfFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {false, QString(), QStringLiteral("There is no report file %1.").arg(QDir::toNativeSeparators(path))};
    const QString kept = UniqueExportPath(QStringLiteral("Orvanta report ") + Stamp());
    // Copying is tried only when the move fails, and then the source stays in place as well.
    if (!QFile::rename(path, kept) && !QFile::copy(path, kept))
        return Open(path); // it stays where it was, and is opened there
    // A document of the user's: a private report file moved here takes the
    // permissions of the user's new files.
    QFile::setPermissions(kept, NewFilePermissions());
    return Open(kept);
}
