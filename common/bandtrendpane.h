#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// What the quick view asks of the band windows, in the manner of
// common/capabilities.h (a capability of the window and a service that makes
// one).

// The band pane of the quick view: a band trend window that the quick view
// keeps while it is open and points at the band picked in its tree. The band
// windows provide the factory (BandTrendPanes).
struct BandPaneRequest
{
    qint32 DirectionID = 0;
    qint32 BandID = 0;
    QString BandName;
    QString UnitStr;
    float Freq = 0, Gap = 0, AlarmW = 0, AlarmD = 0; // Hz, Hz, band unit
    float ShaftSpeed = 0, MeasSpeed = 0, LF = 0, Multiply = 0;
    qint16 CalcType = 0, DefectNo = 0;
    double CursorDate = 0; // the quick view's date
};
class BandTrendPane
{
public:
    virtual ~BandTrendPane() = default;
    // Shows the trend of `band` with the cursor on its date.
    virtual void ShowBandOf(const BandPaneRequest &band) = 0;
};
class BandTrendPanes
{
public:
    virtual ~BandTrendPanes() = default;
    // A new band trend window (a BandTrendPane and a QuickViewPane), hidden.
    virtual QObject *CreateBandTrendPane() = 0;
};

