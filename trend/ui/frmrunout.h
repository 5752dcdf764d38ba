#pragma once

#include "common/capabilities.h"
#include "trend/runoutplot.h"
#include "trend/ui/bodeview.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class PictureBox;
class QAction;
class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The frequency-response window: one coast-down record of the measurement
// database as a Bode pair (phase above amplitude, against speed, with cursor
// and full-scale drag) or as a polar (Nyquist) plot beside the point list,
// with its comment, report, copy, export and colours. Several can be open.
//
// Openers create it, set IDRunOut, call RefaceRunOut and show it
// (OpenRunOutWindow in runoutwindows.h). The main window's run-out tools reach
// it through FrequencyResponsePlot, ClipboardCopy, WordOutput and ReportPreview.
// Keys are Windows key codes (37 Left, 39 Right); lengths are twips.
class frmRunOut : public QWidget,
                  public FrequencyResponsePlot,
                  public PlotMachineSource,
                  public ClipboardCopy,
                  public WordOutput,
                  public ReportPreview,
                  public RunOutColourProperties<frmRunOut>,
                  public ChildWindowOfKind
{
    Q_OBJECT
public:
    explicit frmRunOut(QWidget *parent = nullptr);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::CoastDown; }
    ~frmRunOut() override;

    // --- public members ------------------------------------------------------
    qint32 NrGridX() const { return m_nrGridX; }
    void setNrGridX(qint32 divisions);
    qint32 IDRunOut() const;
    void setIDRunOut(qint32 id);
    qint32 MachID() const;
    void setMachID(qint32 id);
    double DateStorage() const;
    void setDateStorage(double date);
    void RefaceRunOut();
    void Grafic() override;
    void GraficRunOut();
    void FillList();
    void PutCursor(float speed);
    void ShowPopup();
    quint8 TipUnit() const;
    void setTipUnit(quint8 code);
    void Copy2Clip() override;
    void Copy2Word() override;
    bool ShowGrid() const override { return m_showGrid; }
    void setShowGrid(bool on) override;
    void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return MachID(); }
    void ExportData() override;
    void PrintValori();
    void ShowReport() override;
    void Send2WordReport() override;
    void DrawNyquist(bool refreshList);
    void SaveComments();

    // --- what the window's users and tests read ---------------------------------
    const CoastDownCurve &Curve() const;
    bool NyquistMode() const { return m_nyquistMode; }
    qint32 NyquistIndex() const { return m_nyquistIndex; }
    float CursorIndex() const;
    float CursorSpeed() const;
    bool NyquistSubset() const { return m_nyquist.Subset; }
    const NyquistResult &NyquistPlot() const { return m_nyquist; }
    const std::vector<MarkerColour> &Markers() const { return m_markers; }
    BodeView *Bode() const { return m_bode; }
    QTreeWidget *lvList() const { return m_list; }
    QLineEdit *txtComment() const { return m_comment; }
    QLabel *lblNyquistInfo() const { return m_info; }
    PictureBox *picNyquist() const { return m_picNyquist; }
    // The tool bar's buttons 1 (Bode view), 2 (Nyquist view) and 3 (refresh).
    void Toolbar1_ButtonClick(int index);
    // The window's key handling (before the focused control's).
    void Form_KeyDown(int keyCode);
    // Nyquist view: a click on point j's marker, on list item n (1-based).
    void MarkerClick(int point);
    void ListItemClick(int item);
    // The export after the file dialog: `chosen` as typed.
    void ExportDataTo(const QString &chosen);
    // The picture Copy2Clip puts on the clipboard (rendered apart from the screen).
    QImage PlotPicture() const;
    // Tells the user how the export went (a message box unless replaced).
    std::function<void(bool written, const QString &text)> ExportMessage;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Relayout();
    void FitCaption();
    void SelectNyquistPoint(int point, bool recolourAll);
    void ShowNyquistInfo(float reference);
    void PaintNyquistOverlay(QPainter &painter) const;
    BodeStyle StyleNow() const;

    qint32 m_nrGridX = 10;
    bool m_showGrid = true;
    bool m_nyquistMode = false;
    qint32 m_nyquistIndex = 0;
    double m_topMargin = 312;
    double m_nyquistMargin = 400;

    QToolBar *m_toolbar = nullptr;
    QAction *m_buttons[4] = {};
    QLineEdit *m_comment = nullptr;
    BodeView *m_bode = nullptr;
    QWidget *m_frame = nullptr;
    PictureBox *m_picNyquist = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_index = nullptr;
    NyquistResult m_nyquist;
    std::vector<MarkerColour> m_markers;
    std::vector<bool> m_marks; // the list's subset marks, by point
    bool m_infoDragging = false;
    QPoint m_infoLast;
};
