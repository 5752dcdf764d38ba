#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

// The keyboard preview of a window: a key pressed or released while one of the
// window's controls has the focus (any widget inside the window, also one added
// later) goes to the window's own key routine first and then on to the control
// as usual. A key that the control leaves unused comes up to the window once
// more: when the routine said it used the key, the window does not see it a
// second time; otherwise it takes its ordinary way (the window's own key event,
// the dialog's Enter and Esc).
//
// Tab and Backtab are never previewed: they move the focus. Keys in a window of
// their own inside this one (a message box, a combo box's list) are left alone.
class KeyPreview : public QObject
{
    Q_OBJECT
public:
    // The window's routine for a key press or release; true when it used the key.
    using Routine = std::function<bool(QKeyEvent *)>;

    // Turns the preview on for `window` (the preview is owned by it).
    static KeyPreview *Install(QWidget *window, Routine routine);

    // `control` and the widgets inside it keep their keys: the window's routine
    // sees none of them, also those the control leaves unused.
    void Except(QWidget *control);

    // A key the routine used goes no further: the control never sees it (for a
    // window whose keys mean something else to its controls, such as Ctrl+C in a
    // grid).
    void TakeUsedKeys() { m_takeUsed = true; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyPreview(QWidget *window, Routine routine);
    void Watch(QWidget *widget);
    bool Excepted(const QWidget *control) const;

    QWidget *m_window;
    Routine m_routine;
    std::vector<QPointer<QWidget>> m_excepted;
    bool m_takeUsed = false;
    bool m_delivering = false; // the previewed key is on its way to the control
    bool m_used = false;       // ... and the window's routine used it
};
