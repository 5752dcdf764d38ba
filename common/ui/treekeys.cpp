#include "common/ui/treekeys.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Marks the key presses of one tree: a change of its current node made while
// one is handled was made by the keys.
class TreeKeyWatch : public QObject
{
public:
    explicit TreeKeyWatch(QTreeWidget *tree) : QObject(tree) { tree->installEventFilter(this); }

    bool Pressing() const { return m_pressing > 0; }
    // A node made current by the click's own handling raises no second one.
    bool Running() const { return m_running; }
    void SetRunning(bool on) { m_running = on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            // The tree handles the key after this filter: the mark stays until
            // the event loop is back.
            ++m_pressing;
            QMetaObject::invokeMethod(this, [this] { m_pressing = std::max(0, m_pressing - 1); },
                                      Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_pressing = 0;
    bool m_running = false;
};

} // namespace

void NodeClickByKeys(QTreeWidget *tree, std::function<void(QTreeWidgetItem *)> click)
{
    if (tree == nullptr || !click)
        return;
    auto *watch = new TreeKeyWatch(tree);
    QPointer<QTreeWidget> guarded(tree);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, watch,
                     [watch, guarded, click = std::move(click)](QTreeWidgetItem *current, QTreeWidgetItem *) {
                         if (current == nullptr || !guarded || !watch->Pressing() || watch->Running())
                             return;
                         QPointer<TreeKeyWatch> alive(watch);
                         watch->SetRunning(true);
                         click(current);
                         if (alive)
                             alive->SetRunning(false);
                     });
}
