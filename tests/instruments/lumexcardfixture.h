#pragma once

#include "instruments/lumex/lumexcardimport.h"
#include "tests/database/hierarchyfixture.h"

#include <QTemporaryDir>

// A measurement database with plant "A", machine "Pump", point "P1" and its
// directions H and V, a card folder, and the card statistics cleared.
class LumexCardHierarchy : public HierarchyDatabase
{
protected:
    void SetUp() override
    {
        HierarchyDatabase::SetUp();
        plant = Plant(QStringLiteral("A"));
        machine = Machine(plant, QStringLiteral("Pump"));
        point = Point(machine, QStringLiteral("P1"));
        dirH = Direction(point, QStringLiteral("H"));
        dirV = Direction(point, QStringLiteral("V"));
        LumexCard::CardTransferStatistics() = {};
    }
    void TearDown() override { LumexCard::CardTransferStatistics() = {}; }

    QTemporaryDir folder;
    qint32 plant = 0, machine = 0, point = 0, dirH = 0, dirV = 0;
};
