#pragma once

// The database of the overview-window tests: the trend tests' plant with
// machine "Fan" (point "P1", directions "Horizontal" with eight spectra a day
// apart and "Vertical" with three of the same days), and a second machine
// "Pump" with a vibration point "P2" (direction "Axial", two spectra), a
// vibration point "P3" without directions and a temperature point "T1".

#include "../trend/trend_fixture.h"

#include "common/mainwindowstate.h"
#include "common/capabilities.h"
#include "common/machinewindowsync.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/machinenotes.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/frmnotepad.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace overviewtest {

using trendtest::kFirstDate;

struct Fixture : trendtest::Fixture
{
    QVariant pump, pointP2, pointP3, temperature, dirAxial;
    std::vector<qint32> verticalIds, axialIds;

    qint32 AddSpectrum(const QVariant &direction, double date, float overall)
    {
        MeasurementRecord r;
        r.MeasDate = date;
        r.TransDate = date;
        r.UnitCode = 2;
        r.MeasSpeed = 25;
        r.NoLines = 100;
        r.BandWidth = 5;
        r.BC = 0.2f;
        r.TotalRMSD = 0.01f;
        r.TotalRMSV = overall;
        r.TotalRMSA = 0.2f;
        r.TotalPeakD = 0.02f;
        r.TotalPeakV = 1.4f * overall;
        r.TotalPeakA = 0.3f;
        r.SpecData = trendtest::FloatBlob(std::vector<float>(100, 0.1f));
        EXPECT_TRUE(IsWritten(SaveSpectrumData(Db(), direction.toInt(), r)));
        return Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM Data"))->toInt();
    }

    QVariant AddPoint(const QVariant &machineKey, const QString &name, const QString &kind)
    {
        QVariant key;
        EXPECT_TRUE(Db().Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machineKey},
                                                          {QStringLiteral("Name"), name},
                                                          {QStringLiteral("FlagKey"), kind}},
                                &key));
        return key;
    }

    void Build()
    {
        Open();
        AddRisingTrend();
        for (int k = 0; k < 3; ++k)
            verticalIds.push_back(AddSpectrum(dirV, kFirstDate + 2 * k, 2));
        ASSERT_TRUE(Db().Insert(QStringLiteral("Machine"),
                                {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Pump")}},
                                &pump));
        pointP2 = AddPoint(pump, QStringLiteral("P2"), QStringLiteral("0"));
        pointP3 = AddPoint(pump, QStringLiteral("P3"), QStringLiteral("0"));
        temperature = AddPoint(pump, QStringLiteral("T1"), QStringLiteral("2"));
        ASSERT_TRUE(Db().Insert(QStringLiteral("Direction"),
                                {{QStringLiteral("PointID"), pointP2}, {QStringLiteral("Name"), QStringLiteral("Axial")},
                                 {QStringLiteral("AlarmUnit"), 1}},
                                &dirAxial));
        axialIds.push_back(AddSpectrum(dirAxial, kFirstDate + 1, 3));
        axialIds.push_back(AddSpectrum(dirAxial, kFirstDate + 5, 4));
    }
};

// A main window of the tests: a multiple-document area whose sub-windows hold
// the child windows, as the program's main window does.
class MdiHost : public WindowOpener
{
public:
    MdiHost()
    {
        area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1300, 1000);
        main.show();
        SetWindowOpener(this);
    }
    ~MdiHost() override { SetWindowOpener(nullptr); }
    QObject *ActiveChildWindow() const override
    {
        QMdiSubWindow *sub = area->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    void AddChildWindow(QObject *window) override { FrameOf(qobject_cast<QWidget *>(window)); }
    QMdiSubWindow *FrameOf(QWidget *widget)
    {
        RegisterOpenWindow(widget);
        auto *frame = qobject_cast<QMdiSubWindow *>(widget->parentWidget());
        return frame != nullptr ? frame : area->addSubWindow(widget);
    }
    void ShowAsChildWindow(QObject *window) override
    {
        auto *widget = qobject_cast<QWidget *>(window);
        QMdiSubWindow *frame = FrameOf(widget);
        frame->show();
        widget->show();
        area->setActiveSubWindow(frame);
    }
    void RefreshAllForms() override {}
    void CloseAllWindows() override {}
    void UpdateCommandBarState() override {}
    QObject *OwnerWindow() const override { return const_cast<QMainWindow *>(&main); }

    QMainWindow main;
    QMdiArea *area = nullptr;
};

// Selects the node of `key` and clicks it as the user would; the node's
// parents are clicked first when `path` is set so that the lazy tree holds it.
inline QTreeWidgetItem *Click(QTreeWidget *tree, const QString &key)
{
    QTreeWidgetItem *node = FindTreeNode(tree, key);
    if (node == nullptr)
        return nullptr;
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    return node;
}

inline QString Key(char letter, const QVariant &id)
{
    return QString(QLatin1Char(letter)) + QString::number(id.toInt());
}

// Every window, hook and program-wide switch of a test gone afterwards.
inline void CloseEverything()
{
    for (QWidget *w : OpenWindows()) {
        if (QuickViewPane *pane = As<QuickViewPane>(w))
            pane->setIsQuickView(false);
    }
    for (QWidget *w : OpenWindows())
        delete w;
    if (frmNotePad::Exists())
        delete &frmNotePad::Instance();
    NotepadShown = false;
    QuickViewOpen = false;
    ResetServices();
    ResetCommandRegistry();
    CloseCurrentDatabase();
}

} // namespace overviewtest
