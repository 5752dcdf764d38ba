#pragma once

#include "instruments/k8/route/routeshow.h"

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;

// The route file information window ("Route Info"): one K8 or K9 route file,
// its header's summary and its records one at a time with Previous and Next.
// A record whose check value is wrong is shown as such. It only reads the
// file, once, when it opens.
class frmRouteShow : public QDialog
{
    Q_OBJECT
public:
    explicit frmRouteShow(QWidget *parent = nullptr);

    // The file to show; set before InitView (Form_Load runs it).
    void setRouteFileName(const QString &path) { m_path = path; }
    QString RouteFileName() const { return m_path; }

    void Form_Load();
    // Reads the file and shows the summary and record 1.
    void InitView();
    // Shows record `n`.
    void UpdateControls(qint32 n);
    void cmdNext_Click();
    void cmdPrev_Click();

    qint32 RecordTotal() const { return m_file.RecordTotal; }
    qint32 CurrentRecord() const { return m_current; }
    // The pictures shown (RouteShowRecord's numbers; 0 when hidden).
    int KindPicture() const { return m_kindPicture; }
    int MeasuredPicture() const { return m_measuredPicture; }

    QLabel *lblRouteName = nullptr, *lblDatabase = nullptr, *lblRecords = nullptr, *lblMeasured = nullptr,
           *lblTransfered = nullptr, *lblRouteThree = nullptr, *lblDate = nullptr, *lblValueV = nullptr,
           *lblUnit = nullptr, *lblValueEN = nullptr, *lblValueBC = nullptr, *lblSpeed = nullptr,
           *lblSpeedUnit = nullptr, *lblTriaxial = nullptr, *imgMeasureType = nullptr, *imgMeasured = nullptr;
    std::array<QLabel *, 11> Label{}; // Label1 .. Label11 at 0 .. 10
    QPushButton *cmdPrev = nullptr, *cmdNext = nullptr, *cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowPicture(QLabel *image, int picture);
    QString m_path;
    RouteShowFile m_file;
    QString m_title;
    qint32 m_current = 1;
    int m_kindPicture = 0, m_measuredPicture = 0;
    bool m_loaded = false;
};

// Opens the window on `path`, modal over `owner`.
void ShowRouteFileInformation(const QString &path, QWidget *owner);
// Registers the window as the RouteFileViewer service (common/capabilities.h).
void ProvideRouteFileViewer();
