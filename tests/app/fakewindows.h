#pragma once

// Stand-ins for windows of other subsystems, with the class names and the members
// the main window calls by name. Each records what was called in `calls`; `log`,
// when set, receives the class name when the window closes.

#include <QStringList>
#include <QWidget>

// In a namespace of their own, so they never clash with the real windows linked
// into the same program; the main window compares class names without namespace.
namespace fake {

class RecordingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingWindow(QStringList *closeLog = nullptr)
        : log(closeLog)
    {
    }
    QStringList calls;
    QStringList *log = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

class frmSpectru : public RecordingWindow
{
    Q_OBJECT
    Q_PROPERTY(bool IsQuickView MEMBER IsQuickView)
public:
    using RecordingWindow::RecordingWindow;
    bool IsQuickView = true;
public slots:
    void Copy2Clip() { calls << QStringLiteral("Copy2Clip"); }
    void RemoveLblCursorTS() { calls << QStringLiteral("RemoveLblCursorTS"); }
    void DeleteLblCursorTS() { calls << QStringLiteral("DeleteLblCursorTS"); }
    void EditLblCursorTS(const QString &text) { calls << QStringLiteral("Edit:") + text; }
    void RefreshAgain() { calls << QStringLiteral("RefreshAgain"); }
};

class frmTrend : public RecordingWindow
{
    Q_OBJECT
    Q_PROPERTY(bool IsTrendSpectrum MEMBER IsTrendSpectrum)
    Q_PROPERTY(int NrOrder MEMBER NrOrder)
    Q_PROPERTY(QObject *HwndSpectru MEMBER HwndSpectru)
public:
    using RecordingWindow::RecordingWindow;
    bool IsTrendSpectrum = true;
    int NrOrder = 0;
    QObject *HwndSpectru = nullptr;
public slots:
    void Copy2Clip() { calls << QStringLiteral("Copy2Clip"); }
    void ZoomInWaterfall(bool in) { calls << (in ? QStringLiteral("ZoomIn") : QStringLiteral("ZoomOut")); }
    void RemoveLblCursorTS() { calls << QStringLiteral("RemoveLblCursorTS"); }
    void EditLblCursorTS(const QString &text) { calls << QStringLiteral("Edit:") + text; }
    void RefreshTREND() { calls << QStringLiteral("RefreshTREND"); }
};

class frmQuickView : public RecordingWindow
{
    Q_OBJECT
public:
    using RecordingWindow::RecordingWindow;
};

class frmBandList : public RecordingWindow
{
    Q_OBJECT
public:
    using RecordingWindow::RecordingWindow;
};

} // namespace fake
