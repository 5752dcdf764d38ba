#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <vector>

// Answers every message box that opens while it lives, as the user would with
// a click on one of its buttons (`answer`, else the box's default or first
// button), and keeps what each box showed: its icon, title and text.
//
//   AnsweredMessageBoxes boxes(QMessageBox::Yes);
//   QTest::mouseClick(window.cmdAlarm, Qt::LeftButton);
//   EXPECT_EQ(boxes.shown.at(0).Icon, QMessageBox::Warning);
class AnsweredMessageBoxes : public QObject
{
public:
    struct Shown
    {
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        QString Title;
        QString Text;
        QMessageBox::StandardButtons Buttons;
        QMessageBox::StandardButton Default = QMessageBox::NoButton; // as the box opens
        const QWidget *Owner = nullptr; // the window of the box's parent, if any
    };

    explicit AnsweredMessageBoxes(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : m_answer(answer)
    {
        qApp->installEventFilter(this);
    }
    ~AnsweredMessageBoxes() override { qApp->removeEventFilter(this); }

    void SetAnswer(QMessageBox::StandardButton answer) { m_answer = answer; }

    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box == nullptr || event->type() != QEvent::Show)
            return false;
        const QMessageBox::StandardButton standard =
            box->defaultButton() != nullptr ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        shown.push_back({box->icon(), box->windowTitle(), box->text(), box->standardButtons(), standard,
                         box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr});
        // Clicked once the box runs its own event loop.
        QMetaObject::invokeMethod(
            box,
            [box = QPointer<QMessageBox>(box), answer = m_answer] {
                if (box == nullptr)
                    return;
                QAbstractButton *button = box->button(answer);
                if (button == nullptr)
                    button = box->defaultButton();
                if (button == nullptr && !box->buttons().isEmpty())
                    button = box->buttons().first();
                if (button != nullptr)
                    QTest::mouseClick(button, Qt::LeftButton);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QMessageBox::StandardButton m_answer;
};
