#pragma once

#include <QLineEdit>

// A text box for numbers with the program's numeric box rules: only the digits,
// "." and "," and Backspace are taken from the keyboard (other keys are dropped
// with a beep, editing and navigation keys still work); the whole text is
// selected when the box gets the focus; leaving it with a text that is not empty
// and not a number selects the text and takes the focus back.
class NumericBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumericBox(QWidget *parent = nullptr);

    // True for a number; false for an empty text (nothing else happens) and for
    // any other text, which is then selected whole and takes the focus back.
    bool ValidateNumericText();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
