#pragma once

#include "app/ui/frmmain.h"
#include "database/bearinglibrary.h"
#include "machine/ui/frmbearinglibrary.h"
#include "machine/ui/frmsearchbearing.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Writes the bearing library the program reads, in its program folder: one
// manufacturer and `models`, each with the factors given.
inline bool WriteBearingLibrary(const QString &maker, const QStringList &models, double bpfo, double bpfi,
                                double ftf, double bsf)
{
    if (!BearingLibrary::Create(BearingLibrary::DefaultPath()))
        return false;
    BearingLibrary library;
    if (library.Open() != BearingLibraryOpen::Opened)
        return false;
    ManufacturerRecord record;
    record.MANUFACTUR = maker;
    library.AddManufacturer(record.MANUFACTUR, &record.ManufactID);
    for (const QString &model : models)
        library.AddBearingModel(record, model, bpfo, bpfi, ftf, bsf);
    return true;
}

// The bearing search as a user reaches it: the main window's bearing library
// command, then the library's search button. `use` runs on the search window
// once it shows (modal over the library); the search window is then closed
// by its Cancel button, and the library after it. False when the search
// window never showed.
inline bool UseBearingSearch(frmMain &main, const std::function<void(frmSearchBearing &)> &use)
{
    bool searched = false;
    bool asked = false;
    QTimer library;
    library.setInterval(10);
    QObject::connect(&library, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *search = qobject_cast<frmSearchBearing *>(modal)) {
            if (searched)
                return;
            searched = true;
            use(*search);
            QTest::mouseClick(search->Command5, Qt::LeftButton);
            return;
        }
        if (auto *window = qobject_cast<frmBearingLibrary *>(modal)) {
            if (!searched && !asked) {
                // Clicked from the event loop: this timer's slot does not run
                // again while it waits for the search window.
                asked = true;
                QPushButton *search = window->Command9;
                QTimer::singleShot(0, search, [search] { QTest::mouseClick(search, Qt::LeftButton); });
            } else if (searched) {
                window->reject();
            }
        }
    });
    library.start();
    main.ABar2_ToolClick(QStringLiteral("butSetBearingLibrary"));
    library.stop();
    return searched;
}
