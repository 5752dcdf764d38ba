#pragma once

#include <QString>
#include <QWidget>
#include <QtGlobal>

class PictureBox;
class QStatusBar;

// The progress strip of long database jobs: a borderless window holding the
// picture box Picture1, which keeps a frame of 2 pixels on every side and is
// yellow until the first progress drawing. While a job runs,
// ShowDatabaseBusy(true) hosts the strip in the main window's status bar in
// place of the database panel ("lblStaDatabase"); the job draws into
// Picture1 with DrawProgressBar (common/drawing.h), or DrawDatabaseProgress.
class frmP : public QWidget
{
    Q_OBJECT
public:
    explicit frmP(QWidget *parent = nullptr);

    PictureBox *Picture1 = nullptr;

    // Places Picture1 2 pixels inside the strip; a strip less than 4 pixels
    // wide or high leaves it where it was.
    void PlacePicture();
    // Draws the progress bar into Picture1 (DrawProgressBar, from the left).
    void DrawProgress(float fraction, const QString &text, quint32 colour);
    // Clears Picture1 to white (the empty strip of a starting job).
    void ClearPicture();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_drawn = false; // yellow until the first drawing
};

// The strip; with `create` loaded when it is not (null otherwise).
frmP *ProgressStrip(bool create);
// Unloads the strip (a switch of database unloads the secondary windows);
// the next job loads it again.
void UnloadProgressStrip();

// The status bar that hosts the strip (the main window's); null: none, and
// ShowDatabaseBusy then only loads the strip.
void SetDatabaseBusyHost(QStatusBar *statusBar);

// True puts the strip, drawn empty, in the place of the status bar's
// "lblStaDatabase" panel (hidden meanwhile) and shows the busy pointer;
// false takes it out again, shows the panel and restores the pointer. Calls
// nest: the strip goes with the last false.
void ShowDatabaseBusy(bool shown);
bool DatabaseBusyShown();

// The progress bar of the running job in Picture1 (DrawProgressBar, from the
// left); nothing while no strip is loaded.
void DrawDatabaseProgress(float fraction, const QString &text, quint32 colour);
