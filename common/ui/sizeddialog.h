#pragma once

#include <QDialog>

// A dialog whose native window is made at the size its texts need. Shown for
// the first time, it takes its layout's size before Qt makes its native
// window, which Qt would otherwise make at a widget's first 100 x 30 and
// size only afterwards: a window manager may frame the window at that first
// size and hand it back to the dialog, which is then laid out squeezed until
// the right size comes back. A dialog sized before it is shown keeps its size.
class SizedDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    void setVisible(bool visible) override;
};
