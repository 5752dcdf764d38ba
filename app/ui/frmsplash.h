#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;

// The splash window of the start-up: the program's picture, the version labels and
// a progress bar along the bottom edge. Shown modally; its first activation runs
// `Sequence` (normally RunStartupSequence) with this window's progress bar, then the
// window closes. Later activations do nothing.
class frmSplash : public QDialog
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget *parent = nullptr);

    // Draws the bar filled to `fraction` (0 to 1) in dark green with `text` centred,
    // and lets pending events run so that it shows at once.
    void ShowProgress(float fraction, const QString &text);

    // The routine run by the first activation; it receives this window.
    std::function<void(frmSplash &splash)> Sequence;

    float ProgressFraction() const { return m_fraction; }
    QString ProgressText() const { return m_text; }

    QLabel *Image1 = nullptr;
    QWidget *Picture1 = nullptr;
    QLabel *Label1 = nullptr;  // "VER " and the version
    QLabel *Label2 = nullptr;  // the release date
    QLabel *lblVista = nullptr; // the operating system
    QLabel *lblSP = nullptr;   // the service pack

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RunOnce();

    bool m_firstActivationPending = false;
    float m_fraction = 0.0F;
    QString m_text;
};
