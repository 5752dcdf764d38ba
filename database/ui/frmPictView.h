#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

class QLabel;

// Where a picture of size `picture` goes in an inner area of size `inner`:
// fitted to the area's shorter side (the whole width when the area is
// narrower than tall, otherwise the whole height), its aspect ratio kept, and
// centred, so that a picture of other proportions overhangs both sides
// equally. An empty rectangle for an empty picture or area.
QRect PictureViewLayout(const QSize &picture, const QSize &inner);

// The picture window ("Picture view"): one picture large, normally the stored
// picture of machine Nr. It joins the machine-window sync as the picture
// companion, so it follows the machine selected in any window. Closing it sets
// Nr to 0 (the next machine is read again, the same one included); FileSize
// keeps the last size read.
class frmPictView : public QDialog
{
    Q_OBJECT
public:
    explicit frmPictView(QWidget *parent = nullptr);
    ~frmPictView() override;

    // The one window (created on first use when `create`).
    static frmPictView *Instance(bool create = true);

    // Shows the stored picture of machine `machineId`: nothing happens for the
    // machine already shown; 0 empties the picture without a read.
    void setNr(qint32 machineId);
    qint32 Nr() const { return m_nr; }
    // Bytes of the stored picture last read.
    qint32 FileSize() const { return m_fileSize; }

    // A picture another window puts in (the hierarchy and template editors);
    // a null image empties the window.
    void SetPicture(const QImage &picture);
    QImage Picture() const { return m_picture; }

    // Lays the picture out in the window (PictureViewLayout).
    void RePaint_Image1();

    // How a machine's picture is read: by default ReadMachinePicture of the
    // current database's connection. Replaceable (tests).
    std::function<QImage(qint32 machineId, qint32 &fileSize)> ReadPicture;

    QLabel *Image1 = nullptr;

public slots:
    // Esc and the close box end here.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    qint32 m_nr = 0;
    qint32 m_fileSize = 0;
    QImage m_picture;
};

// The show-picture commands: the picture of `machineId` in the picture window,
// shown without blocking and owned by the main window.
void ShowMachinePicture(qint32 machineId);
