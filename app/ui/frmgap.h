#pragma once

#include "common/capabilities.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// The gap box: the frequency tolerance used when the peaks of a spectrum are
// identified (FrequencyGap), a locked value field with up and down arrows and a unit
// label. It lives inside the spectrum tool bar (tool "frmGap" of "bandToolSpectru").
// The arrows change the gap by 0.125 Hz, the up arrow while it is below 2.5 Hz,
// the down arrow while it is above 0 (a gap between the steps keeps its
// offset, so it may pass a limit by less than a step), and store it as
// "Spectrum"/"GapValue" in 1/10000 Hz. It provides the FrequencyGapBox service
// while it exists: the spectrum windows write their gap text into it and
// switch its controls.
class frmGap : public QWidget, public FrequencyGapBox
{
    Q_OBJECT

public:
    explicit frmGap(QWidget *parent = nullptr);
    ~frmGap() override;

    // FrequencyGapBox: the text and unit into the value and unit fields; every
    // control of the box on or off.
    void ShowGapText(const QString &text, const QString &unit) override;
    void EnableGapBox(bool enabled) override;

    // Shows FrequencyGap: " ± " and the gap "#0.000" with the Hz text, or the gap
    // × 60 "#,##0.0" with the RPM text when frequencies are shown in cycles per minute.
    void ShowGap();

    // One step up or down (the arrows).
    void StepUp();
    void StepDown();

    QLineEdit *Text2 = nullptr; // the value, locked
    QLabel *Label1 = nullptr;   // the caption, "Gap"
    QLabel *Label2 = nullptr;   // the unit text
    QToolButton *cmdUp = nullptr;
    QToolButton *cmdDown = nullptr;

private:
    void Step(int direction);
};

// Stores FrequencyGap as "Spectrum"/"GapValue" and rebuilds the frequency list
// of the last activated spectrum window with it (which rewrites the box).
void ApplyGapChange();

// " ± " followed by the gap in Hz ("#0.000") or in cycles per minute ("#,##0.0").
QString GapText(float gapHz, bool inHz);
