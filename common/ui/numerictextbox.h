#pragma once

#include <QObject>

class QLineEdit;

// The behaviour of a text box that holds a label or a name: entering it (by
// Tab, a click, its access key or the window's activation) selects its whole
// text, so typing replaces it; the focus the program hands it (setFocus,
// Qt::OtherFocusReason) keeps the caret where the program put it.
class SelectOnFocusFilter : public QObject
{
    Q_OBJECT
public:
    explicit SelectOnFocusFilter(QObject *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Installs one filter (owned by the box) on `edit`.
    static void Install(QLineEdit *edit);
};

// The behaviour of every numeric text box: only digits, ".", "," and backspace
// can be typed (any other character, minus, Enter and every key typed with
// Ctrl included, beeps and is dropped; keys that type nothing, Delete among
// them, pass, and so does Esc, which the window's cancel button takes);
// entering the box selects its text, as in any text box with
// SelectOnFocusFilter; leaving it with a text that is not a number selects the
// whole text and takes the focus back (an empty box is left alone).
class NumericTextBoxFilter : public SelectOnFocusFilter
{
    Q_OBJECT
public:
    using SelectOnFocusFilter::SelectOnFocusFilter;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Installs one filter (owned by the box) on `edit`.
    static void Install(QLineEdit *edit);
};

// Selects the whole text of the box.
void SelectAllText(QLineEdit *edit);
// True when the box holds a number; otherwise, unless it is empty, selects its
// text and gives it the focus again.
bool ValidateNumericText(QLineEdit *edit);
