#pragma once

#include "common/alarmlevels.h"
#include "database/measurementrecords.h"
#include "trend/trendplot.h"

#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// The whole state of a trend window, under the names every part of the trend
// display uses. Plot index i: 0 overall, 1 bearing condition, 2 envelope; plot
// number (GraphActive) i + 1. Series are 1-based (element 0 unused, 1 oldest).
struct TrendWindowState
{
    std::vector<TrendPoint> OverallPoints{TrendPoint()}, BCPoints{TrendPoint()}, EnvelopePoints{TrendPoint()};
    qint32 OverallCount = 0, BCCount = 0, EnvelopeCount = 0;
    float OverallMax = 0, BCMax = 0, EnvelopeMax = 0;
    // The six levels in the unit of their plot: AlarmLevelsShown of the stored
    // levels under Units(); 0 or 9999 not set. LevelsEdit are their working
    // copies, which the alarm-line drags move until UpdateAlarm stores them.
    AlarmLevels Levels, LevelsEdit;
    bool OverallHasData = false, BCHasData = false, EnvelopeHasData = false;
    qint16 OverallCursor = 0, BCCursor = 0, EnvelopeCursor = 0;
    bool OverallRangeFixed = false, BCRangeFixed = false, EnvelopeRangeFixed = false;
    QString OverallUnitText, OverallDetectionText;
    quint8 AlarmUnit = 0;
    bool UnitSystem = true; // metric
    bool EnvelopeLoadedInDb = false;
    double CursorDateValue = 0;
    qint32 CursorDataID = 0;
    float PointSpeed = 0;
    quint8 StoredTrendPlot = 255;
    bool WaterfallShown = false;
    bool WaterfallGrid = false;
    bool ArrowKeyHeld = false;
    float GetRangeYRMS = 0, GetRangeYBC = 0, GetRangeYENV = 0;
    bool AlarmLevelsSet = false;
    // Geometry of each plot as last painted (the margins are shared).
    std::array<TrendPlotGeometry, 3> Geometry{};
    std::array<TrendPlotResult, 3> Painted{};
    std::array<bool, 3> CursorVisible{false, false, false};
    // Full-scale drag.
    std::array<bool, 3> RangeDragging{false, false, false};
    std::array<float, 3> RangeStartY{0, 0, 0};
    std::array<float, 3> RangePending{0, 0, 0};
    std::array<double, 3> RangeLineY{0, 0, 0};
    std::array<QString, 3> lblSplitter; // caption of each plot's scale label
    qint32 ToggledWindowState = 0;
    // Alarm-line drag: [plot][0 warning, 1 danger].
    std::array<std::array<bool, 2>, 3> AlarmDragging{};
    std::array<std::array<double, 2>, 3> AlarmLineY{};
    std::array<QString, 3> AlarmCaption;
    std::array<qint16, 3> SavedCursor{0, 0, 0};
    // Value tip of each plot; empty when hidden.
    std::array<QString, 3> lblCursor;
    std::array<QPointF, 3> lblCursorPos{};

    qint16 TipDesen = 0;
    quint8 GraphActive = 1;
    quint8 TypeGrafic = 1;
    bool ShowGrid = true;
    bool ShowAlarm = true;
    quint32 ColorTrendRMS = 255, ColorTrendENV = 0xFF00FF, ColorActivePlot = 255, ColorTrendBC = 0x8000;
    quint32 ColorTrendBack = 0xFFFFFF, ColorAxisBack = 0x8000000F, ColorAxisFont = 0, ColorGrid = 0x808080;
    quint32 ColorCursor = 0xFF0000;
    QString NamePlant, NameMachine, NamePoint, NameDirection;
    qint32 PlantID = 0, MachineID = 0, PointID = 0, DirectionID = 0;
    qint32 TrendDrawWidth = 2;
    bool IsTrendSpectrum = false;
    qint32 NrOrder = 0;
    bool IsQuickView = false;
    qint64 HwndSpectru = 0;
    QString Caption;

    // The units the levels are shown in: the direction's alarm unit, the unit
    // system and the envelope scale of the last load.
    AlarmLevelUnits Units() const { return {AlarmUnit, UnitSystem, EnvelopeLoadedInDb}; }

    // The levels under the names the trend display gives them.
    float OverallWarning() const { return Levels.OverallW; }
    float OverallDanger() const { return Levels.OverallD; }
    float BCWarning() const { return Levels.OverallWg; }
    float BCDanger() const { return Levels.OverallDg; }
    float EnvelopeWarning() const { return Levels.NARROWAL1; }
    float EnvelopeDanger() const { return Levels.NARROWAL2; }
    float OverallWarningEdit() const { return LevelsEdit.OverallW; }
    float OverallDangerEdit() const { return LevelsEdit.OverallD; }
    float BCWarningEdit() const { return LevelsEdit.OverallWg; }
    float BCDangerEdit() const { return LevelsEdit.OverallDg; }
    float EnvelopeWarningEdit() const { return LevelsEdit.NARROWAL1; }
    float EnvelopeDangerEdit() const { return LevelsEdit.NARROWAL2; }
};
