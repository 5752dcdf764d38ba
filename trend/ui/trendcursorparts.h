#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// The parts that the slot trends (the band trend and the manual-entry trend)
// share: their plot picture with its cursor line and baseline mark, the
// cursor read-out, the search by date, the waiting notice and the exports to
// the word processor. Positions are twips of the picture (15 to a pixel).

// The plot picture: the cached plot image with the cursor line and the
// baseline mark painted over it; its mouse goes to `Mouse` in twips.
class TrendCursorPicture : public QWidget
{
public:
    explicit TrendCursorPicture(QWidget *parent);
    QImage Plot;
    double CursorX = -1; // below 0: no cursor line
    double CursorTop = 0, CursorBottom = 0;
    quint32 CursorColour = 0x008000;
    QRectF Baseline; // empty: hidden
    std::function<void(Qt::MouseButtons buttons, double x, double y, bool press, Qt::MouseButton button)> Mouse;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void Forward(QMouseEvent *event, bool press);
};

// The read-out label of a picture: tool-tip colours, a frame, Arial 7.5, hidden.
QLabel *NewTrendReadout(QWidget *picture);
// Shows the read-out beside `marker`: left 100 twips right of it, top `top`,
// both kept inside the plot area's size (`plotWidth` x `plotHeight`) as
// measured from the picture's corner.
void PlaceTrendReadout(QLabel *readout, const QRectF &marker, double top, double plotWidth, double plotHeight);

// The index (0 .. count - 1) of the value at `date`, else of the nearest one
// within 50000 days (the later index of two equally near ones); `count` when
// none is that near.
int NearestDateIndex(int count, double date, const std::function<double(int)> &dateOf);

// The waiting or "No data" notice in the middle of `window` (grey, Tahoma 20).
void PaintTrendNotice(QWidget *window, const QString &text);

// The window's picture on the clipboard, then to the word processor (a
// warning when no program took it).
void CopyTrendWindowToWord(QWidget *window);
// `picture` to the word processor through the print preview's service (a
// warning over `window` when no program took it); nothing while nobody
// provides the service.
void SendPictureToWord(QWidget *window, const QImage &picture);
// Builds a report (`build` ends the preview's document, whose export goes to a
// private file of its own named after `stem`) and hands the file to the word
// processor; the file is removed afterwards.
void SendTrendReportToWord(QWidget *window, const QString &stem, const std::function<bool()> &build);
