#pragma once

// Stand-ins for the file dialogs and the print preview that windows reach
// through common/ui/GCommonDialog.h and the ReportPrinting service, for the
// main window (WindowOpener) and for the tool windows of other folders.

#include "common/capabilities.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "reports/reportdocument.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// File dialogs answered by the test: `Answer` gets the request and gives the
// chosen path (empty, or no Answer: cancelled). The other dialogs are cancelled.
class FakeDialogs : public CommonDialogRunner
{
public:
    std::function<QString(const FileDialogRequest &)> Answer;
    QList<FileDialogRequest> Requests;

    FileDialogAnswer RunFileDialog(const FileDialogRequest &request) override
    {
        Requests << request;
        FileDialogAnswer a;
        const QString path = Answer ? Answer(request) : QString();
        a.Confirmed = !path.isEmpty();
        if (a.Confirmed)
            a.Files << path;
        a.FilterIndex = 1;
        return a;
    }
    ColorDialogAnswer RunColorDialog(const ColorDialogRequest &) override { return {}; }
    FontDialogAnswer RunFontDialog(const FontDialogRequest &) override { return {}; }
    PrintDialogAnswer RunPrintDialog(const PrintDialogRequest &) override { return {}; }
    PageSetupAnswer RunPageSetupDialog(const PageSetupRequest &) override { return {}; }
};

// Picks every path the test lists, as one multiple selection.
class PickingDialogs : public FakeDialogs
{
public:
    QStringList Files;
    FileDialogAnswer RunFileDialog(const FileDialogRequest &request) override
    {
        Requests << request;
        FileDialogAnswer a;
        a.Confirmed = !Files.isEmpty();
        a.Files = Files;
        a.FilterIndex = 1;
        return a;
    }
};

// The print preview: keeps the document, counts what was asked of it.
class FakePrinting : public ReportPrinting
{
public:
    ReportDocument &PreviewDocument() override { return document; }
    void ShowPreview() override { ++shown; }
    bool PrintPreviewDocument(QString *) override { return ++printed, true; }
    bool SendPictureToWordProcessor(const QImage &, QString *) override { return false; }
    bool SendRtfFileToWordProcessor(const QString &, QString *) override { return false; }
    void HideWordExport() override { exportHidden = true; }
    ReportDocument document;
    int shown = 0, printed = 0;
    bool exportHidden = false;
};

// A main window that does nothing; tests override what they watch.
class QuietWindowOpener : public WindowOpener
{
public:
    QObject *ActiveChildWindow() const override { return nullptr; }
    void ShowAsChildWindow(QObject *) override {}
    void RefreshAllForms() override {}
    void CloseAllWindows() override {}
    void UpdateCommandBarState() override {}
    QObject *OwnerWindow() const override { return nullptr; }
};

// A shown main window of 1000 x 700 whose child windows live in its MDI area,
// each in a frame of 600 x 400 as it first shows, and which installs itself as
// the program's window opener for its lifetime.
class MdiWindowOpener : public QuietWindowOpener
{
public:
    MdiWindowOpener()
    {
        Area = new QMdiArea;
        Main.setCentralWidget(Area);
        Main.resize(1000, 700);
        Main.show();
        SetWindowOpener(this);
    }
    ~MdiWindowOpener() override { SetWindowOpener(nullptr); }
    // The child window shown last (the one in front).
    QObject *ActiveChildWindow() const override { return m_front.data(); }
    void ShowAsChildWindow(QObject *window) override
    {
        auto *w = qobject_cast<QWidget *>(window);
        if (w == nullptr)
            return;
        RegisterOpenWindow(w);
        auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (frame == nullptr) {
            frame = Area->addSubWindow(w);
            frame->resize(600, 400);
        }
        frame->show();
        w->show();
        Area->setActiveSubWindow(frame);
        m_front = w;
    }
    QObject *OwnerWindow() const override { return const_cast<QMainWindow *>(&Main); }
    // The frame of child window `w`; null when it has none.
    static QMdiSubWindow *FrameOf(const QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

    QMainWindow Main;
    QMdiArea *Area = nullptr;

private:
    QPointer<QWidget> m_front;
};

// An open tool window of another folder that serves as `kind`.
class FakeServingWindow : public QWidget, public ServingWindow
{
public:
    explicit FakeServingWindow(ServingWindowKind kind) : m_kind(kind) { RegisterOpenWindow(this); }
    ServingWindowKind ServedAs() const override { return m_kind; }

private:
    ServingWindowKind m_kind;
};

// The icon theme the main window's command bar installs at start-up (the
// system's icon folders, theme "Adwaita"), for the life of the object; the
// offscreen platform of the tests has none of its own.
class InstalledIconTheme
{
public:
    InstalledIconTheme() : m_paths(QIcon::themeSearchPaths()), m_name(QIcon::themeName())
    {
        QStringList paths = m_paths;
        if (!paths.contains(QStringLiteral("/usr/share/icons")))
            paths.append(QStringLiteral("/usr/share/icons"));
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    ~InstalledIconTheme()
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_name);
    }
    InstalledIconTheme(const InstalledIconTheme &) = delete;
    InstalledIconTheme &operator=(const InstalledIconTheme &) = delete;

private:
    QStringList m_paths;
    QString m_name;
};
