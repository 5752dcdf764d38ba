/*
 * Builds a fixed-size dialog that shows one route file, and wraps it as the program's route file
 * viewer service. ShowRouteFileInformation sets the path and runs the dialog modally; the first
 * show event loads the captions, reads the file into m_file and displays record 1. After that the
 * two arrow buttons move m_current, and each step has UpdateControls describe the record from
 * m_file without going back to the disk. The path must be set before the dialog is first shown,
 * because the reading happens then.
 */
#include "instruments/k8/route/ui/frmRouteShow.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/programicons.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

// The parent widget owns the label, as with the two helpers below, so nothing made here is deleted
// by hand.
QLabel *routeShowValueLabel(QWidget *parent, int x, int y, int w)
{
    auto *l = new QLabel(parent);
    l->setGeometry(x, y, w, 17);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setStyleSheet(QStringLiteral("background: white;"));
    return l;
}

// `align` carries only the horizontal part; vertical centring is added here.
QLabel *routeShowCaption(QWidget *parent, int x, int y, int w, Qt::Alignment align = Qt::AlignRight)
{
    auto *l = new QLabel(parent);
    l->setGeometry(x, y, w, 19);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// Makes two labels: the coloured bar, which the parent keeps, and the text over it, which is
// returned. The text is created second so that it stacks above the bar. With x = 4 and w = 377 the
// text starts at 16 and is 355 wide.
QLabel *routeShowBar(QWidget *parent, int x, int y, int w)
{
    auto *bar = new QLabel(parent);
    bar->setGeometry(x, y, w, 23);
    bar->setStyleSheet(QStringLiteral("background: #31547f;"));
    auto *l = new QLabel(parent);
    l->setGeometry(x + 12, y + 4, w - 22, 19);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: #e0e0e0; font-weight: bold;"));
    return l;
}

// Turns a picture number into an icon theme name. 1 and 2 share one icon, and 9 falls to the
// default with any unlisted number. 0 does not get here, as ShowPicture hides the label instead.
const char *routeShowIcon(int picture)
{
    switch (picture) {
    case 1:
    case 2:
        return "media-playlist-shuffle";
    case 3:
        return "weather-clear";
    case 4:
        return "view-refresh";
    case 5:
        return "accessories-text-editor";
    case 6:
        return "network-wired";
    case 7:
        return "dialog-question";
    case 8:
        return "emblem-default";
    default:
        return "dialog-error";
    }
}

class RouteShowService final : public RouteFileViewer
{
public:
    void ShowRouteFile(const QString &path, QObject *owner) override
    {
        // The cast gives null when the owner is null or not a widget; the window then opens
        // without a parent.
        ShowRouteFileInformation(path, qobject_cast<QWidget *>(owner));
    }
};

} // namespace

frmRouteShow::frmRouteShow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRouteShow"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(388, 360);
    // The panels come before the labels that lie on them: siblings stack in the order they are
    // created, so a panel made later would cover its labels.
    for (const QRect &r : {QRect(4, 46, 379, 99), QRect(4, 182, 379, 131)}) {
        auto *panel = new QLabel(this);
        panel->setGeometry(r);
        panel->setStyleSheet(QStringLiteral("background: #abc3df;"));
    }
    lblRouteName = routeShowBar(this, 4, 18, 377);
    lblRouteThree = routeShowBar(this, 4, 152, 379);
    Label[0] = routeShowCaption(this, 28, 60, 111);
    lblDatabase = routeShowValueLabel(this, 148, 58, 231);
    Label[1] = routeShowCaption(this, 28, 86, 111);
    lblRecords = routeShowValueLabel(this, 148, 82, 71);
    Label[2] = routeShowCaption(this, 228, 88, 69);
    lblMeasured = routeShowValueLabel(this, 306, 84, 71);
    Label[3] = routeShowCaption(this, 28, 108, 111);
    lblTransfered = routeShowValueLabel(this, 148, 104, 71);
    Label[4] = routeShowCaption(this, 22, 198, 77);
    lblDate = routeShowValueLabel(this, 106, 196, 269);
    Label[5] = routeShowCaption(this, 22, 222, 77);
    lblValueV = routeShowValueLabel(this, 106, 218, 71);
    lblUnit = routeShowCaption(this, 184, 222, 77, Qt::AlignLeft);
    // The indexes of Label do not follow the rows from here on: 6 and 8 are the caption and unit
    // of the envelope, 7 and 10 those of BC, and 9 is the speed caption. UpdateControls shows and
    // hides them in these groups.
    Label[6] = routeShowCaption(this, 22, 242, 77);
    lblValueEN = routeShowValueLabel(this, 106, 238, 71);
    Label[8] = routeShowCaption(this, 184, 242, 70, Qt::AlignLeft);
    Label[7] = routeShowCaption(this, 24, 262, 77);
    lblValueBC = routeShowValueLabel(this, 106, 258, 71);
    Label[10] = routeShowCaption(this, 184, 262, 70, Qt::AlignLeft);
    Label[9] = routeShowCaption(this, 22, 282, 77);
    lblSpeed = routeShowValueLabel(this, 106, 278, 71);
    lblSpeedUnit = routeShowCaption(this, 186, 282, 70, Qt::AlignLeft);
    imgMeasureType = new QLabel(this);
    imgMeasureType->setGeometry(310, 220, 57, 60);
    imgMeasured = new QLabel(this);
    imgMeasured->setGeometry(260, 239, 42, 32);
    lblTriaxial = routeShowCaption(this, 304, 286, 71, Qt::AlignHCenter);
    lblTriaxial->setText(QStringLiteral("TRIAXIAL"));
    lblTriaxial->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // These three units are the same for each record, unlike lblUnit, which UpdateControls fills
    // from the record.
    Label[8]->setText(QStringLiteral("gEN"));
    Label[10]->setText(QStringLiteral("gBC"));
    lblSpeedUnit->setText(QStringLiteral("Hz"));
    cmdPrev = new QPushButton(ProgramIcon(QStringLiteral("go-previous")), QString(), this);
    cmdPrev->setGeometry(16, 320, 37, 35);
    cmdNext = new QPushButton(ProgramIcon(QStringLiteral("go-next")), QString(), this);
    cmdNext->setGeometry(52, 320, 37, 35);
    cmdCancel = new QPushButton(ProgramIcon(QStringLiteral("window-close")), QString(), this);
    cmdCancel->setGeometry(348, 320, 35, 33);
    connect(cmdNext, &QPushButton::clicked, this, &frmRouteShow::cmdNext_Click);
    connect(cmdPrev, &QPushButton::clicked, this, &frmRouteShow::cmdPrev_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmRouteShow::showEvent(QShowEvent *event)
{
    // A dialog gets a show event again whenever it is shown after being hidden; the flag keeps
    // that from reading the file anew and jumping back to record 1.
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

void frmRouteShow::Form_Load()
{
    m_loaded = true;
    setWindowTitle(GetMessageText(QStringLiteral("Route Info"), 9357));
    Label[0]->setText(GetMessageText(QStringLiteral("From Database"), 9358));
    Label[1]->setText(GetMessageText(QStringLiteral("Records"), 332));
    Label[2]->setText(GetMessageText(QStringLiteral("Measured"), 319));
    Label[3]->setText(GetMessageText(QStringLiteral("Transfered"), 10070));
    Label[4]->setText(GetMessageText(QStringLiteral("Date"), 279));
    Label[5]->setText(GetMessageText(QStringLiteral("Value"), 9360));
    Label[6]->setText(GetMessageText(QStringLiteral("Envelope"), 193));
    Label[7]->setText(GetMessageText(QStringLiteral("BC"), 82));
    Label[9]->setText(GetMessageText(QStringLiteral("Speed"), 9361));
    // Record 1 has none before it. InitView sets only the Next button, so Previous has to be
    // switched off here.
    cmdPrev->setEnabled(false);
    InitView();
}

void frmRouteShow::InitView()
{
    m_current = 1;
    m_file = ReadRouteShowFile(m_path);
    if (!m_file.Readable) {
        // The message takes the place of the route name, and the pictures and optional values are
        // hidden. With Previous already off from Form_Load and Next switched off here, only
        // closing is left to the user.
        lblRouteName->setText(GetMessageText(QStringLiteral("File %1 cannot be read."), 13020).arg(m_path));
        m_title.clear();
        cmdNext->setEnabled(false);
        ShowPicture(imgMeasureType, 0);
        ShowPicture(imgMeasured, 0);
        for (QLabel *l : {lblTriaxial, lblValueEN, lblValueBC, lblSpeed})
            l->setVisible(false);
        return;
    }
    lblDatabase->setText(m_file.DatabaseName);
    m_title = m_file.RouteName;
    // This is the header's count, while the buttons stop at RecordTotal. A header that says 50 in
    // a file holding 30 records shows 50 here and lets the user step to 30.
    lblRecords->setText(QString::number(m_file.RecordCount));
    lblMeasured->setText(QString::number(m_file.Measured));
    lblTransfered->setText(m_file.Transferred ? GetMessageText(QStringLiteral("Yes"), 9363).toUpper()
                                              : GetMessageText(QStringLiteral("No"), 9362).toUpper());
    // Enabled on any record, also the only one: the first click then stays on it and disables it.
    cmdNext->setEnabled(m_file.RecordTotal >= 1);
    UpdateControls(1);
}

void frmRouteShow::UpdateControls(qint32 n)
{
    // The number goes into the title before the record is looked at, so a wrong record can still
    // be identified.
    lblRouteName->setText(m_title + QStringLiteral(" (Record No: ") + QString::number(n) + QLatin1Char(')'));
    const RouteShowRecord r = DescribeRouteShowRecord(m_file, n);
    // The previous record's texts are cleared, so that they cannot be taken for values of the
    // wrong record. The return skips the rest, which would show the record's fields.
    if (r.Wrong) {
        lblRouteThree->setText(GetMessageText(QStringLiteral("Wrong record"), 9364) + QStringLiteral(" - ")
                               + GetMessageText(QStringLiteral("Bad CRC"), 9365) + QLatin1Char('!'));
        ShowPicture(imgMeasureType, 9);
        ShowPicture(imgMeasured, 0);
        for (QLabel *l : {lblDate, lblValueV, lblValueEN, lblValueBC, lblSpeed, lblUnit})
            l->clear();
        lblTriaxial->setVisible(false);
        return;
    }
    lblRouteThree->setText(r.Path);
    lblDate->setText(r.Measured ? r.Time.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"))
                                : QLatin1Char('(') + GetMessageText(QStringLiteral("Un-measured"), 9366)
                                      + QLatin1Char(')'));
    ShowPicture(imgMeasured, r.MeasuredPicture);
    ShowPicture(imgMeasureType, r.KindPicture);
    lblValueV->setText(r.Value);
    lblUnit->setText(r.Unit);
    lblValueEN->setText(r.Envelope);
    lblValueBC->setText(r.BC);
    lblSpeed->setText(r.Speed);
    lblTriaxial->setVisible(r.Triaxial);
    // Each optional value is a caption, a box and a unit that appear or vanish together. Their
    // texts are set above in either case, which does no harm on a hidden label.
    for (QLabel *l : {Label[6], lblValueEN, Label[8]})
        l->setVisible(r.ShowEnvelope);
    for (QLabel *l : {Label[7], lblValueBC, Label[10]})
        l->setVisible(r.ShowBC);
    for (QLabel *l : {Label[9], lblSpeed, lblSpeedUnit})
        l->setVisible(r.ShowSpeed);
}

void frmRouteShow::cmdNext_Click()
{
    // A step past the end lands on the last record: with RecordTotal 1, n = 2 becomes 1 and both
    // buttons end up disabled. The lower bound keeps n from becoming 0 when RecordTotal is 0.
    qint32 n = m_current + 1;
    if (n > m_file.RecordTotal)
        n = std::max(m_file.RecordTotal, 1);
    cmdNext->setEnabled(n < m_file.RecordTotal);
    cmdPrev->setEnabled(n > 1);
    m_current = n;
    UpdateControls(n);
}

void frmRouteShow::cmdPrev_Click()
{
    // Never goes below 1. Both buttons follow from the new number: going from 2 to 1 disables
    // Previous and leaves Next enabled if RecordTotal is at least 2.
    const qint32 n = std::max(m_current - 1, 1);
    cmdPrev->setEnabled(n > 1);
    cmdNext->setEnabled(n < m_file.RecordTotal);
    m_current = n;
    UpdateControls(n);
}

// Any label other than imgMeasureType is recorded as the measured picture, so pass only these two.
// The number is kept also when it is 0, for KindPicture and MeasuredPicture to report.
void frmRouteShow::ShowPicture(QLabel *image, int picture)
{
    if (image == imgMeasureType)
        m_kindPicture = picture;
    else
        m_measuredPicture = picture;
    image->setVisible(picture != 0);
    // The icon is rendered at the label's size, so the label needs its geometry before the first
    // call; the constructor sets it.
    if (picture != 0)
        image->setPixmap(ProgramIcon(QLatin1String(routeShowIcon(picture))).pixmap(image->size()));
}

void ShowRouteFileInformation(const QString &path, QWidget *owner)
{
    // The dialog lives on the stack, and exec returns only once it is closed. The path goes in
    // before exec, whose show event reads the file.
    frmRouteShow window(owner);
    window.setRouteFileName(path);
    window.exec();
}

void ProvideRouteFileViewer()
{
    // Static because the registry is given its address, which has to stay valid after this
    // function returns. A second call hands over the same object.
    static RouteShowService service;
    ProvideService<RouteFileViewer>(&service);
}
