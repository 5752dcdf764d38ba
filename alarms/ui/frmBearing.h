#pragma once

#include "alarms/bearinggauge.h"
#include "common/capabilities.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QString>

// The bearing-condition gauge: a bearing-condition value in g against shaft
// speed in RPM on the chart of alarms/bearinggauge.h, with the warning and
// danger levels as marks the user drags up and down, the current value as a
// third mark, and the shaft speed as a vertical line that the mouse and the
// arrow keys move along the boundary lines.
//
// The chart is drawn by GraphG into an image kept until the next draw; the
// marks, their labels, the value mark and the speed line are painted over it
// and hit-tested. Positions are pixels of the plot's inner area, which fills
// the window inside a sunken frame of 2 pixels.
//
// Every release of a mouse button pressed on the plot pulls both marks back
// inside 0.02..50 g and writes their levels (two decimals) to War and Dang; a
// mark that is not shown (its level outside 0.02..50) is neither grabbed nor
// written. The speed line never changes SpeedRef.
class frmBearing : public QDialog, public ServingWindow
{
    Q_OBJECT
public:
    explicit frmBearing(QWidget *owner = nullptr);
    ~frmBearing() override;
    ServingWindowKind ServedAs() const override { return ServingWindowKind::BearingGauge; }

    // The window's state between draws (RPM and g). Setting them changes
    // nothing on the screen until GraphG.
    double SpeedRef = 0;
    double War = 0;
    double Dang = 0;
    double CurValue = 0;

    // Draws the chart from the properties and places marks and speed line.
    void GraphG();
    // Closing in any way stores the window's place.
    void done(int result) override;

    // One mark: its line and its two labels (name and level).
    struct Mark
    {
        bool Visible = false;
        double Y = 0;      // the line's y
        QRect NameLabel;   // Label4 / Label3 (the value mark has none)
        QString Name;
        QRect LevelLabel;  // Label6 / Label5 / lblValue
        QString LevelText;
    };
    enum class Target { None = 0, Warning = 22, Danger = 55, Speed = 99 };

    const Mark &WarningMark() const { return m_warning; } // Line4, Label4, Label6
    const Mark &DangerMark() const { return m_danger; }   // Line3, Label3, Label5
    const Mark &ValueMark() const { return m_value; }     // LineValue, lblValue
    bool SpeedLineVisible() const { return m_speedVisible; }
    double SpeedLineX() const { return m_speedX; }        // Line2
    QString SpeedText() const { return m_speedText; }     // Label1
    QRect SpeedLabel() const { return m_speedLabel; }
    float ShownSpeed() const { return m_shownSpeed; }
    Target DragTarget() const { return m_dragTarget; }
    bool LabelsSideBySide() const { return m_sideBySide; }
    const GaugeScale &Scale() const { return m_scale; }
    const GaugeSpeedTicks &SpeedTicks() const { return m_speedTicks; }
    const GaugeLevelTicks &LevelTicks() const { return m_levelTicks; }
    // The plot as shown (chart and everything over it), inner area only.
    QImage PlotImage() const;
    // The origin of the plot's inner area in the window.
    static QPoint PlotOrigin() { return {2, 2}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintOverlays(QPainter &painter) const;
    void placeMark(Mark &mark, double level, const QString &name);
    void placeLabels(Mark &mark) const;
    QRect sizedLabel(const QString &text, const QFont &font) const;
    void setLevelText(Mark &mark, const QString &text) const;
    void setName(Mark &mark, const QString &name) const;
    bool overMarkLabel(QPoint p) const;
    void dragMark(Mark &dragged, Mark &other, int y);
    void applyLabelRules(Mark &dragged, Mark &other);
    void releaseMarks();
    void setSpeedText();
    void moveSpeedLineBy(int pixels);

    GaugeScale m_scale;
    GaugeLevelTicks m_levelTicks{};
    GaugeSpeedTicks m_speedTicks{};
    GaugeChartTexts m_texts;
    QImage m_chart;
    Mark m_warning, m_danger, m_value;
    bool m_speedVisible = false;
    double m_speedX = 0;
    QRect m_speedLabel;
    QString m_speedText;
    float m_shownSpeed = 0;
    Target m_dragTarget = Target::None;
    bool m_sideBySide = false;
    bool m_plotPressed = false;
};

// Shows the gauge modal over `owner` with `reading` (its War, Dang, CurValue
// and SpeedRef) and returns the reading with the levels it closed with.
BearingGaugeReading RunBearingGaugeModal(QWidget *owner, const BearingGaugeReading &reading);

// The modeless gauge of the spectrum windows: shown with `reading` (a new
// window when none is open, otherwise the open one drawn again). The spectrum
// windows close it with the last of them.
frmBearing *ShowModelessBearingGauge(const BearingGaugeReading &reading);
