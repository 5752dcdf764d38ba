#pragma once

#include "trend/runoutplot.h"
#include "trend/ui/bodeview.h"

#include <QWidget>

class QAction;
class QMenu;

// The viewer of a coast-down record that lies in a transfer file: the Bode
// pair of the frequency-response window, read straight from the file (opened
// read-only), with its 20 speed divisions, fixed English texts, its own pop-up
// menu and a pixel copy of the window. There is one such window in the program
// (TheTransferCoastDownWindow); closing it hides it, and the next use shows the
// same object again with its grid, colours and units as they were.
class frmPXRunOut : public QWidget, public RunOutColourProperties<frmPXRunOut>
{
    Q_OBJECT
public:
    explicit frmPXRunOut(QWidget *parent = nullptr);

    double DateStorage() const;
    void setDateStorage(double date);
    // Loads record RunOutID of the transfer file and draws it. A record the file
    // does not hold changes nothing; a file that cannot be read, or a record
    // whose points are fewer than it counts, is named in a warning and the
    // record shown before stays whole. True when a record was loaded.
    bool RefaceRunOut();
    void Grafic();
    void PutCursor(float speed);
    quint8 TipUnit() const;
    void setTipUnit(quint8 code);
    bool ShowGrid() const;
    void setShowGrid(bool on);
    void Copy2Clip();
    qint32 RunOutID() const { return m_runOutId; }
    void setRunOutID(qint32 id) { m_runOutId = id; }
    // The transfer file the records are read from (TransferFilePath).
    QString TransferFilePath() const { return m_path; }
    void setTransferFilePath(const QString &path) { m_path = path; }

    const CoastDownCurve &Curve() const;
    BodeView *Bode() const { return m_bode; }
    QMenu *mnuPopUp() const { return m_menu; }
    QAction *mnuGrid() const { return m_grid; }
    QAction *mnuRunRPM() const { return m_rpm; }
    void Form_KeyDown(int keyCode);
    void ShowPopup();
    // The menu's speed-unit item.
    void mnuRunRPM_Click();
    void mnuGrid_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:

    BodeView *m_bode = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_copy = nullptr, *m_grid = nullptr, *m_rpm = nullptr;
    qint32 m_runOutId = 0;
    QString m_path;
    bool m_showGrid = true;
};

// True while the transfer-file viewer is shown.
bool PXRunOutOpen();
// The one transfer-file viewer (created on first use).
frmPXRunOut *TheTransferCoastDownWindow();
