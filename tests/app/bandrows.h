#pragma once

// The band a test gives a direction, and its row in the band view's list.

#include "database/narrowband.h"
#include "trend/ui/frmbandlist.h"

#include <QTreeWidget>

// One band, "1X": the shaft speed times 1, 2 Hz wide, warning 2, danger 4.
inline NarrowBandSlots OneTimesBand()
{
    NarrowBandSlots bands;
    bands[0].BandName = QStringLiteral("1X");
    bands[0].SpeedTypeID = 1;
    bands[0].SpeedCalcID = 0;
    bands[0].Multiply = 1;
    bands[0].Gap = 2;
    bands[0].Warning = 2.0f;
    bands[0].Danger = 4.0f;
    bands[0].BandEnable = true;
    return bands;
}

// Clicks the band list's rows from the first until one shows a band's values
// (the overall rows come first); true when one does.
inline bool ClickFirstBandRow(frmBandList *list)
{
    int row = 0;
    for (list->ClickRow(row); list->TypeGrafic() != 20 && row + 1 < list->List()->topLevelItemCount();)
        list->ClickRow(++row);
    return list->TypeGrafic() == 20;
}
