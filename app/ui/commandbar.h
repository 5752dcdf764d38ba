#pragma once

#include "app/commandbarcontrol.h"
#include "app/commandlayout.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

// The main window's command bar: menus, tool bars, the status band and the pop-up
// bands, built once from the layout table (CommandBands/CommandTools) into
// QMenuBar, QToolBar, QMenu and QStatusBar. Every tool is a QAction found by its
// band's name and its own name. A pop-up band is one QMenu wherever it opens: the
// main menu's entry and the tool-bar drop-down show the same menu, so a state set on
// one of its tools shows in both places.
//
// A click on any tool emits toolClicked() with the tool's band and name; the main
// window's dispatch decides what it does. A change of a text-box tool's text by the
// user emits toolTextChanged().
class CommandBar : public QObject, public CommandBarControl
{
    Q_OBJECT

public:
    // Builds every band into `host`: the menu bar, the tool bars (the instrument
    // band beside the menu), the status band, and the pop-up menus.
    explicit CommandBar(QMainWindow *host);
    ~CommandBar() override;

    // The child windows listed by the Window menu's window list.
    void SetMdiArea(QMdiArea *area);

    QAction *ToolAction(const QString &band, const QString &tool) const;
    QMenu *BandMenu(const QString &band) const;
    QToolBar *BandToolBar(const QString &band) const;
    // The widget that shows a tool in a tool bar or the status band (null in menus).
    QWidget *ToolWidget(const QString &band, const QString &tool) const;

    // Shows a pop-up band as a context menu at `globalPos` (returns at once).
    void ShowPopupBand(const QString &band, const QPoint &globalPos);
    // Puts `window` into a window tool (the gap box in "frmGap"), again after it was
    // taken out; the tool keeps it until it is set again.
    void SetToolWindow(const QString &band, const QString &tool, QWidget *window);
    // Emits toolClicked() as if the user had clicked the tool (ClickButtonLast, tests).
    void ClickTool(const QString &band, const QString &tool);
    // Sets the picture of a tool from a freedesktop icon name or an icon.
    void SetPicture(const QString &band, const QString &tool, const QIcon &icon);

    // Hides or shows the whole control (the full-screen graphic overview).
    void SetBarVisible(bool visible);

    // CommandBarControl
    bool HasBand(const QString &band) const override;
    bool HasTool(const QString &band, const QString &tool) const override;
    void ShowBand(const QString &band, bool shown) override;
    bool IsBandShown(const QString &band) const override;
    QString Caption(const QString &band, const QString &tool) const override;
    void SetCaption(const QString &band, const QString &tool, const QString &caption) override;
    QString ToolTip(const QString &band, const QString &tool) const override;
    void SetToolTip(const QString &band, const QString &tool, const QString &toolTip) override;
    QString Text(const QString &band, const QString &tool) const override;
    void SetText(const QString &band, const QString &tool, const QString &text) override;
    bool IsVisible(const QString &band, const QString &tool) const override;
    void SetVisible(const QString &band, const QString &tool, bool visible) override;
    bool IsEnabled(const QString &band, const QString &tool) const override;
    void SetEnabled(const QString &band, const QString &tool, bool enabled) override;
    bool IsChecked(const QString &band, const QString &tool) const override;
    void SetChecked(const QString &band, const QString &tool, bool checked) override;
    void RecalcLayout() override;

signals:
    void toolClicked(const QString &band, const QString &tool);
    void toolTextChanged(const QString &band, const QString &tool, const QString &text);

private:
    struct Tool
    {
        const ToolLayout *layout = nullptr;
        QAction *action = nullptr;
        QLabel *label = nullptr;       // labels in tool bars
        QLineEdit *edit = nullptr;     // text boxes
        QWidget *container = nullptr;  // window tools
        QToolButton *button = nullptr; // drop-downs in tool bars, status panels
        QString caption;
        QString text;
        bool windowToolEnabled = true;
    };
    struct Band
    {
        const BandLayout *layout = nullptr;
        QMenu *menu = nullptr;
        QToolBar *toolBar = nullptr;
        QWidget *widget = nullptr; // the menu bar, tool bar or status bar
    };

    void BuildBand(const BandLayout &band);
    void BuildTool(const ToolLayout &tool);
    QAction *CreateAction(const ToolLayout &tool);
    QIcon PictureIcon(int picture) const;
    void FillWindowList();
    Tool *FindTool(const QString &band, const QString &tool);
    const Tool *FindTool(const QString &band, const QString &tool) const;
    static QString Key(const QString &band, const QString &tool);

    QMainWindow *m_host;
    QPointer<QMdiArea> m_mdiArea;
    QHash<QString, Band> m_bands;
    QHash<QString, Tool> m_tools;
    QList<QAction *> m_windowListActions;
    QTimer *m_clock = nullptr;
};
