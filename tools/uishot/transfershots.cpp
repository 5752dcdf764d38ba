// The transfer-file pictures of orv_uishot: the import window listing a file
// of two spectra and a note beside the demonstration plant's tree, and the
// spectrum viewer of the first record with its grid, cursor and overall bar.
//
//   ... orv_uishot --transfer window.png viewer.png

#include "app/application.h"
#include "app/ui/frmmain.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/exportdatabase.h"
#include "database/measurementcommon.h"
#include "database/transferfile.h"
#include "database/ui/hierarchytreewidget.h"
#include "instruments/transfer/ui/frmFileTransfer.h"
#include "instruments/transfer/ui/frmQMSpectru.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cmath>
#include <functional>

namespace {

// Builds a spectrum of 1600 lines, 0.625 apart, so it reaches 1000. `scale` multiplies the peaks
// and the totals but not the noise floor. The totals are set directly, not computed from the
// lines.
MeasurementRecord DemoSpectrum(double date, float scale)
{
    MeasurementRecord r;
    r.FlagByte = 0;
    r.MeasDate = date;
    r.UnitCode = 2;
    r.AverageCode = 0;
    r.BandWidth = 0.625f;
    r.NoLines = 1600;
    std::vector<float> lines(1600);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float f = float(i + 1) * r.BandWidth;
        // The floor stays between 0.01 and 0.014 and follows from the index alone, so each run
        // draws the same one.
        float v = 0.01f + 0.004f * float((i * 7919) % 13) / 13.0f;
        // Eight bell-shaped peaks at multiples of 24.75, each 1.6 * scale / h high. Line i = 39
        // lies at 25.0, 0.25 from the first peak, and so gets about 1.48 of the full 1.6 at scale
        // 1.
        for (int h = 1; h <= 8; ++h) {
            const float d = (f - 24.75f * float(h)) / 0.9f;
            v += scale * 1.6f / float(h) * std::exp(-d * d);
        }
        lines[i] = v;
    }
    r.SpecData = EncodeStoredValues(lines.data(), qsizetype(lines.size()));
    r.TotalRMSV = 2.1f * scale;
    r.TotalRMSD = 0.012f * scale;
    r.TotalRMSA = 0.35f * scale;
    r.TotalPeakV = r.TotalRMSV * 1.414f;
    r.BC = 0.8f;
    r.Destination = QStringLiteral("Cooling water\\Pump 1\\Motor DE\\H");
    return r;
}

// Makes `node` current before looking at its children, so children that the tree adds on selection
// are found too. Null in gives null out, which lets calls be nested.
QTreeWidgetItem *FirstChild(QTreeWidget *tree, QTreeWidgetItem *node, QChar letter)
{
    if (node == nullptr)
        return nullptr;
    tree->setCurrentItem(node);
    for (int i = 0; i < node->childCount(); ++i) {
        if (TreeNodeKeyOf(node->child(i)).startsWith(letter))
            return node->child(i);
    }
    return nullptr;
}

} // namespace

bool GrabTransfer(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 2)
        return false;
    // The folder and the file in it are removed when this function returns, so the window reading
    // the file is closed before that.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("collector.tr3"));
    const double now = DateTimeToSerial(QDateTime::currentDateTime());
    if (!CreateExportDatabase(file) || !ExportMeasurementToFile(file, DemoSpectrum(now - 0.2, 1.0f)).IsWritten()
        || !ExportMeasurementToFile(file, DemoSpectrum(now - 0.1, 1.6f)).IsWritten())
        return false;
    UserSettings::Instance().Set(UserKey::TransferFileName, file);
    ShowFileTransfer();
    frmFileTransfer *w = frmFileTransfer::Instance();
    if (w == nullptr)
        return false;
    w->move(MainWindow()->geometry().center().x() - w->width() / 2, 140);
    QTreeWidget *tree = w->tvTreeView;
    QTreeWidgetItem *root = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    // Reads from the inside out: I, then M, then S. A level that is missing gives null through the
    // remaining calls.
    QTreeWidgetItem *point = FirstChild(tree, FirstChild(tree, FirstChild(tree, root, QLatin1Char('I')), QLatin1Char('M')),
                                        QLatin1Char('S'));
    // The search itself leaves the point current, so without a D child the point stays selected.
    if (QTreeWidgetItem *direction = FirstChild(tree, point, QLatin1Char('D')))
        tree->setCurrentItem(direction);
    tree->expandAll();
    w->lvListView_Click();
    bool ok = grab(paths.at(0));
    w->cmdShow_Click();
    if (frmQMSpectru *v = w->SpectrumViewer()) {
        v->setGeometry(MainWindow()->geometry().center().x() - 400, 200, 800, 480);
        // The highest peak position, 8 * 24.75 = 198, still fits below 250. The cursor value 49.5
        // is the second peak.
        v->setFEnd(250);
        v->Desenare();
        v->setY(400);
        v->setCursor(49.5f);
        ok = grab(paths.at(1)) && ok;
    } else {
        ok = false;
    }
    w->close();
    return ok;
}
