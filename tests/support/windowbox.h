#pragma once

#include "messageboxes.h"

#include <gtest/gtest.h>

// A message box as its window gives it: how its text begins, its icon, its
// buttons and the button Enter takes as it opens.
struct WindowBox
{
    const char *text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton byDefault;
};

// Checks a box the window showed against `expected`, and that it opened over
// `owner`.
inline void ExpectWindowBox(const AnsweredMessageBoxes::Shown &box, const WindowBox &expected, const QWidget *owner)
{
    EXPECT_TRUE(box.Text.startsWith(QString::fromLatin1(expected.text))) << box.Text.toStdString();
    EXPECT_EQ(box.Icon, expected.icon);
    EXPECT_EQ(box.Buttons, expected.buttons);
    EXPECT_EQ(box.Default, expected.byDefault);
    EXPECT_EQ(box.Owner, owner);
}
