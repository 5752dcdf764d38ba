#pragma once

// A shown main window, 1100 x 800 with its second tool band, over the
// measurement-list fixture's database.

#include "../trend/measurementlist_fixture.h"

#include "app/ui/frmmain.h"
#include "common/ui/windowregistry.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmtrendlist.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

class ShownMainWindowTest : public trendtest::ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        main = std::make_unique<frmMain>();
        main->ABar2();
        main->resize(1100, 800);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        ListTest::TearDown();
        main.reset();
    }

    // A spectrum window opened as the user opens it: a double-click on the
    // first row of the machine's measurement list.
    frmSpectru *OpenSpectrum()
    {
        auto *list = new frmTrendList;
        main->ShowAsChildWindow(list);
        list->setMachineID(F.machine.toInt());
        QTreeWidget *rows = list->lvList();
        if (rows->topLevelItemCount() == 0)
            return nullptr;
        QApplication::processEvents();
        const QPoint at = rows->visualItemRect(rows->topLevelItem(0)).center();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        const QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
        return spectra.size() == 1 ? spectra.front() : nullptr;
    }

    std::unique_ptr<frmMain> main;
};
