#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// The sign of life of the silent update check at start-up: a small window,
// 411 x 156 pixels, centred on the screen, with a title band, the busy
// animation beside "Checking for updates...", a running bar and "Please
// wait...". It is created hidden and its timer starts at once (500 ms); from
// the third tick on it shows itself, so a check that ends quickly never shows
// it. The start-up deletes it once the main window is shown.
class frmSplashAdded : public QDialog
{
    Q_OBJECT

public:
    explicit frmSplashAdded(QWidget *parent = nullptr);

    // One tick of Timer1: the next picture of the animation, the bar one step
    // further (0 to 100, then 0 again), and the window shown at the third.
    void Timer1_Timer();

    int Ticks() const { return m_ticks; }

    QLabel *Label1 = nullptr;  // "Checking for updates..."
    QLabel *Label2 = nullptr;  // "Orvanta software"
    QLabel *Label3 = nullptr;  // "Please wait..."
    QLabel *Image1 = nullptr;  // the animation's picture
    QWidget *Picture1 = nullptr; // the bar
    QTimer *Timer1 = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_ticks = 0; // the bar's position is m_ticks % 101
};
