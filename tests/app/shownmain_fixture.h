#pragma once

// A shown main window, 1100 x 800 with its second tool band, over the
// measurement-list fixture's database.

#include "../trend/measurementlist_fixture.h"

#include "app/ui/frmmain.h"

#include <QTest>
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

    std::unique_ptr<frmMain> main;
};
