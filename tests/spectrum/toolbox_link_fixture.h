#pragma once

// A spectrum window on point P1 of the window fixture, whose bearing 1 is a
// deep-groove bearing with r = 0.2, c = 1 and five balls: BPFO 2.0, BPFI 3.0,
// BSF 2.4 and FTF 0.4 orders, that is 50, 75, 60 and 10 Hz at the measured
// 25 Hz (the test spectrum has its second peak at 50 Hz).

#include "window_fixture.h"

#include "database/hierarchyrecords.h"
#include "machine/ui/frmeditangle.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace spectrumtest {

struct BearingWindow : ::testing::Test
{
    Fixture f;
    frmSpectru *w = nullptr;

    void SetUp() override
    {
        f.Open();
        PointBearings b;
        ASSERT_TRUE(ReadPointBearings(f.Db(), f.pointP1.toInt(), b));
        PointBearingRecord &r = b[0];
        r.BearProducer = QStringLiteral("SKF");
        r.BearType = QStringLiteral("6205");
        r.CoefBPFO = 2.0;
        r.CoefBPFI = 3.0;
        r.CoefFTF = r.StoredFTF = 0.4;
        r.CoefBSF = r.StoredBSF = 2.4;
        r.BearInner = true;
        ASSERT_TRUE(SavePointBearings(f.Db(), f.pointP1.toInt(), b, 1));
        w = ShowWindow(SpectrumPlotKind::Spectrum, f.AddSpectrum(f.dirH));
        ASSERT_TRUE(w->Drawing().Geometry.Drawn);
    }

    void TearDown() override
    {
        // The toolbox the checks showed goes with the windows.
        delete frmEditAngle::Instance(false);
        for (frmSpectru *o : OpenWindowsOf<frmSpectru>())
            delete o;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseCurrentDatabase();
    }

    // The node of `key` in the toolbox, shown as the user sees it (a hidden
    // toolbox is filled when it is shown).
    static QTreeWidgetItem *Node(const QString &key)
    {
        frmEditAngle *box = frmEditAngle::Instance();
        box->show();
        for (QTreeWidgetItemIterator it(box->TreeView1); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        }
        return nullptr;
    }

    float EntryFrequency(int entry) const { return w->Drawing().DefectTable.at(size_t(entry)).Frequency; }
};

} // namespace spectrumtest
