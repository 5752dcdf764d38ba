// The bearing search as the program opens it: the main window's bearing
// library command, then the library's search button, on the library the
// program installs. An empty search text, or one of wildcards only, lists
// every model of the library.
#include "demoprogram.h"
#include "database/bearinglibrary.h"
#include "machine/ui/frmbearinglibrary.h"
#include "machine/ui/frmsearchbearing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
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
    {
        ASSERT_TRUE(BearingLibrary::Create(BearingLibrary::DefaultPath()));
        BearingLibrary library;
        ASSERT_EQ(library.Open(), BearingLibraryOpen::Opened);
        ManufacturerRecord maker;
        maker.MANUFACTUR = QStringLiteral("SKF");
        library.AddManufacturer(maker.MANUFACTUR, &maker.ManufactID);
        for (const QString &name : names)
            library.AddBearingModel(maker, name, 3.58, 5.42, 0.4, 2.33);
    }

    struct Seen
    {
        QString text;
        int kind = 0;
        int rows = 0;
        bool goTo = false;
    };
    QList<Seen> seen;
    bool searched = false;
    bool asked = false;
    // The library window comes up modal; its search button opens the search
    // window, modal over it, which is answered when it shows. The click on the
    // search button waits for the event loop: a timer does not fire again
    // while its own slot runs the search window's loop.
    QTimer library;
    library.setInterval(10);
    QObject::connect(&library, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *search = qobject_cast<frmSearchBearing *>(modal)) {
            if (searched)
                return;
            searched = true;
            for (int kind = 0; kind < search->Combo1->count(); ++kind)
                for (const char *text : {"", "*", "  "}) {
                    search->Combo1->setCurrentIndex(kind);
                    search->Text1->setText(QString::fromLatin1(text));
                    QTest::mouseClick(search->Command1, Qt::LeftButton);
                    seen.append({QString::fromLatin1(text), kind, search->lvListView->topLevelItemCount(),
                                 search->Command4->isEnabled()});
                }
            QTest::mouseClick(search->Command5, Qt::LeftButton);
            return;
        }
        if (auto *window = qobject_cast<frmBearingLibrary *>(modal)) {
            if (!searched && !asked) {
                asked = true;
                QPushButton *search = window->Command9;
                QTimer::singleShot(0, search, [search] { QTest::mouseClick(search, Qt::LeftButton); });
            } else if (searched) {
                window->reject();
            }
        }
    });
    library.start();
    program.Main().ABar2_ToolClick(QStringLiteral("butSetBearingLibrary"));
    library.stop();
    ASSERT_TRUE(searched);
    ASSERT_EQ(seen.size(), 9);
    for (const Seen &s : seen) {
        SCOPED_TRACE(QStringLiteral("'%1' kind %2").arg(s.text).arg(s.kind).toStdString());
        EXPECT_EQ(s.rows, models);
        EXPECT_TRUE(s.goTo);
    }
}
