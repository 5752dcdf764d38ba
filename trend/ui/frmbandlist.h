#pragma once

#include "common/capabilities.h"
#include "trend/bandlist.h"
#include "trend/bandreports.h"

#include <QWidget>

#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The frame of the band view and of its band list: a sizable window with a
// title bar and a close box, without minimise and maximise boxes.
inline constexpr Qt::WindowFlags BandWindowFrame =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The band list: the newest overall value of each direction of one point and
// the values of its enabled bands (trend/bandlist.h), with their alarm images.
// The band view owns it (IsQuickView: it refuses to close meanwhile) and feeds
// it the point; the row clicked last is the selection the band tools read.
class frmBandList : public QWidget, public PlotMachineSource, public BandCursor, public ReportPreview,
                    public QuickViewPane,
                    public NotepadToolOffer,
                    public ChildWindowOfKind
{
    Q_OBJECT
public:
    explicit frmBandList(QWidget *parent = nullptr);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::BandList; }

    qint32 PointID() const { return m_pointId; }
    // Stores the point and lists it (nothing when it is the point listed).
    void setPointID(qint32 id);
    qint32 MachineID() const { return m_machineId; }
    void setMachineID(qint32 id) { m_machineId = id; }
    bool OffersNotepad() const override { return true; }
    bool IsQuickView() const override { return m_isQuickView; }
    void setIsQuickView(bool on) override { m_isQuickView = on; }
    bool ShowGrid();
    void setShowGrid(bool on);
    quint8 TypeGrafic() const { return m_typeGrafic; }
    void setTypeGrafic(quint8 kind) { m_typeGrafic = kind; }
    bool IsRefreshed() const { return m_busy; }

    // Rebuilds the rows (force: also for the point listed already).
    void RefreshLIST(bool force);
    // Clicks row `row` (0-based) as the user would.
    void ClickRow(int row);
    void ShowPopup();
    void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return MachineID(); }
    void ShowReport() override;
    // The band list report in the print preview's document (not ended).
    BandListReport ReportRows() const;

    // The selection (the row clicked last).
    qint32 CursorDataID() const { return m_cursorDataId; }
    qint32 TrendID() const { return m_trendId; }
    qint32 ListDate() const;
    QString BandName() const { return m_band.BandName; }
    float Freq() const { return m_band.Freq; }
    QString UnitString() const { return m_band.UnitString; }
    float AlarmW() const { return m_band.AlarmW; }
    float AlarmD() const { return m_band.AlarmD; }
    float Gap() const { return m_band.Gap; }
    float BandShaftSpeed() const { return m_shaftSpeed; }
    qint16 BandCalcType() const { return m_calcType; }
    float BandMeasSpeed() const { return m_measSpeed; }
    qint16 BandDefectNo() const { return m_defectNo; }
    float BandMultiply() const { return m_multiply; }
    float LF() const { return m_lf; }
    BandCursorRecord CursorBand() const override;

    QTreeWidget *List() const { return lvList; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RowClicked(QTreeWidgetItem *item);

    qint32 m_pointId = 0, m_machineId = 0, m_lastPoint = 0;
    bool m_isQuickView = false, m_gridFlag = true, m_busy = false;
    quint8 m_typeGrafic = 0;
    qint32 m_cursorDataId = 0, m_trendId = 0;
    double m_date = 0;
    BandCursorRecord m_band;
    float m_shaftSpeed = 0, m_measSpeed = 0, m_multiply = 0, m_lf = 0;
    qint16 m_calcType = 0, m_defectNo = 0;
    QString m_plant, m_machine, m_point;
    QTreeWidget *lvList = nullptr;
    QLabel *lblWait = nullptr;
};
