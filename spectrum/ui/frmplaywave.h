#pragma once

#include "spectrum/timesignalplayer.h"

#include <QDialog>
#include <QTemporaryDir>

#include <functional>

class CommonDialogRunner;
class PictureBox;
class QLabel;
class QProgressBar;
class QScrollBar;
class QTimer;
class QToolButton;

// The time-signal player: the time signal of one direction and measurement
// date as sound. The opener sets DirectionID and DateStorage and shows it
// modally (frmSpectru::ShowPlayer); the signal is read, written as a WAVE file
// in a private temporary folder, loaded into the sound module (modsound.h) and
// drawn when the window is first shown (or Form_Load is called).
//
// The selection runs from HScroll1 to HScroll2 (thousandths of the signal);
// cmdPlay plays it once (Timer1 polls the playing flag every 120 ms and moves
// the progress bar), Command1 loops the whole signal (Timer2 shows the elapsed
// time), cmdStop stops either, cmdSave saves the sound as a WAVE file of the
// user's choice, cmdExit closes. A signal that cannot be read is named in a
// message and leaves play, continuous play and save disabled. A sound file that
// cannot be written or loaded, and a sound output that refuses the sound, show
// no message: a play ends at the poll's next tick with the controls restored.
class frmPlayWave : public QDialog
{
    Q_OBJECT

public:
    explicit frmPlayWave(QWidget *owner = nullptr);
    ~frmPlayWave() override;

    void setDirectionID(qint32 id) { m_directionId = id; }
    void setDateStorage(double date) { m_date = date; }

    // Reads the signal, prepares the sound and draws it (once).
    void Form_Load();

    // The loaded signal; SignalLoaded() false when it could not be read.
    const PlayerSignalRecord &PlayerSignal() const { return m_signal; }
    bool SignalLoaded() const { return m_signalOk; }
    // The message of a signal that could not be read; empty otherwise.
    QString LoadProblem() const { return m_problem; }
    // The private WAVE file of the loaded signal.
    QString TemporaryWavePath() const;
    WaveformMargins Margins() const { return m_margins; }

    void cmdPlay_Click();
    void Command1_Click();
    void cmdStop_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    void Timer1_Timer();
    void Timer2_Timer();

    QScrollBar *HScroll1() const { return m_left; }
    QScrollBar *HScroll2() const { return m_right; }
    QToolButton *cmdPlay() const { return m_play; }
    QToolButton *Command1() const { return m_loop; }
    QToolButton *cmdStop() const { return m_stop; }
    QToolButton *cmdSave() const { return m_save; }
    QToolButton *cmdExit() const { return m_exit; }
    QProgressBar *ProgressBar1() const { return m_progress; }
    QLabel *Label1() const { return m_rate; }
    QLabel *lblPlayTime() const { return m_playTime; }
    QTimer *Timer1() const { return m_timer1; }
    QTimer *Timer2() const { return m_timer2; }
    PictureBox *picDrawX() const { return m_pic; }
    // Where the marker lines stand (twips inside picDrawX).
    double LineLeftX() const { return m_lineLeft; }
    double LineRightX() const { return m_lineRight; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void HScroll1_Change();
    void HScroll2_Change();
    void UpdateSelection();
    void PlaceMarkers();
    void SetIdleControls(bool idle);
    void PaintMarkers(PlotCanvas &canvas) const;
    void SetCaption();

    qint32 m_directionId = 0;
    double m_date = 0;
    bool m_loaded = false;
    PlayerSignalRecord m_signal;
    bool m_signalOk = false;
    QString m_problem;
    QTemporaryDir m_scratch;
    bool m_continuous = false;
    qint64 m_continuousStart = 0; // ms since the epoch
    qint32 m_elapsed = 0;         // ms
    QByteArray m_loopImage;
    WaveformMargins m_margins;
    double m_lineLeft = 0, m_lineRight = 0;

    PictureBox *m_pic = nullptr;
    QScrollBar *m_left = nullptr;
    QScrollBar *m_right = nullptr;
    QProgressBar *m_progress = nullptr;
    QToolButton *m_play = nullptr;
    QToolButton *m_loop = nullptr;
    QToolButton *m_stop = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_exit = nullptr;
    QLabel *m_playTime = nullptr;
    QLabel *m_rate = nullptr;
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
};

// The file dialogs of the spectrum window's outputs and of the player; tests
// install their own runner (null restores Qt's dialogs).
void SetSpectrumOutputDialogs(CommonDialogRunner *runner);
CommonDialogRunner &SpectrumOutputDialogs();

// Shows the player modally; while a hook is set (tests), the hook runs in
// place of the modal loop.
void RunPlayer(frmPlayWave &player);
void SetPlayerRunHook(std::function<void(frmPlayWave &)> hook);
