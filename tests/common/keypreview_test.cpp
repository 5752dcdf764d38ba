// The keyboard preview of a window: the window's key routine runs first,
// whichever of its controls has the focus.

#include "common/ui/keypreview.h"

#include "focuswalk.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window whose routine uses F5 and only notes other keys, and which counts
// the keys that reach its own key event.
class PreviewWindow : public QWidget
{
public:
    PreviewWindow()
    {
        auto *layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Go"), this);
        text = new QLineEdit(this);
        kept = new QLineEdit(this);
        layout->addWidget(button);
        layout->addWidget(text);
        layout->addWidget(kept);
        setFocusPolicy(Qt::StrongFocus);
        preview = KeyPreview::Install(this, [this](QKeyEvent *key) {
            if (key->type() == QEvent::KeyRelease) {
                ++releases;
                return false;
            }
            seen.push_back(key->key());
            return key->key() == Qt::Key_F5;
        });
        preview->Except(kept);
    }

    QPushButton *button;
    QLineEdit *text;
    QLineEdit *kept;
    KeyPreview *preview;
    std::vector<int> seen;
    std::vector<int> ownEvents;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ownEvents.push_back(event->key());
        event->ignore();
    }
};

void Press(int key)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
}

} // namespace

TEST(KeyPreview, TheWindowSeesTheKeyFirstAndTheControlStillGetsIt)
{
    PreviewWindow w;
    const std::vector<QWidget *> stops = ForEachTabStop(&w, [&](QWidget *focused) {
        w.seen.clear();
        w.ownEvents.clear();
        w.releases = 0;
        Press(Qt::Key_F5);
        Press(Qt::Key_A);
        if (focused == &w) {
            // The window itself: its own key event, as without the preview.
            EXPECT_TRUE(w.seen.empty());
            EXPECT_EQ(w.ownEvents, (std::vector<int>{Qt::Key_F5, Qt::Key_A}));
        } else if (focused == w.kept) {
            // The kept box: the window sees none of its keys.
            EXPECT_TRUE(w.seen.empty());
            EXPECT_TRUE(w.ownEvents.empty());
            EXPECT_EQ(w.releases, 0);
        } else {
            EXPECT_EQ(w.seen, (std::vector<int>{Qt::Key_F5, Qt::Key_A}));
            EXPECT_EQ(w.releases, 2);
            // F5 was used by the routine: it is not handed to the window again.
            // "A" comes up from a control that leaves it unused (the button),
            // or is typed into the text box.
            if (focused == w.text)
                EXPECT_TRUE(w.ownEvents.empty());
            else
                EXPECT_EQ(w.ownEvents, (std::vector<int>{Qt::Key_A}));
        }
    });
    EXPECT_EQ(stops.size(), 4u); // the window and its three controls
    EXPECT_EQ(w.text->text(), QStringLiteral("a"));
    EXPECT_EQ(w.kept->text(), QStringLiteral("a"));
}

TEST(KeyPreview, TheWindowItselfAndControlsAddedLater)
{
    PreviewWindow w;
    ForEachTabStop(&w, [](QWidget *) {});
    w.setFocus();
    Press(Qt::Key_F5);
    Press(Qt::Key_B);
    // With the focus on the window, its own key event runs as without the preview.
    EXPECT_TRUE(w.seen.empty());
    EXPECT_EQ(w.ownEvents, (std::vector<int>{Qt::Key_F5, Qt::Key_B}));

    auto *later = new QLineEdit(&w);
    w.layout()->addWidget(later);
    later->show();
    later->setFocus();
    Press(Qt::Key_C);
    EXPECT_EQ(w.seen, (std::vector<int>{Qt::Key_C}));
    EXPECT_EQ(later->text(), QStringLiteral("c"));
}

TEST(KeyPreview, AWindowOfItsOwnInsideIsLeftAlone)
{
    PreviewWindow w;
    ForEachTabStop(&w, [](QWidget *) {});
    QDialog box(&w);
    auto *edit = new QLineEdit(&box);
    box.show();
    box.activateWindow();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    edit->setFocus();
    Press(Qt::Key_D);
    EXPECT_TRUE(w.seen.empty());
    EXPECT_EQ(edit->text(), QStringLiteral("d"));
}
