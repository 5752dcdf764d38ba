#pragma once

#include "database/bearinglibrary.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QString>

#include <initializer_list>

// One bearing model of a test library, factors in the library's argument order.
struct LibraryModelRow
{
    const char *manufacturer;
    const char *model;
    double bpfo, bpfi, ftf, bsf;
};

// Creates the default bearing library holding `rows`: their manufacturers in
// the order they first appear, then the models in the order listed.
inline void WriteBearingLibrary(std::initializer_list<LibraryModelRow> rows)
{
    ASSERT_TRUE(BearingLibrary::Create(BearingLibrary::DefaultPath()));
    BearingLibrary lib;
    ASSERT_EQ(lib.Open(), BearingLibraryOpen::Opened);
    QMap<QString, ManufacturerRecord> makers;
    for (const LibraryModelRow &row : rows) {
        const QString name = QString::fromUtf8(row.manufacturer);
        if (makers.contains(name))
            continue;
        ManufacturerRecord m;
        m.MANUFACTUR = name;
        lib.AddManufacturer(m.MANUFACTUR, &m.ManufactID);
        makers.insert(name, m);
    }
    for (const LibraryModelRow &row : rows)
        lib.AddBearingModel(makers.value(QString::fromUtf8(row.manufacturer)), QString::fromUtf8(row.model), row.bpfo,
                            row.bpfi, row.ftf, row.bsf);
}
