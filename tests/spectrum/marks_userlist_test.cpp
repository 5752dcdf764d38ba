// The text of a measurement's user marks: reading, appending, editing and
// removing one mark by its line.

#include "spectrum/usermarklist.h"

#include <gtest/gtest.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Line(const char *text)
{
    return QString::fromLatin1(text) + kCrLf;
}

} // namespace

TEST(UserMarkList, ReadsWhatIsReadableOfEachLine)
{
    // Comma decimals, a missing key, a non-number, a start of 0, the wrong
    // kind's keys and a last line without its CR LF.
    const QString list = Line("SP1=12,5;@SP2=20.25;@SP3=0,4;@SP4= bearing ;@") +
                         Line("SP1=30;@SP3=0.5;@SP4=no end;@") + Line("SP1=abc;@SP2=5;@SP3=0.2;@SP4=x;@") +
                         Line("SP1=0;@SP2=3;@SP3=0.1;@SP4=;@") + Line("TS1=1;@TS2=2;@TS3=0.3;@TS4=t;@") +
                         QStringLiteral("SP1=1e2;@SP2=150;@SP3=0.9;@SP4=tail;@");
    const std::vector<UserMark> marks = ParseUserMarks(list, QStringLiteral("SP"));
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_FLOAT_EQ(marks[0].Start, 12.5f);
    EXPECT_FLOAT_EQ(marks[0].End, 20.25f);
    EXPECT_DOUBLE_EQ(marks[0].Height, 0.4);
    EXPECT_EQ(marks[0].Text, QStringLiteral("bearing"));
    EXPECT_TRUE(marks[0].Drawable());
    EXPECT_FALSE(marks[1].Drawable()); // no end
    EXPECT_TRUE(marks[2].Drawable());  // "abc" reads as 0, a place like any other
    EXPECT_EQ(marks[2].Start, 0.0f);
    EXPECT_TRUE(marks[3].Drawable());
    EXPECT_FALSE(marks[4].Drawable()); // another kind's keys
    EXPECT_EQ(marks[5].Line, 6);
    EXPECT_FLOAT_EQ(marks[5].Start, 100.0f);
    EXPECT_EQ(marks[5].Tag, QStringLiteral("SP1=1e2;@SP2=150;@SP3=0.9;@SP4=tail;@") + kCrLf);

    EXPECT_TRUE(ParseUserMarks(QString(), QStringLiteral("SP")).empty());
    QString many;
    for (int i = 0; i < 70; ++i)
        many += Line("EN1=1;@EN2=2;@EN3=0.5;@EN4= ;@");
    EXPECT_EQ(ParseUserMarks(many, QStringLiteral("EN")).size(), size_t(kShownUserMarks));
}

TEST(UserMarkList, NewLinesInEitherDecimalSeparatorReadBackInBoth)
{
    for (const QLocale &locale : {QLocale(QLocale::German), QLocale(QLocale::English)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const QString line =
            UserMarkLine(QStringLiteral("TS"), 1234.5f, 0.015625f, 0.42f, QStringLiteral(" "), locale);
        if (locale.language() == QLocale::German)
            EXPECT_EQ(line, QStringLiteral("TS1=1234,5;@TS2=0,015625;@TS3=0,42;@TS4= ;@") + kCrLf);
        else
            EXPECT_EQ(line, QStringLiteral("TS1=1234.5;@TS2=0.015625;@TS3=0.42;@TS4= ;@") + kCrLf);
        const std::vector<UserMark> marks = ParseUserMarks(line, QStringLiteral("TS"));
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_FLOAT_EQ(marks[0].Start, 1234.5f);
        EXPECT_FLOAT_EQ(marks[0].End, 0.015625f);
        EXPECT_FLOAT_EQ(float(marks[0].Height), 0.42f);
    }
    // Separators in a text would split the line: they are taken out.
    EXPECT_EQ(UserMarkLine(QStringLiteral("SP"), 1, 2, 0.5f, QStringLiteral("a;@b\r\nc;;@@"), QLocale::c()),
              QStringLiteral("SP1=1;@SP2=2;@SP3=0.5;@SP4=abc;@") + kCrLf);
}

TEST(UserMarkList, EditAndRemoveActOnThePickedLineOnly)
{
    const QString a = Line("SP1=10;@SP2=20;@SP3=0.5;@SP4= ;@");
    const QString b = Line("SP1=30;@SP2=40;@SP3=0.5;@SP4=b;@");
    const QString list = a + b + a;
    bool changed = false;

    // The third line, identical to the first, is the one picked.
    EXPECT_EQ(EditUserMark(list, 3, a, QStringLiteral("SP"), QStringLiteral("gear"), &changed),
              a + b + Line("SP1=10;@SP2=20;@SP3=0.5;@SP4=gear;@"));
    EXPECT_TRUE(changed);
    EXPECT_EQ(RemoveUserMark(list, 3, a, &changed), a + b);
    EXPECT_TRUE(changed);
    // Another window removed the first line meanwhile: the picked mark is found where it is now.
    EXPECT_EQ(RemoveUserMark(b + a, 3, a), b);
    EXPECT_EQ(FindUserMark(b, 1, a), 0);
    EXPECT_EQ(RemoveUserMark(b, 1, a, &changed), b);
    EXPECT_FALSE(changed);

    // The same text again changes nothing; an empty text leaves the bare key;
    // a line of three fields gets its fourth.
    EXPECT_EQ(EditUserMark(list, 2, b, QStringLiteral("SP"), QStringLiteral("b"), &changed), list);
    EXPECT_FALSE(changed);
    EXPECT_EQ(EditUserMark(b, 1, b, QStringLiteral("SP"), QString()), Line("SP1=30;@SP2=40;@SP3=0.5;@SP4=;@"));
    EXPECT_EQ(EditUserMark(Line("SP1=1;@SP2=2;@SP3=0.5;@"), 1, Line("SP1=1;@SP2=2;@SP3=0.5;@"), QStringLiteral("SP"),
                           QStringLiteral("new")),
              Line("SP1=1;@SP2=2;@SP3=0.5;@SP4=new;@"));

    // Appending to a list whose last line lacks its CR LF keeps the lines apart.
    EXPECT_EQ(AppendUserMark(QStringLiteral("SP1=1;@SP2=2;@SP3=0.5;@SP4=x;@"), b),
              Line("SP1=1;@SP2=2;@SP3=0.5;@SP4=x;@") + b);
    EXPECT_EQ(AppendUserMark(QString(), b), b);

    // The edit box shows the text without its key.
    EXPECT_EQ(UserMarkEditText(Line("EN1=1;@EN2=2;@EN3=0.5;@EN4=a EN4=b;@"), QStringLiteral("EN")),
              QStringLiteral("a b"));
    EXPECT_EQ(UserMarkEditText(Line("EN1=1;@EN2=2;@EN3=0.5;@x;@"), QStringLiteral("EN")), QString());
}
