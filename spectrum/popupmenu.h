#pragma once

#include <QtGlobal>

#include <optional>

class CommandBarControl;

// The plot pop-up of the spectrum windows is the main window's band
// "popSpectru" with its sub-bands; the same QActions drop down from the main
// menu's Spectrum entry. Before it pops up, the window brings the band up to
// date for itself: the tools visible and enabled for its plot kind, the checks
// from its own and the program's settings, and the captions that carry values.
// Each step sets only its own tools; a state no step sets stays as the last
// preparation or command-bar refresh left it.

struct PopSpectruInputs
{
    quint8 TypeGrafic = 0;          // 1 spectrum, 2 time signal, 3 envelope; another: nothing loaded
    bool ShowGrid = true;
    bool ShowBaseline = false;      // the baseline switch of the kind shown
    // Shaft speeds, Hz.
    float CalculatedSpeed = 0;      // FindBestShaftSpeed
    float MeasuredShaftSpeed = 0;
    float DatabaseShaftSpeed = 0;   // the defined speed
    float SavedShaftSpeed = 0;      // of the kind shown
    float CursorShaftSpeed = 0;
    bool GraphViewShown = false;
    bool FrequencyInHz = true;
    int SpectrumLinkLevel = 0;      // 0 all shown, 1 direction, 2 point, 3 machine
    int HarmonicCount = 0;
    int SidebandCount = 2;
    int HarmonicsNos = 10;          // INI "ShaftSpeed"/"HarmonicsNos"
    bool SincroCursor = true;       // "Spectrum"/"SincroCursor" is "1"
    int MainCursorMove = 1;         // 0 peak, 1 line, 2 free; another value checks none
    // The machine's flag not to calculate its speed; nullopt: it could not be read.
    std::optional<bool> SpeedNotCalculated = false;
};

// Sets the tools of "popSpectru" and its sub-bands for `in` (steps 2 to 11 of
// the preparation; bringing the window to the front and the pop-up are the
// window's).
void PreparePopSpectru(CommandBarControl &bar, const PopSpectruInputs &in);

// "<name> (<speed> Hz)" or, in CPM, "<name> (<speed x 60> RPM)" with the
// speed formatted "0.00" or "#,##0.0".
QString SpeedSourceCaption(const QString &name, float speed, bool inHz);
