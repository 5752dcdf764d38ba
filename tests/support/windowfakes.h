#pragma once

// Stand-ins for the file dialogs and the print preview that windows reach
// through common/ui/GCommonDialog.h and the ReportPrinting service.

#include "common/capabilities.h"
#include "common/ui/GCommonDialog.h"
#include "reports/reportdocument.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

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
