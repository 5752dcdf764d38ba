#include "common/machinewindowsync.h"
#include "database/ui/frmPictView.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pictures by machine; the reads are counted.
struct PictureReads {
    int count = 0;
    int busy = 0; // reads made under the busy pointer
    QImage operator()(qint32 machineId, qint32 &fileSize)
    {
        ++count;
        const QCursor *cursor = QApplication::overrideCursor();
        busy += cursor != nullptr && cursor->shape() == Qt::WaitCursor ? 1 : 0;
        if (machineId == 7) {
            fileSize = 1234;
            QImage image(400, 200, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            return image;
        }
        if (machineId == 8) {
            fileSize = 99; // damaged bytes: no picture, but their size
            return {};
        }
        fileSize = 0;
        return {};
    }
};

} // namespace

TEST(frmPictView, LayoutFitsTheShorterSideAndCentres)
{
    struct Case {
        QSize picture, inner;
        QRect expected;
    };
    const Case cases[] = {
        {{400, 200}, {300, 200}, {-50, 0, 400, 200}}, // wider than the window: cut off both sides
        {{400, 200}, {200, 300}, {0, 100, 200, 100}},  // a tall window: full width
        {{200, 400}, {300, 300}, {75, 0, 150, 300}},   // square window takes the height
        {{300, 100}, {101, 300}, {0, 133, 101, 34}},   // 33.67 high rounds to 34; (300 - 34) / 2
        {{100, 300}, {300, 101}, {133, 0, 34, 101}},   // 33.67 wide rounds to 34
        {{0, 0}, {300, 200}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " in "
                                        << c.inner.width() << "x" << c.inner.height());
        EXPECT_EQ(PictureViewLayout(c.picture, c.inner), c.expected);
    }
}

TEST(frmPictView, ReadsAMachineOnceAndAgainAfterClosing)
{
    frmPictView window;
    PictureReads reads;
    window.ReadPicture = std::ref(reads);
    window.setNr(7);
    window.setNr(7);
    EXPECT_EQ(reads.count, 1);
    // The picture is read under the busy pointer, and the pointer is back after.
    EXPECT_EQ(reads.busy, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.Nr(), 7);
    EXPECT_EQ(window.FileSize(), 1234);
    EXPECT_EQ(window.Picture().size(), QSize(400, 200));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.close();
    EXPECT_EQ(window.Nr(), 0);
    EXPECT_EQ(window.FileSize(), 1234);
    window.setNr(7);
    EXPECT_EQ(reads.count, 2);

    // Machine 0 empties the picture without a read; FileSize stays.
    window.setNr(0);
    EXPECT_EQ(reads.count, 2);
    EXPECT_TRUE(window.Picture().isNull());
    EXPECT_TRUE(window.Image1->isHidden());
    EXPECT_EQ(window.FileSize(), 1234);

    // Damaged bytes: nothing shown, their size reported.
    window.setNr(8);
    EXPECT_TRUE(window.Image1->isHidden());
    EXPECT_EQ(window.FileSize(), 99);
}

TEST(frmPictView, ResizingLaysThePictureOutAgain)
{
    frmPictView window;
    PictureReads reads;
    window.ReadPicture = std::ref(reads);
    window.setNr(7);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const QSize &size : {QSize(300, 200), QSize(200, 300), QSize(500, 260)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        window.resize(size);
        QCoreApplication::processEvents();
        const QSize inner = window.contentsRect().size();
        EXPECT_EQ(window.Image1->geometry(), PictureViewLayout(QSize(400, 200), inner));
        EXPECT_FALSE(window.Image1->isHidden());
    }
}

TEST(frmPictView, FollowsTheMachineSelectedElsewhere)
{
    auto *window = frmPictView::Instance();
    PictureReads reads;
    window->ReadPicture = std::ref(reads);
    SyncMachineWindows(7);
    EXPECT_EQ(window->Nr(), 7);
    SyncMachineWindows(7);
    EXPECT_EQ(reads.count, 1);
    SyncMachineWindows(9);
    EXPECT_EQ(window->Nr(), 9);
    EXPECT_TRUE(window->Image1->isHidden());
    delete window;
    EXPECT_EQ(frmPictView::Instance(false), nullptr);
    SyncMachineWindows(7); // no window left behind to call
}
