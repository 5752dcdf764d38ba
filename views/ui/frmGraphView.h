#pragma once

#include "database/graphicrecords.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QVector>
#include <QWidget>

#include <functional>

class ctrlAlarmnou;
class QLabel;
class QTimer;

// The companion windows of the graphic overview: made hidden by the main
// window's graph-view command (quick-view mode), placed and filled by the
// viewer's direction and manual-entry lamps, unloaded when the viewer closes.
inline QPointer<QWidget> GraphViewSpectrum;    // frmSpectru
inline QPointer<QWidget> GraphViewTrend;       // frmTrend
inline QPointer<QWidget> GraphViewManualTrend; // the manual-entry trend pane (ManualEntryPane)
// The main window's outer rectangle on the screen, title bar and border
// included, before it went full screen; the viewer's closing gives it back as
// an ordinary window, also when it was maximised before.
inline QRect SavedMainWindowRect;

class GraphViewPicture;

// The graphic overview viewer: the pictures of the graphic overview shown full
// screen, level by level (1 the database picture with a lamp per plant, 2 a
// plant's picture with its machines, 3 a machine's picture with its
// directions and manual-entry points). Double-clicking a plant or machine
// lamp goes one picture down; a direction or manual-entry lamp reduces the
// picture to the top left quarter (the small layout) and shows the item's
// trend, the spectrum at the trend's cursor and the machine's notepad beside
// it. Back (the arrow or Esc) goes one step up and closes the viewer from the
// database picture; Exit asks the main window to end the program.
//
// Geometry: positions of tags are fractions of the picture area (database/
// graphicrecords.h); both layouts are computed from those fractions and the
// main window's client size, so going small and back large gives every
// control its former place and size exactly. Pixels throughout, margins kept
// in twips (15 to a pixel).
//
// The lamps are coloured once per rebuild by the single-shot Timer1 (850 ms
// after the rebuild; tests fire it). Every step of a rebuild, a colouring or
// a layout change goes on past a failing read: a picture row that is missing,
// a picture that cannot be decoded, a tag whose place is not a number, a lost
// connection leave the area black, the title empty or the tag out, never a
// half-built window.
class frmGraphView : public QWidget
{
    Q_OBJECT
public:
    explicit frmGraphView(QWidget *parent = nullptr);
    ~frmGraphView() override;

    // The open viewer, or null.
    static frmGraphView *Open();

    quint8 Nivel() const { return m_nivel; }
    void setNivel(quint8 level) { m_nivel = level; }
    qint32 Id() const { return m_id; }
    void setId(qint32 id) { m_id = id; }
    qint32 DatabasePictureId() const { return m_databasePictureId; }
    qint32 PlantPictureId() const { return m_plantPictureId; }
    float SideMargin() const { return m_sideMargin; } // twips
    float TopMargin() const { return m_topMargin; }   // twips
    bool AlarmsChecked() const { return m_alarmsChecked; }
    int FocusedLamp() const { return m_focusedLamp; }
    const QImage &MachinePicture() const { return m_machinePicture; }
    double SavedCursorDate() const { return m_savedCursorDate; }
    // "MICA" in the small layout, empty in the large one.
    QString LayoutMark() const { return m_small ? QStringLiteral("MICA") : QString(); }

    // Rebuilds the window for Nivel and Id: layout, picture, title, tags,
    // the top strip; arms Timer1.
    void Reface();
    // Shows the viewer as the main window's borderless child window, laid out
    // and with the focus on its first lamp.
    void ShowViewer();
    // Colours the lamps of the picture shown once per rebuild (Timer1's tick).
    void VerificaAlarme();
    // The small layout (the top left quarter of the main window) and back.
    void FamaMica();
    void FamaMare();

    // Events of the lamps (index 1..N), the labels and the window.
    void ctrlAlarm1_Click(int index);
    void ctrlAlarm1_DblClick(int index);
    void lblBack_Click();
    void lblExit_Click();
    // The window is activated: the focus goes to lamp FocusedLamp (1 for 0).
    void Form_Activate();

    // What is shown, for the tests and the screenshot tool.
    int LampCount() const { return m_tags.size(); }
    ctrlAlarmnou *Lamp(int index) const;
    struct TagLine
    {
        QLineF Line; // pixels of the picture area
        int Width = 1;
        QColor Colour;
    };
    struct TagDot
    {
        QRectF Rect; // pixels of the picture area
        bool Round = false;
        QColor Colour;
    };
    // The pointer line and its dot of a tag; null while the picture's lines are off.
    const TagLine *Line(int index) const;
    const TagDot *Dot(int index) const;
    QWidget *picView() const;
    QLabel *lblTitlu() const { return m_title; }
    QLabel *lblBack() const { return m_back; }
    QLabel *lblExit() const { return m_exit; }
    QLabel *Label1() const { return m_label1; }
    QTimer *Timer1() const { return m_timer1; }
    // The picture painted in the area; null when the area is black.
    const QImage &PictureShown() const { return m_picture; }

    // The closing's message; tests catch it.
    using MessageHook = std::function<void(const QString &text)>;
    static void SetMessageHook(MessageHook hook);
    // What the closing does to the main window (its normal form given back);
    // set by the graph-view command.
    static void SetMainWindowRestore(std::function<void()> restore);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class GraphViewPicture;
    struct Tag
    {
        QPointer<ctrlAlarmnou> Lamp;
        GraphicTag Row;
        bool HasLine = false;
        TagLine Line;
        TagDot Dot;
    };
    void RemoveTags();
    void CreateTag(const GraphicTag &row, const GraphicViewLevel &level);
    void LayOut();
    void PlaceCompanions();
    void LampAction(int index);
    QSize BaseSize() const;

    QWidget *m_frame = nullptr;
    GraphViewPicture *m_picView = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_back = nullptr;
    QLabel *m_exit = nullptr;
    QLabel *m_label1 = nullptr;
    QTimer *m_timer1 = nullptr;
    QVector<Tag> m_tags;
    QImage m_picture;
    QImage m_machinePicture;
    QPixmap m_mouseIcon;
    QSize m_base;

    quint8 m_nivel = 0;
    qint32 m_id = 0;
    qint32 m_databasePictureId = 0;
    qint32 m_plantPictureId = 0;
    float m_sideMargin = 0;
    float m_topMargin = 0;
    bool m_alarmsChecked = false;
    int m_focusedLamp = 0;
    double m_savedCursorDate = 0;
    bool m_small = false;
    bool m_closing = false;
    int m_lastClickLamp = 0;
    qint64 m_lastClickAt = 0;
};

// The picture area: the picture stretched over it (cached per size), the
// pointer lines and their dots; the lamps are its child widgets.
class GraphViewPicture : public QWidget
{
    Q_OBJECT
public:
    GraphViewPicture(frmGraphView *view, QWidget *parent);
    void ClearCache() { m_cached = QPixmap(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    frmGraphView *m_view;
    QPixmap m_cached;
};
