#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>

class QPushButton;
class SelectionArea;

// The region dialog of the graphic overview editor: a picture (reduced to
// fit the screen when it is larger) with a 4:3 selection, moved with the
// mouse or resized by eight handles (clockwise from the top-left corner);
// OK gives the selected region, cut from the picture at its own resolution
// and reduced only to the screen's size (the viewer shows it full screen),
// and answers "OK"; Cancel answers "CANCEL". A file that is no picture, or
// one too large, says so. Sizes in twips, 15 to a screen pixel; the pointer's
// movement is measured on the screen.
class frmGWESelectPicture : public QDialog
{
    Q_OBJECT
public:
    // The one dialog of the program, owned by `owner` (the editor window).
    static frmGWESelectPicture &Instance(QWidget *owner);

    // Loads the picture file (decoded by its content) and prepares the
    // dialog: the area at the picture's size, reduced to 0.8 of the screen
    // when it (or the dialog around it) does not fit, a centred 4:3
    // selection. False, with the message "This picture is to small" for a
    // picture under 2440 twips either way, or with a message naming the file
    // for one that is no picture or larger than 20000 x 20000 pixels.
    bool Prepare(const QString &path);
    // Shows the dialog modally over its owner (or hands it to the test driver).
    void ShowModal();

    QString ReturnVal() const { return m_returnVal; }
    // The region chosen by OK.
    QImage Region() const { return m_region; }

    QSizeF AreaSize() const { return m_area; }
    QRectF Selection() const { return m_selection; }
    void setSelection(const QRectF &twips) { m_selection = twips; PlaceHandles(); }
    QRectF HandleRect(int index) const { return m_handles.at(size_t(index)); }
    bool HandlesShown() const { return m_handlesShown; }
    QSizeF ScreenSize() const; // twips

    // The gestures, with the button state and the pointer's screen position.
    void picSelection_MouseDown(Qt::MouseButtons buttons, QPointF twips, QPoint globalPixels);
    void picSelection_MouseMove(QPoint globalPixels);
    void picSelection_MouseUp();
    void lblSize_MouseDown(int index, Qt::MouseButtons buttons, QPoint globalPixels);
    void lblSize_MouseMove(int index, QPoint globalPixels);
    void lblSize_MouseUp(int index);
    void cmdOK_Click();
    void cmdCancel_Click();

    // Tests drive the shown dialog instead of a modal loop.
    static void SetDriver(std::function<void(frmGWESelectPicture &)> driver);

private:
    explicit frmGWESelectPicture(QWidget *owner);
    friend class SelectionArea;
    void PlaceHandles();
    int HandleAt(QPointF twips) const;

    SelectionArea *m_picture = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QImage m_source; // the picture as decoded
    QImage m_shown;  // the picture as the area shows it
    QImage m_region;
    QSizeF m_area;
    QRectF m_selection;
    std::array<QRectF, 8> m_handles{};
    bool m_handlesShown = false;
    QString m_returnVal;
    bool m_moving = false;
    bool m_resizing = false;
    QPoint m_prevCursorPos;
};
