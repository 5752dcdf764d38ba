#include "common/ui/windowregistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <new>

namespace {

// A window that is always made at the same address once the one before is
// deleted, as the allocator often does with a window of the same size.
class SamePlaceWindow : public QWidget
{
public:
    bool Refuse = false;
    static void *operator new(std::size_t size);
    static void operator delete(void *, std::size_t) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (Refuse)
            event->ignore();
        else
            event->accept();
    }
};

alignas(SamePlaceWindow) unsigned char samePlace[sizeof(SamePlaceWindow)];

void *SamePlaceWindow::operator new(std::size_t size)
{
    if (size > sizeof samePlace)
        throw std::bad_alloc();
    return samePlace;
}

} // namespace

// A window given to UnloadWindow() is closed at once, though Qt deletes it a
// moment later; a window that refuses to close stays open; a window made
// where a deleted one was is open.
TEST(WindowRegistry, AnUnloadedWindowIsClosedAtOnceAndANewOneInItsPlaceIsOpen)
{
    auto *kept = new QWidget;
    RegisterOpenWindow(kept);
    QPointer<QWidget> first = new SamePlaceWindow;
    RegisterOpenWindow(first);
    ASSERT_EQ(OpenWindows(), (QList<QWidget *>{kept, first.data()}));

    static_cast<SamePlaceWindow *>(first.data())->Refuse = true;
    EXPECT_FALSE(UnloadWindow(first));
    EXPECT_FALSE(IsUnloaded(first));
    static_cast<SamePlaceWindow *>(first.data())->Refuse = false;
    ASSERT_TRUE(UnloadWindow(first));
    ASSERT_FALSE(first.isNull()) << "deleted a moment later";
    EXPECT_TRUE(IsUnloaded(first));
    EXPECT_TRUE(UnloadWindow(first)) << "unloading again is no fault";
    EXPECT_EQ(OpenWindows(), QList<QWidget *>{kept});
    const QWidget *place = first.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());

    auto *second = new SamePlaceWindow;
    ASSERT_EQ(second, place);
    EXPECT_FALSE(IsUnloaded(second));
    RegisterOpenWindow(second);
    EXPECT_EQ(OpenWindows(), (QList<QWidget *>{kept, second}));
    ASSERT_TRUE(UnloadWindow(second));
    EXPECT_TRUE(IsUnloaded(second));
    EXPECT_FALSE(IsUnloaded(kept));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete kept;
    EXPECT_TRUE(OpenWindows().isEmpty());
}
