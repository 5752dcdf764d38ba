/*
 * Checks the rules for numeric input, from single key codes and finished texts up to a live line
 * edit that carries the filter. Typing and leaving the box follow different rules: keys are
 * dropped one by one, while the whole text is judged when the focus goes. The same file covers
 * FileBaseName and ArcCosDegrees.
 */
#include "common/inputfilters.h"
#include "common/ui/numerictextbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

// The filter answers true for a key it drops and also sets the passed key to 0; an allowed key
// comes back unchanged. Code 8 is Backspace.
TEST(InputFilters, NumericKeyFilterLetsOnlyDigitsSeparatorsAndBackspaceThrough)
{
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        qint16 key = qint16(code);
        const bool allowed = (code >= '0' && code <= '9') || code == '.' || code == ',' || code == 8;
        EXPECT_EQ(NumericKeyFilter(key), !allowed);
        EXPECT_EQ(key, allowed ? code : 0);
    }
}

TEST(InputFilters, NumericTexts)
{
    for (const char *yes : {"12", " 12 ", "1e3", "-4.5", "0.25", "+7"})
        EXPECT_TRUE(IsNumericText(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"", "   ", "12a", "1..2", "abc", "1e"})
        EXPECT_FALSE(IsNumericText(QString::fromLatin1(no))) << no;
}

TEST(InputFilters, FileBaseNameAndArcCos)
{
    struct Case {
        const char *path;
        const char *base;
    };
    // The name starts after the last backslash and ends at the first dot after it. A forward slash
    // does not separate, so "a/b.c/d" gives "a/b".
    const Case cases[] = {
        {"archive.tar.gz", "archive"},      {"C:\\dir.x\\file", "file"}, {"C:\\data\\", ""},
        {".hidden", ""},                     {"plain", "plain"},          {"D:\\x\\plant 1.old.mdb", "plant 1"},
        {"a/b.c/d", "a/b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileBaseName(QString::fromLatin1(c.path)), QString::fromLatin1(c.base)) << c.path;

    EXPECT_NEAR(ArcCosDegrees(0), 90.0, 3e-10);
    EXPECT_NEAR(ArcCosDegrees(0.5), 60.0, 3e-10);
    EXPECT_EQ(ArcCosDegrees(1), 0.0);
    // -1 gives 0, as do values out of range and NaN; the function has no 180 here.
    EXPECT_EQ(ArcCosDegrees(-1), 0.0);
    EXPECT_EQ(ArcCosDegrees(2), 0.0);
    EXPECT_EQ(ArcCosDegrees(std::nan("")), 0.0);
}

TEST(NumericTextBox, TypingDropsOtherKeys)
{
    QLineEdit edit;
    NumericTextBoxFilter::Install(&edit);
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("1-2a.5,x"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.5,"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12.5"));
    QSignalSpy returns(&edit, &QLineEdit::returnPressed);
    // Return is dropped like a letter, so the edit does not emit returnPressed.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(returns.count(), 0);
}

TEST(NumericTextBox, LeavingABadEntrySelectsItAndTakesTheFocusBack)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    NumericTextBoxFilter::Install(edit);
    window.show();
    // Focus moves between the edits need an active window.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QApplication::processEvents();

    edit->setText(QStringLiteral("12a"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12a"));

    edit->setText(QStringLiteral("12"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(other->hasFocus());

    edit->clear();
    EXPECT_FALSE(ValidateNumericText(edit));
    // The exponent form is valid as a text, although its 'e' could not be typed; setText goes past
    // the key filter.
    edit->setText(QStringLiteral(" 1e3 "));
    EXPECT_TRUE(ValidateNumericText(edit));
}
