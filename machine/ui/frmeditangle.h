#pragma once

#include "machine/defecttoolbox.h"

#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// The defect-frequency toolbox: which defect families and entries of its owner
// (the spectrum window that last refreshed its defect tree) are marked, the
// harmonic and sideband counts of each family, the spacing of bearing
// sidebands, and a bearing's contact angle, which can be saved.
//
// The owner fills it (FillTree / EmptyTree for its UpdateTree, ShowBearing for
// its UpDateAngle); the toolbox calls the owner's members by name
// (SetBitFromDefectCursor(int, bool), Desenare(quint8), the Cursor property,
// UpDateAngle(quint8), SetBearTeta(quint8, float), RefreshListe(),
// SaveBearings(), the PointID property) and ignores their failures.
class frmEditAngle : public QWidget
{
    Q_OBJECT
public:
    // The one toolbox; created (hidden) on first use when `create`.
    static frmEditAngle *Instance(bool create = true);
    ~frmEditAngle() override;

    quint8 ModeHeight() const { return m_modeHeight; }
    // 0 the tree alone, 1 with the counts, 2 with the bearing settings.
    // Ignored while the graphic overview is shown.
    void setModeHeight(quint8 mode);
    quint8 ToolboxBearing() const { return m_toolboxBearing; }

    // Hands every node's check state to the owner and redraws it.
    void RedeseneazaSpectru();
    // Moves the owner's main cursor to the selected node's frequency (-1, hidden,
    // for a family node).
    void GotoCursor();

    // What the owner writes: its caption and the nodes (the selected key is
    // kept when the new tree has it); EmptyTree when it has nothing loaded.
    void FillTree(const QString &caption, const QVector<DefectToolNode> &nodes);
    void EmptyTree();
    // The owner's selected bearing: its contact angle in degrees (0 to 45) and
    // "maker - model". The angle up-down does not act on this change.
    void ShowBearing(float angleDegrees, const QString &bearingName);
    // What a spectrum window's refresh writes: at once while the toolbox is
    // shown; while it is hidden the last tree (its caption and the builder of
    // its nodes) and the last bearing are kept and written when it is shown,
    // so that a hidden toolbox costs nothing per spectrum loaded. FillTree and
    // EmptyTree drop a kept tree, ShowBearing a kept bearing.
    void FillTreeOf(const QString &caption, std::function<QVector<DefectToolNode>()> nodes);
    void ShowBearingOf(float angleDegrees, const QString &bearingName);
    // The spectrum windows' refresh: asks the owner to fill the tree again.
    Q_INVOKABLE void RefreshFromSpectrum(QObject *spectrum);

    // User actions, as the controls run them.
    void NodeClick(QTreeWidgetItem *node);
    void NodeCheck(QTreeWidgetItem *node);
    void AngleEntered(); // Enter in Text1
    void Save();         // cmdSave

    QLabel *Label5;
    QTreeWidget *TreeView1;
    QFrame *Frame1, *Frame2;
    QLabel *Label1, *Label2;
    QLineEdit *Text2, *Text3;
    QSpinBox *UpDown2, *UpDown3;
    QGroupBox *FrameSide;
    QRadioButton *optSide[2];
    QLabel *lblBearName, *Label4, *Label3;
    QLineEdit *Text1;
    QSpinBox *UpDown1;
    QPushButton *cmdSave;

protected:
    // Activated, the window checks its tools of the command bar; closed, it
    // clears them.
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit frmEditAngle(QWidget *parent = nullptr);
    void countChanged(bool harmonics, int value);
    void angleChanged(int tenths);
    int labelHeight() const; // of the caption at the window's width
    void layoutFrames();
    QTreeWidgetItem *findNode(const QString &key) const;

    quint8 m_modeHeight = 0;
    quint8 m_toolboxBearing = 0;
    bool m_countChangeEnabled = false;
    bool m_filling = false;
    qint32 m_savedPointId = 0;

    struct PendingTree
    {
        QString Caption;
        std::function<QVector<DefectToolNode>()> Nodes;
    };
    struct PendingBearing
    {
        float AngleDegrees = 0;
        QString Name;
    };
    std::optional<PendingTree> m_pendingTree;
    std::optional<PendingBearing> m_pendingBearing;
};
