#pragma once

#include "common/capabilities.h"
#include "common/usersettings.h"

#include <QtGlobal>

#include <array>
#include <vector>

// The colour entries of the four plot colour dialogs and their palette.
// Colour values are 0x00BBGGRR or 0x80000000 plus a system colour index.

enum class ColourDialogKind { Spectrum, Trend, ManualEntryTrend, BandTrend, RunOut };

struct ColourEntry
{
    qint32 Message;
    const char *Text;     // English text of the list entry
    const char *Property;      // colour property of the window
    quint32 Default;           // what "Set default" gives
    const ColourKey *Setting;  // where "Save" stores it
};

struct ColourDialogTable
{
    ChildWindowKind Windows; // the kind of the windows whose colours the dialog sets
    std::vector<ColourEntry> Entries;
    std::vector<const char *> SaveOrder;
    // The frame marks the colour applied last (the frequency-response dialog):
    // a click on the framed cell applies nothing, and Set default leaves the
    // frame where it is. Otherwise every click applies its colour and Set
    // default frames the selected entry's new colour.
    bool FrameMarksApplied = false;
};

const ColourDialogTable &ColourTable(ColourDialogKind kind);

// The 56 cells: six rows of eight colours, then eight system colours.
const std::array<quint32, 56> &ColourPalette();
// The first cell holding `colour`; 0 when none does.
int PaletteCellOf(quint32 colour);
