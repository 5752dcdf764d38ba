#pragma once

#include <QColor>
#include <QCursor>
#include <QPixmap>
#include <QRegion>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QMimeData;

// The alarm lamp of the graphic overview pictures: in one rectangle the icon
// of the tagged item's kind (upper half), a round lamp in the colour of its
// AlarmState right of the icon, and a caption along the bottom edge. Lamps in
// warning and danger blink (one 500 ms timer shared by every lamp) until the
// user clicks them.
//
// The lamp reads no data: its container sets every property and lays it out
// with Deseneaza. Each setter announces the property (PropertyChanged) so that
// the container saves it; WriteProperties/ReadProperties give and take the
// saved keys ("AlarmCode", "SizeType", "ID", ...; a value equal to its
// default is not written). Mouse events come as signals in the lamp's own
// twips (1/1440 inch), those of the caption shifted by the caption's place.
//
// Sizes: with sx, sy the screen's pixels over 1012 x 737 and n the size step
// (SizeType 0 or 1: 1, 2: 2, 3: 3), the lamp is sx x ScaleFactor x n x 847
// twips wide and (ScaleFactor x n x 847 / 2 + caption height) x sy high; the
// caption font is 6 x n x ScaleFactor points, bold from n = 2. Drawn smaller
// (ScaleFactor under 1) the caption stays at 6 points at least and as wide as
// its longest word, the control widened to hold it. BackStyle 0
// leaves everything but icon, lamp and caption click-through (a window mask).
class ctrlAlarmnou : public QWidget
{
    Q_OBJECT
public:
    explicit ctrlAlarmnou(QWidget *parent = nullptr);
    ~ctrlAlarmnou() override;

    // Caption colours of an active (focused) and of an inactive lamp.
    void BaraActiva();
    void BaraDezActiva();
    // Lays out and draws the lamp from its properties.
    void Deseneaza();
    // Starts a drag with the lamp as its source (OLEStartDrag, OLECompleteDrag).
    void OLEDrag();

    // AlarmState shown: 0 outline, 1 green, 2 yellow and 3 red blinking; 4..255
    // are kept without changing the look; other numbers are ignored.
    int AlarmCode() const { return m_alarmCode; }
    void setAlarmCode(int code);
    int SizeType() const { return m_sizeType; }
    void setSizeType(int sizeType); // 0..255, others ignored; takes effect at Deseneaza
    qint32 Id() const { return m_id; }
    void setId(qint32 id);
    qint16 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint16 backStyle); // 0 transparent, other opaque
    QColor BackColorFont() const { return m_backColorFont; }
    void setBackColorFont(const QColor &colour);
    QColor BackColorImage() const { return m_backColorImage; }
    void setBackColorImage(const QColor &colour);
    QColor ForeColorFont() const { return m_foreColorFont; }
    void setForeColorFont(const QColor &colour);
    qint32 Hierarchy() const { return m_hierarchy; }
    void setHierarchy(qint32 kind); // 1 plant, 2 machine, 3 direction, 4 manual-entry point
    qint16 OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(qint16 mode);
    QString AlarmCaption() const { return m_caption; }
    void setAlarmCaption(const QString &caption);
    float ScaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float factor); // lays out at once
    bool Selectie() const { return m_selectie; }
    void setSelectie(bool selected);
    qint16 MousePointer() const { return m_mousePointer; }
    void setMousePointer(qint16 pointer); // 0 default cursor, 99 MouseIcon
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &icon);

    // The saved keys, and reading them back (a missing key gives its default;
    // the loaded AlarmCode is not applied, so the lamp stays hidden until the
    // container sets it).
    QVariantMap WriteProperties() const;
    void ReadProperties(const QVariantMap &bag);

    // What is shown, for the containers and tests.
    bool LampVisible() const { return m_lampShown; }
    bool Blinking() const;
    QRectF LampCircle() const { return m_circle; } // pixels of the lamp
    QLabel *Caption() const { return lblCaption; }
    // The lamp's picture as drawn (icon, lamp and caption; the mask colour or
    // BackColorImage elsewhere).
    QImage Picture() const;
    // The mask colour of a transparent lamp: red 255, green 240, blue 255.
    static QColor MaskColour() { return {255, 240, 255}; }

signals:
    void PropertyChanged(const QString &name);
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void Click();
    void DblClick();
    void OLEStartDrag(QMimeData *data, int allowedEffects);
    void OLECompleteDrag(int effect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class LampBlinkTimer;
    // Sets a property and announces it to the container.
    template <typename T, typename V>
    void Store(T &member, const V &value, const char *name)
    {
        member = value;
        emit PropertyChanged(QLatin1String(name));
    }
    void blinkTick();
    void startBlinking(bool on);
    void setLampShown(bool shown);
    // `circle`: the lamp circle is drawn.
    void paintLamp(QPainter &painter, bool withBackground, bool circle) const;
    void updateMask();
    // A mouse event of the lamp or of its caption (shifted by `offset`, pixels).
    bool forwardMouse(QMouseEvent *event, QPoint offset);
    void clicked();

    QLabel *lblCaption;
    int m_alarmCode = 1;
    int m_sizeType = 1;
    qint32 m_id = 0;
    qint16 m_backStyle = 0;
    QColor m_backColorFont{255, 255, 192};
    QColor m_backColorImage{255, 255, 192};
    QColor m_foreColorFont{0, 0, 0};
    qint32 m_hierarchy = 1;
    qint16 m_oleDropMode = 0;
    QString m_caption = QStringLiteral("0");
    float m_scaleFactor = 1;
    bool m_selectie = false;
    qint16 m_mousePointer = 0;
    QPixmap m_mouseIcon;

    QColor m_fill;            // lamp colour; invalid: outline only
    bool m_lampShown = false; // hidden until AlarmCode is set
    bool m_phase = false;     // blink phase, never reset
    bool m_pressed = false;
    QRectF m_icon, m_circle;
    bool m_layingOut = false;
    int m_drawWidth = 0; // the icon's and lamp's width (0: the control's)
};
