/*
 * Shows one machine picture at a time in a single shared tool window, scaled to the window's size.
 * A machine number reaches setNr from ShowMachinePicture or through the sync hooks; the image is
 * then read by ReadPicture, kept in m_picture and placed by RePaint_Image1, which runs again on
 * resizing. The number in m_nr is also the guard against a second read, so both closing paths
 * reset it.
 */
#include "database/ui/frmPictView.h"

#include "common/machinewindowsync.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchypicture.h"
#include "database/ui/registeredlists.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <cmath>

namespace {

// The QPointer turns null when the window is destroyed, for instance with its parent, so Instance
// can create a new one instead of returning a dangling pointer.
QPointer<frmPictView> &instance()
{
    static QPointer<frmPictView> window;
    return window;
}

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

QRect PictureViewLayout(const QSize &picture, const QSize &inner)
{
    if (picture.isEmpty() || inner.isEmpty())
        return {};
    const double ratio = static_cast<double>(picture.height()) / picture.width();
    int width, height;
    // A 400x300 picture has ratio 0.75. In a 200x300 area it becomes 200x150 with top 75; in a
    // 200x200 area the height rules, so it becomes 267x200 and left is -33.
    if (inner.width() < inner.height()) {
        width = inner.width();
        height = RoundHalfEven(width * ratio);
    } else {
        height = inner.height();
        width = RoundHalfEven(height / ratio);
    }
    // Halved with the remainder dropped, toward zero.
    const int left = (inner.width() - width) / 2;
    const int top = (inner.height() - height) / 2;
    return {left, top, width, height};
}

frmPictView *frmPictView::Instance(bool create)
{
    if (!instance() && create) {
        WindowOpener *opener = TheWindowOpener();
        instance() = new frmPictView(opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr);
    }
    return instance().data();
}

frmPictView::frmPictView(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPictView"));
    setWindowTitle(QStringLiteral("Picture view"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::Box);
    Image1->setLineWidth(1);
    Image1->hide();
    resize(295, 232);
    ReadPicture = [](qint32 machineId, qint32 &fileSize) {
        return ReadMachinePicture(*CurrentDatabase.Connection, machineId, fileSize);
    };
    RegisterOpenWindow(this);
    MachineWindowHooks hooks;
    hooks.setMachine = [this](qint32 machineId) { setNr(machineId); };
    hooks.machine = [this] { return m_nr; };
    JoinMachineWindowSync(MachineWindowRole::Picture, this, std::move(hooks));
}

frmPictView::~frmPictView()
{
    // The hooks capture this window, so they must not outlive it.
    LeaveMachineWindowSync(this);
}

void frmPictView::setNr(qint32 machineId)
{
    if (machineId == m_nr)
        return;
    m_nr = machineId;
    Image1->hide();
    QImage picture;
    if (machineId != 0 && ReadPicture) {
        BusyPointer busy; // reading and decoding a large picture takes a moment
        picture = ReadPicture(machineId, m_fileSize);
    }
    SetPicture(picture);
}

void frmPictView::SetPicture(const QImage &picture)
{
    m_picture = picture;
    Image1->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    RePaint_Image1();
}

void frmPictView::RePaint_Image1()
{
    if (m_picture.isNull()) {
        Image1->hide();
        return;
    }
    Image1->hide();
    const QRect place = PictureViewLayout(m_picture.size(), contentsRect().size());
    // A very flat picture can round to no height: 1000x1 in a 100x200 area gives 100x0. The label,
    // hidden above, then stays hidden.
    if (place.isEmpty())
        return;
    Image1->setGeometry(place.translated(contentsRect().topLeft()));
    Image1->show();
}

void frmPictView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    RePaint_Image1();
}

void frmPictView::closeEvent(QCloseEvent *event)
{
    m_nr = 0;
    QDialog::closeEvent(event);
}

void frmPictView::done(int result)
{
    m_nr = 0;
    QDialog::done(result);
}

void ShowMachinePicture(qint32 machineId)
{
    frmPictView *window = frmPictView::Instance();
    // Set before show(), so the window appears with the new picture already laid out or emptied.
    window->setNr(machineId);
    window->show();
    window->raise();
}
