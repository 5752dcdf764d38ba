#pragma once

#include "alarms/isochart.h"

#include <QWidget>

// The ISO 10816 chart: a fixed tool window of 4125 x 3975 twips over the main
// window, painted from the zone table of alarms/isochart.h, with a tooltip per
// machine group. The unit setting ("Settings"/"Unit") is read when the window
// loads; its place is kept under "Position"/"frmISOLeft" and "frmISOTop".
// There is one chart in the program (ShowIsoChart).
class frmISO : public QWidget
{
    Q_OBJECT
public:
    explicit frmISO(QWidget *owner = nullptr);

    // What the chart shows (title, unit and boundary labels).
    const IsoChartTexts &Texts() const { return m_texts; }
    // The chart as painted, at the window's size.
    QImage ChartImage() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    IsoChartTexts m_texts;
};

// Shows the one chart, loading it when it is closed. An open chart is brought
// to the front with `bringToFront` and left alone without it.
frmISO *ShowIsoChart(bool bringToFront);
// The open chart; null when it is closed.
frmISO *IsoChartWindow();
