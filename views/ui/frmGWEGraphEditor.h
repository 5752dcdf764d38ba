#pragma once

#include "database/graphicrecords.h"

#include <QDialog>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class ctrlAlarmnou;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class GraphPictureArea;

// The graphic overview editor: on the left the tree `TvData` of the database,
// its plants, machines, directions and manual-entry points (a check box at
// every node: ticked while the item has a tag on its parent's picture), on
// the right the picture of one level (`Picture2`, 4:3) with a tag per tagged
// item: a lamp (`ctrlAlarmnou`, steady green), a pointer line from the lamp's
// centre and a square handle at the line's free end. Every change is stored
// at once in the graphic tables (database/graphicrecords.h).
//
// Geometry is in twips (1/1440 inch, 15 to a screen pixel). A tag's index is
// the index of its item's node in the tree (GraphNodeIndex). The lamp's and
// the line's geometry texts hold the stored fractions joined by "#", from
// which ShowPic re-places the tags whenever the picture area changes size.
//
// The editor's menus are bands of the main window's command bar
// ("popPicture2", "popGWETags" and their sub-bands); their tools reach the
// open editor through the routines RegisterGraphEditorCommands registers,
// which do nothing while no editor is open.
class frmGWEGraphEditor : public QDialog
{
    Q_OBJECT
public:
    explicit frmGWEGraphEditor(QWidget *parent = nullptr);
    ~frmGWEGraphEditor() override;

    // The open editor, or null.
    static frmGWEGraphEditor *Open();

    // The Load event: captions of the command-bar tools, the tree filled with
    // the root and the plants, level 1 shown. Shows the window (not modally).
    void Load();

    // Tree and levels.
    void TvData_NodeClick(QTreeWidgetItem *node);
    void tvdata_Expand(QTreeWidgetItem *node);
    void RefreshPicture();
    void ShowPic();
    void RepaintPicture2();
    QTreeWidgetItem *LastNodeShow() const { return m_lastNodeShow; }
    void setLastNodeShow(QTreeWidgetItem *node) { m_lastNodeShow = node; }
    QTreeWidgetItem *LastNodeBold() const { return m_lastNodeBold; }
    void setLastNodeBold(QTreeWidgetItem *node) { m_lastNodeBold = node; }
    void ResetNode();
    QString GetTreeFullName(const QString &) const { return QString(); }
    void CloseAPP() {}

    // Command-bar commands.
    void TranslateActiveBar();
    void ShowGrid();
    void SetBack(int Style, qint32 Color);
    void SetLine(int IsLine, qint32 Color);
    void BackOrLine(int Varianta, int Stil, qint32 Culoare);
    void SetCaption();
    void SetSize(int pSize);
    void SetLineTickness(int pTick);
    // The colour menu's tool: -33 (KeepCurrentColor) for "Transparent", else
    // a colour 0x00BBGGRR; acts on the tag background or the pointer lines by
    // ColorMenuTarget.
    void ColorMenuChoice(qint32 colour);

    // Background picture insertion: the open-file dialog, the region dialog,
    // then the region stored as BMP bytes for the level shown.
    void InsertPicture();
    // Loads the picture file into the region dialog and prepares it; false
    // (after a message for a picture too small) when it cannot be used.
    bool GoShowForm(const QString &path);

    // The drop of a tree node on the picture at `twips` (DragDrop of Picture2).
    void Picture2_DragDrop(QPointF twips);
    // Press on the picture area (buttons as Qt reports them).
    void Picture2_MouseDown(Qt::MouseButton button, QPointF twips);
    // The two picture buttons.
    void cmdTagProp_Click();
    void cmdColor_Click();

    // For the layout, the tests and the screenshot.
    QTreeWidget *TvData() const { return m_tree; }
    QStatusBar *StatusBar1() const { return m_status; }
    GraphPictureArea *Picture2() const { return m_picture2; }
    const QImage &Picture3() const { return m_picture3; }
    void setPicture3(const QImage &image) { m_picture3 = image; }
    QSizeF Picture2InnerSize() const; // twips
    bool GridShown() const { return m_gridShown; }
    // Grid lines as drawn: (x1, y1, x2, y2) in whole twips, vertical ones first.
    const QVector<QLineF> &GridLines() const { return m_grid; }

    // A tag on the picture (index: its node's index).
    struct TagLine
    {
        double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0; // twips
        QString Tag;                           // fractions joined by "#"
        int BorderWidth = 1;                   // pixels
        qint32 BorderColor = 0;
        bool Visible = false;
    };
    struct TagHandle
    {
        QRectF Rect; // twips, 135 x 135
        qint32 BackColor = 0x00C0FFFF;
        bool Visible = false;
    };
    QList<int> TagIndexes() const { return m_tags.keys(); }
    ctrlAlarmnou *Alarm(int index) const;
    // Lamp position and size in twips.
    QRectF LampRect(int index) const;
    QString LampTag(int index) const;
    const TagLine *LiN(int index) const;
    const TagHandle *ShP(int index) const;
    int ActiveTagIndex() const { return m_activeTagIndex; }

    // The lamp and handle drags as the mouse handlers see them (screen pixels).
    void Alarm_MouseDown(int index, Qt::MouseButton button, QPoint globalPixels);
    void Alarm_MouseMove(int index, QPoint globalPixels);
    void Alarm_MouseUp(int index);
    void Alarm_DblClick(int index);
    void ShP_MouseDown(int index, Qt::MouseButton button, QPoint globalPixels);
    void ShP_MouseMove(int index, QPoint globalPixels);
    void ShP_MouseUp(int index);

    // What the window asks the user; tests answer instead. The prompt answers
    // nullopt for a cancel.
    using PromptHook = std::function<std::optional<QString>(const QString &title, const QString &prompt)>;
    static void SetPromptHook(PromptHook hook);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The editor has no minimise: minimised all the same (a window manager's
    // own box), it puts itself and its owner back.
    void changeEvent(QEvent *event) override;

private:
    friend class GraphPictureArea;
    struct Tag
    {
        QPointer<ctrlAlarmnou> Lamp;
        QString LampTag;
        double Left = 0, Top = 0; // twips
        TagLine Line;
        TagHandle Handle;
    };

    // Levels.
    void UnloadAllTags();
    void ShowLevel(int level, qint32 key);
    void CreateTag(const GraphicTag &row, const GraphicPictureSettings &settings, int index);
    Tag *NewTagControls(int index);
    void RemoveTag(int index);
    void PlaceLamp(Tag &tag, double left, double top);
    double LampWidth(const Tag &tag) const;
    double LampHeight(const Tag &tag) const;
    float LampScale() const;
    void AddTag(QTreeWidgetItem *node, int firstIndex, QPointF place);
    void DeleteTagOf(QTreeWidgetItem *node);

    // Tree events.
    void NodeCheck(QTreeWidgetItem *node);
    void NodeCollapse(QTreeWidgetItem *node);
    bool TreeKeyDown(int key);
    void TreeMouseDown(QPoint position);
    void TreeMouseMove(Qt::MouseButtons buttons);
    void CollapseLastBranch();
    void QueueCheckMark(bool checked);
    // Sets the selected node's mark to the queued one; nothing when none is queued.
    void ApplyCheckMark();
    void SetBold(QTreeWidgetItem *node, bool bold);
    void ShowStatusPath();
    void HighlightLamp(int index);
    void ResetGraphEditor();

    // Commands.
    void EnableTagTools(bool enabled);
    void CheckLabelSizeTool(int size);
    void SaveTagChange(int index, const GraphicTagChange &change);
    void ReportFailure(const WriteOutcome &outcome);
    // A new background picture that was not stored: the same text as a notice
    // (information icon), the stored picture being kept.
    void ReportPictureFailure(const WriteOutcome &outcome);
    static QString FailureText(const WriteOutcome &outcome);
    int ShownLevel(qint32 *key) const;
    void RenewGeometryTexts(Tag &tag);
    QTreeWidgetItem *SelectedNode() const;

    QTreeWidget *m_tree = nullptr;
    QStatusBar *m_status = nullptr;
    QToolButton *cmdTagProp = nullptr;
    QToolButton *cmdColor = nullptr;
    QToolButton *cmdExit = nullptr;
    QWidget *m_frame1 = nullptr;
    QWidget *m_picture1 = nullptr;
    GraphPictureArea *m_picture2 = nullptr;
    QImage m_picture3;

    QMap<int, Tag> m_tags;
    QVector<QLineF> m_grid;
    bool m_gridShown = false;
    bool m_formLoaded = false;
    bool m_fillingTree = false;
    bool m_pendingCheck = false;
    bool m_checkMarkQueued = false;
    bool m_settingCheck = false;
    bool m_treeDragStarted = false;
    QTreeWidgetItem *m_lastNodeClick = nullptr;
    QTreeWidgetItem *m_lastNodeBold = nullptr;
    QTreeWidgetItem *m_lastNodeShow = nullptr;
    int m_activeTagIndex = 0;
    int m_currentTagIndex = 0;
    bool m_tagDragging = false;
    bool m_lineEndDragging = false;
    QPoint m_prevCursorPos;
    QPoint m_treePressAt; // where a drag from the tree may start
    QMap<QObject *, int> m_lampOf; // lamp widget or caption -> index
};

// The picture area: the level's picture stretched (or the centred text of an
// empty picture), the pointer lines, the handles and the grid; the lamps are
// its child widgets. Sizes in twips are its pixel sizes times 15.
class GraphPictureArea : public QWidget
{
    Q_OBJECT
public:
    explicit GraphPictureArea(frmGWEGraphEditor *editor, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int HandleAt(QPointF twips) const;
    frmGWEGraphEditor *m_editor;
    int m_draggedHandle = 0;
};

// What the colour menu acts on: 1 the selected tag's background, 2 the
// pointer lines of the picture shown. Set whenever one of the editor's two
// menus opens.
inline quint8 ColorMenuTarget = 0;
// The colour value that keeps the colour shown.
constexpr qint32 KeepCurrentColor = -33;

// Registers "ShowGraphViewEditor" (the editor, modal and maximised, over the
// main window) and the routines of the editor's tools ("frmGWEGraphEditor.
// ShowGrid", ".InsertPicture", ".SetLineTickness", ".SetSize", ".SetCaption"
// and the colour menu's kColorMenuRoutine).
void RegisterGraphEditorCommands();
