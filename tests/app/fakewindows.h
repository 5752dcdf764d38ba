#pragma once

// Stand-ins for windows of other subsystems, with the class names and the
// capabilities the main window uses. Each records what was called in `calls`;
// `log`, when set, receives the class name when the window closes.

#include "common/capabilities.h"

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

class frmSpectru : public RecordingWindow, public ClipboardCopy, public MarkLabels, public Refreshable, public QuickViewPane
{
    Q_OBJECT
public:
    using RecordingWindow::RecordingWindow;
    bool QuickView = true;
    bool IsQuickView() const override { return QuickView; }
    void setIsQuickView(bool on) override { QuickView = on; }
    void Copy2Clip() override { calls << QStringLiteral("Copy2Clip"); }
    void RemoveLblCursorTS() override { calls << QStringLiteral("RemoveLblCursorTS"); }
    void DeleteLblCursorTS() override { calls << QStringLiteral("DeleteLblCursorTS"); }
    void EditLblCursorTS(const QString &text) override { calls << QStringLiteral("Edit:") + text; }
    void RefreshFromDatabase() override { calls << QStringLiteral("RefreshAgain"); }
};

class frmTrend : public RecordingWindow,
                 public ClipboardCopy,
                 public WordOutput,
                 public WaterfallZoom,
                 public Refreshable,
                 public MachinePlotMember
{
    Q_OBJECT
public:
    using RecordingWindow::RecordingWindow;
    bool Trend = true;
    int Order = 0;
    QObject *HwndSpectru = nullptr;
    void Copy2Clip() override { calls << QStringLiteral("Copy2Clip"); }
    void Copy2Word() override { calls << QStringLiteral("Copy2Word"); }
    void Send2WordReport() override { calls << QStringLiteral("Send2WordReport"); }
    void ZoomInWaterfall(bool in) override { calls << (in ? QStringLiteral("ZoomIn") : QStringLiteral("ZoomOut")); }
    void ZoomDefault() override { calls << QStringLiteral("ZoomDefault"); }
    void RefreshFromDatabase() override { calls << QStringLiteral("RefreshTREND"); }
    bool IsTrendSpectrum() const override { return Trend; }
    void setIsTrendSpectrum(bool on) override { Trend = on; }
    qint32 NrOrder() const override { return Order; }
    void setNrOrder(qint32 order) override { Order = order; }
    QObject *PairedSpectrumWindow() const override { return HwndSpectru; }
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
