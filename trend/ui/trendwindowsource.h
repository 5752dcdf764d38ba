#pragma once

#include "reports/trendreport.h"

class frmTrend;

// A trend window as its value report and its spreadsheet export read it
// (TrendReportSource), as its last load left it. A series the load found no
// values for counts as empty.
class TrendWindowSource : public TrendReportSource
{
public:
    explicit TrendWindowSource(frmTrend &window) : m_w(window) {}
    QString NamePlant() const override;
    QString NameMachine() const override;
    QString NamePoint() const override;
    QString NameDirection() const override;
    qint32 MachineID() const override;
    const std::vector<TrendPoint> &Series(int kind) const override;
    qint32 Count(int kind) const override;
    float MaxRMS() const override;
    QString UnitTextRMS() const override;
    QString DetectionTextRMS() const override;
    bool WaterfallShown() const override;
    // The window's inner area.
    QSize InnerSize() const override;
    QImage PlotPicture(int kind, const QSize &pixels) override;
    QImage WaterfallPicture(const QSize &pixels) override;

private:
    frmTrend &m_w;
};
