// The bearing search as the program opens it: the main window's bearing
// library command, then the library's search button, on the library the
// program installs. An empty search text, or one of wildcards only, lists
// every model of the library.
#include "bearingsearchwindow.h"
#include "demoprogram.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(BearingSearch, AnEmptyOrWildcardSearchListsEveryModel)
{
    DemoProgram program;
    // The library file the program reads, in its program folder.
    const QStringList names = {QStringLiteral("6205"), QStringLiteral("6205-2RS"), QStringLiteral("16205"),
                               QStringLiteral("NU 206"), QStringLiteral("22310 E")};
    const int models = static_cast<int>(names.size());
    ASSERT_TRUE(WriteBearingLibrary(QStringLiteral("SKF"), names, 3.58, 5.42, 0.4, 2.33));

    struct Seen
    {
        QString text;
        int kind = 0;
        int rows = 0;
        bool goTo = false;
    };
    QList<Seen> seen;
    ASSERT_TRUE(UseBearingSearch(program.Main(), [&](frmSearchBearing &search) {
        for (int kind = 0; kind < search.Combo1->count(); ++kind)
            for (const char *text : {"", "*", "  "}) {
                search.Combo1->setCurrentIndex(kind);
                search.Text1->setText(QString::fromLatin1(text));
                QTest::mouseClick(search.Command1, Qt::LeftButton);
                seen.append({QString::fromLatin1(text), kind, search.lvListView->topLevelItemCount(),
                             search.Command4->isEnabled()});
            }
    }));
    ASSERT_EQ(seen.size(), 9);
    for (const Seen &s : seen) {
        SCOPED_TRACE(QStringLiteral("'%1' kind %2").arg(s.text).arg(s.kind).toStdString());
        EXPECT_EQ(s.rows, models);
        EXPECT_TRUE(s.goTo);
    }
}
