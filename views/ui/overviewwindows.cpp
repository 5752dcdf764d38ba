#include "views/ui/overviewwindows.h"

#include "common/mainwindowstate.h"
#include "database/currentdatabase.h"
#include "common/windowopener.h"
#include "database/hierarchykeys.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/frmnotepad.h"
#include "trend/ui/trendwindows.h"
#include "views/ui/frmlistview.h"
#include "common/ui/windowregistry.h"
#include "views/ui/frmquickview.h"
#include "views/ui/frmviewload.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidgetItem>
#include <QWidget>

#include <algorithm>

namespace {

QWidget *OverviewwindowsMainWindow()
{
    WindowOpener *o = TheWindowOpener();
    return o ? qobject_cast<QWidget *>(o->OwnerWindow()) : nullptr;
}

} // namespace

QSize OverviewClientSize()
{
    return MainClientSize();
}

QPoint ClientOriginOnScreen()
{
    QWidget *main = OverviewwindowsMainWindow();
    if (main == nullptr)
        return QPoint(0, 0);
    // DX, DY: the client area's distance from the main window's outer corner.
    const auto *area = main->findChild<QMdiArea *>();
    const QPoint client = area != nullptr ? area->viewport()->mapToGlobal(QPoint(0, 0)) : main->geometry().topLeft();
    const QPoint offset = client - main->frameGeometry().topLeft();
    return main->frameGeometry().topLeft() + offset;
}

QWidget *OverviewFrame(QWidget *window)
{
    if (window == nullptr)
        return nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    return window;
}

void SetChildWindowVisible(QWidget *window, bool visible)
{
    if (window == nullptr)
        return;
    QWidget *frame = OverviewFrame(window);
    if (frame != window)
        window->setVisible(visible);
    frame->setVisible(visible);
}

std::optional<QRect> ReadOverviewPlace(const UserKey::WindowPlaceKeys &keys)
{
    const UserSettings &s = UserSettings::Instance();
    const std::optional<qint32> left = s.Stored(keys.Left), top = s.Stored(keys.Top), width = s.Stored(keys.Width),
                                height = s.Stored(keys.Height);
    // Only the group's own window marks "nothing saved" (its Left default, 9999).
    if (!left || !top || !width || !height || (keys.Left.Default != 0 && *left == keys.Left.Default))
        return std::nullopt;
    const auto px = [](qint32 twips) { return int(std::clamp<qint64>(twips / kOverviewTwipsPerPixel, -100000, 100000)); };
    return QRect(px(*left), px(*top), px(*width), px(*height));
}

void WriteOverviewPlace(const UserKey::WindowPlaceKeys &keys, const QRect &pixels)
{
    UserSettings &s = UserSettings::Instance();
    s.Set(keys.Left, pixels.left() * kOverviewTwipsPerPixel);
    s.Set(keys.Top, pixels.top() * kOverviewTwipsPerPixel);
    s.Set(keys.Width, pixels.width() * kOverviewTwipsPerPixel);
    s.Set(keys.Height, pixels.height() * kOverviewTwipsPerPixel);
}

QRect ClampedToClient(const QRect &place, const QSize &client)
{
    const int width = std::clamp(place.width(), std::min(60, client.width()), std::max(client.width(), 1));
    const int height = std::clamp(place.height(), std::min(40, client.height()), std::max(client.height(), 1));
    const int left = std::clamp(place.left(), 0, std::max(client.width() - width, 0));
    const int top = std::clamp(place.top(), 0, std::max(client.height() - height, 0));
    return QRect(left, top, width, height);
}

void PlaceNotepadBelow(const QRect &above, int width, int height)
{
    frmNotePad &notepad = frmNotePad::Instance();
    const QPoint origin = ClientOriginOnScreen();
    // Its frame, title bar included, right below the window above.
    SetOuterGeometry(&notepad, QRect(origin.x() + above.left(), origin.y() + above.top() + above.height(),
                                     std::max(width, 1), std::max(height, 1)));
}

void ShowOverviewNotepad()
{
    frmNotePad &notepad = frmNotePad::Instance();
    notepad.setTypeContents(0);
    notepad.Load();
    notepad.setNrMach(0);
    notepad.RefaceNotepad();
    NotepadShown = true;
}

void CloseOverviewNotepad()
{
    if (frmNotePad::Exists())
        frmNotePad::Instance().close();
}

void ShowOverviewChild(QWidget *window)
{
    if (window == nullptr)
        return;
    if (WindowOpener *o = TheWindowOpener())
        o->ShowAsChildWindow(window);
    else
        window->show();
}

void AddOverviewChild(QWidget *window)
{
    if (window == nullptr)
        return;
    if (WindowOpener *o = TheWindowOpener())
        o->AddChildWindow(window);
}

void UpdateOverviewCommandBar()
{
    if (WindowOpener *o = TheWindowOpener())
        o->UpdateCommandBarState();
}

void FillOverviewTree(QTreeWidget *tree)
{
    FillTreePlants(*CurrentDatabase.Connection, tree, CurrentDatabase.OrvantaName, CurrentFilter.RRID,
                   CurrentFilter.Name);
}

bool OverviewNodeKey(const QTreeWidgetItem *node, QChar *letter, qint32 *number)
{
    *letter = QChar();
    *number = 0;
    if (node == nullptr)
        return false;
    if (!ParseTreeNodeKey(TreeNodeKeyOf(node), letter, number)) {
        *number = 0;
        return false;
    }
    return true;
}

qint32 AncestorKeyNumber(const QTreeWidgetItem *node, int levels)
{
    for (int i = 0; i < levels && node != nullptr; ++i)
        node = node->parent();
    QChar letter;
    qint32 number = 0;
    return OverviewNodeKey(node, &letter, &number) ? number : 0;
}

void RegisterOverviewCommands()
{
    RegisterCommand(QStringLiteral("ShowQuickView"), std::function<void()>([] { OpenQuickView(); }));
    RegisterCommand(QStringLiteral("ArrangeQuickView"), std::function<void()>([] {
                        if (frmQuickView *w = frmQuickView::Open())
                            w->QuickWindowArrange();
                    }));
    RegisterCommand(QStringLiteral("frmQuickView.ShowExcelReport"), std::function<void()>([] {
                        if (frmQuickView *w = frmQuickView::Open())
                            w->ShowExcelReport();
                    }));
    RegisterCommand(QStringLiteral("ShowListView"), std::function<void()>([] { OpenListView(); }));
    RegisterCommand(QStringLiteral("ArrangeListView"), std::function<void()>([] {
                        if (frmListView *w = frmListView::Open())
                            w->ListWindowArrangeFirstTime();
                    }));
    RegisterCommand(QStringLiteral("ShowViewLoad"), std::function<void()>([] { OpenViewLoad(); }));
}
