#pragma once

// Stand-ins for windows of other subsystems, with the kinds (ChildWindowOfKind)
// and the capabilities the main window uses. Each records what was called in
// `calls`; `log`, when set, receives the window's kind name ("spectrum",
// "trend", "quick view", "band list") when the window closes, and
// `refreshes`, when set, when it reads its record again (Refreshable).

#include "common/capabilities.h"

#include <QStringList>
#include <QWidget>

namespace fake {

class RecordingWindow : public QWidget, public ChildWindowOfKind
{
    Q_OBJECT
public:
    explicit RecordingWindow(QStringList *closeLog = nullptr)
        : log(closeLog)
    {
    }
    QStringList calls;
    QStringList *log = nullptr;
    QStringList *refreshes = nullptr;

protected:
    void Refreshed(const QString &call);
    void closeEvent(QCloseEvent *event) override;
};

class SpectrumWindow : public RecordingWindow,
                       public ClipboardCopy,
                       public MarkLabels,
                       public Refreshable,
                       public QuickViewPane
{
    Q_OBJECT
public:
    using RecordingWindow::RecordingWindow;
    ChildWindowKind ChildKind() const override { return ChildWindowKind::Spectrum; }
    bool QuickView = true;
    bool IsQuickView() const override { return QuickView; }
    void setIsQuickView(bool on) override { QuickView = on; }
    void Copy2Clip() override { calls << QStringLiteral("Copy2Clip"); }
    void RemoveLblCursorTS() override { calls << QStringLiteral("RemoveLblCursorTS"); }
    void DeleteLblCursorTS() override { calls << QStringLiteral("DeleteLblCursorTS"); }
    void EditLblCursorTS(const QString &text) override { calls << QStringLiteral("Edit:") + text; }
    void RefreshFromDatabase() override { Refreshed(QStringLiteral("RefreshAgain")); }
};

class TrendWindow : public RecordingWindow,
                    public ClipboardCopy,
                    public WordOutput,
                    public WaterfallZoom,
                    public Refreshable,
                    public MachinePlotMember
{
    Q_OBJECT
public:
    using RecordingWindow::RecordingWindow;
    ChildWindowKind ChildKind() const override { return ChildWindowKind::Trend; }
    bool Trend = true;
    int Order = 0;
    QObject *HwndSpectru = nullptr;
    void Copy2Clip() override { calls << QStringLiteral("Copy2Clip"); }
    void Copy2Word() override { calls << QStringLiteral("Copy2Word"); }
    void Send2WordReport() override { calls << QStringLiteral("Send2WordReport"); }
    void ZoomInWaterfall(bool in) override { calls << (in ? QStringLiteral("ZoomIn") : QStringLiteral("ZoomOut")); }
    void ZoomDefault() override { calls << QStringLiteral("ZoomDefault"); }
    void RefreshFromDatabase() override { Refreshed(QStringLiteral("RefreshTREND")); }
    bool IsTrendSpectrum() const override { return Trend; }
    void setIsTrendSpectrum(bool on) override { Trend = on; }
    qint32 NrOrder() const override { return Order; }
    void setNrOrder(qint32 order) override { Order = order; }
    QObject *PairedSpectrumWindow() const override { return HwndSpectru; }
};

class QuickView : public RecordingWindow
{
    Q_OBJECT
public:
    using RecordingWindow::RecordingWindow;
    ChildWindowKind ChildKind() const override { return ChildWindowKind::QuickView; }
};

// A window that reads its record again like the trend and spectrum windows,
// but is of another kind: RefreshAllForms leaves it alone.
class BandList : public RecordingWindow, public Refreshable
{
    Q_OBJECT
public:
    using RecordingWindow::RecordingWindow;
    ChildWindowKind ChildKind() const override { return ChildWindowKind::BandList; }
    void RefreshFromDatabase() override { Refreshed(QStringLiteral("RefreshBandList")); }
};

// The name `log` receives for a window of `kind`.
QString KindName(ChildWindowKind kind);

} // namespace fake
