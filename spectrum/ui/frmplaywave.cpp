/*
 * Plays, loops and saves the sound of one stored time signal, with two scroll bars choosing the
 * stretch to be heard. Form_Load must run first: it reads the record, writes it as a scratch WAVE
 * file, loads that into the sound module and draws the waveform, and the other methods build on
 * m_signalOk, m_signal and m_margins as it leaves them. A single play uses the loaded sound and is
 * followed through the module's playing flag by Timer1, while a loop plays an image built in
 * memory and is marked by m_continuous. SetIdleControls switches the buttons between these states.
 */
#include "spectrum/ui/frmplaywave.h"

#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/programfolder.h"
#include "common/ui/windowtitle.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "database/currentdatabase.h"
#include "spectrum/modsound.h"
#include "common/programicons.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// Not owned: the runner installed here has to live until it is replaced or reset to null.
CommonDialogRunner *g_dialogs = nullptr;
std::function<void(frmPlayWave &)> g_runHook;

QString Msg(const char *text, qint32 number)
{
    return GetMessageText(QString::fromLatin1(text), number);
}

// Twips of the layout to pixels.
int Px(double twips)
{
    // One pixel is 15 twips, rounded to the nearest: 615 twips give 41 pixels, and 160 twips
    // (10.67) give 11.
    return int(std::lround(twips / 15.0));
}

// Only x differs between the buttons, and it is in twips like the rest of the layout. Without a
// program icon the button shows the fallback sign, so it is never blank.
QToolButton *Button(QWidget *parent, const char *name, const char *icon, const QString &fallback, int x)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    const QIcon picture = ProgramIcon(QString::fromLatin1(icon));
    if (!picture.isNull())
        b->setIcon(picture);
    else
        b->setText(fallback);
    b->setIconSize(QSize(24, 24));
    b->setGeometry(Px(x), Px(150), Px(615), Px(600));
    return b;
}

} // namespace

void SetSpectrumOutputDialogs(CommonDialogRunner *runner)
{
    g_dialogs = runner;
}

CommonDialogRunner &SpectrumOutputDialogs()
{
    return g_dialogs != nullptr ? *g_dialogs : QtCommonDialogRunner();
}

void SetPlayerRunHook(std::function<void(frmPlayWave &)> hook)
{
    g_runHook = std::move(hook);
}

void RunPlayer(frmPlayWave &player)
{
    if (g_runHook) {
        g_runHook(player);
        return;
    }
    player.exec();
}

// Builds the controls only; the signal is not read here, because the opener sets the direction and
// date after construction. Both scroll bars stand at 0 until Form_Load spreads them to 0 and 1000.
frmPlayWave::frmPlayWave(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmPlayWave"));
    setModal(true);
    setFixedSize(Px(7005), Px(4500));
    // Its frame, title bar included, in the middle of its owner.
    CentreOuter(this, owner);

    auto *frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::StyledPanel);
    frame1->setGeometry(Px(105), Px(75), Px(6780), Px(3510));
    m_pic = new PictureBox(frame1);
    m_pic->setObjectName(QStringLiteral("picDrawX"));
    m_pic->setGeometry(Px(105), Px(150), Px(6525), Px(3285));
    // The markers are painted as an overlay, so moving one needs only an update() of the picture
    // and not a new drawing of the waveform.
    m_pic->setOverlay([this](PlotCanvas &canvas) { PaintMarkers(canvas); });

    // A plain strip behind the two scroll bars, covering the lowest 600 twips (40 pixels) of the
    // picture. It is created before the bars because later siblings stack above earlier ones.
    auto *shape = new QFrame(m_pic);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setAutoFillBackground(true);
    shape->setBackgroundRole(QPalette::Button);
    shape->setGeometry(0, Px(2685), Px(6525), Px(3285 - 2685));
    const auto scrollBar = [this](const char *name, const char *letter, int y) {
        auto *bar = new QScrollBar(Qt::Horizontal, m_pic);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setRange(0, 1000);
        bar->setGeometry(Px(210), Px(y), Px(6285), Px(255));
        auto *label = new QLabel(QString::fromLatin1(letter), m_pic);
        label->setGeometry(Px(30), Px(y), Px(180), Px(255));
        return bar;
    };
    m_left = scrollBar("HScroll1", "L", 2715);
    m_right = scrollBar("HScroll2", "R", 2970);
    m_progress = new QProgressBar(m_pic);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(Px(300), Px(2490), Px(5805), Px(195));
    m_progress->hide();

    auto *frame2 = new QFrame(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setFrameShape(QFrame::StyledPanel);
    frame2->setGeometry(Px(120), Px(3600), Px(6780), Px(840));
    m_play = Button(frame2, "cmdPlay", "media-playback-start", QStringLiteral("\u25B6"), 105);
    m_loop = Button(frame2, "Command1", "media-playlist-repeat", QStringLiteral("\u21BB"), 825);
    m_stop = Button(frame2, "cmdStop", "media-playback-stop", QStringLiteral("\u25A0"), 1485);
    m_save = Button(frame2, "cmdSave", "document-save", QStringLiteral("\u2193"), 5325);
    m_exit = Button(frame2, "cmdExit", "application-exit", QStringLiteral("\u2715"), 6060);
    m_stop->setEnabled(false);
    m_playTime = new QLabel(frame2);
    m_playTime->setObjectName(QStringLiteral("lblPlayTime"));
    m_playTime->setAlignment(Qt::AlignCenter);
    m_playTime->setGeometry(Px(2190), Px(160), Px(3060), Px(255));
    m_rate = new QLabel(frame2);
    m_rate->setObjectName(QStringLiteral("Label1"));
    m_rate->setAlignment(Qt::AlignCenter);
    m_rate->setGeometry(Px(2190), Px(455), Px(3060), Px(255));

    m_timer1 = new QTimer(this);
    // Timer1_Timer adds this same 120 to m_elapsed at each tick; change the two together or the
    // progress bar runs at the wrong speed.
    m_timer1->setInterval(120);
    m_timer2 = new QTimer(this);
    m_timer2->setInterval(100);
    connect(m_timer1, &QTimer::timeout, this, &frmPlayWave::Timer1_Timer);
    connect(m_timer2, &QTimer::timeout, this, &frmPlayWave::Timer2_Timer);
    connect(m_play, &QToolButton::clicked, this, &frmPlayWave::cmdPlay_Click);
    connect(m_loop, &QToolButton::clicked, this, &frmPlayWave::Command1_Click);
    connect(m_stop, &QToolButton::clicked, this, &frmPlayWave::cmdStop_Click);
    connect(m_save, &QToolButton::clicked, this, &frmPlayWave::cmdSave_Click);
    connect(m_exit, &QToolButton::clicked, this, &frmPlayWave::cmdExit_Click);
    connect(m_left, &QScrollBar::valueChanged, this, &frmPlayWave::HScroll1_Change);
    connect(m_right, &QScrollBar::valueChanged, this, &frmPlayWave::HScroll2_Change);
}

// Ends whatever still sounds before the members, m_loopImage among them, are destroyed. After
// cmdExit_Click both conditions are false and nothing is left to do here.
frmPlayWave::~frmPlayWave()
{
    if (m_continuous)
        PurgeSound();
    if (m_timer1->isActive())
        StopWaveOut();
}

QString frmPlayWave::TemporaryWavePath() const
{
    // Empty when the temporary folder could not be created, so callers have to expect an empty
    // path.
    return m_scratch.isValid() ? m_scratch.filePath(QStringLiteral("Temp.wav")) : QString();
}

void frmPlayWave::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Queued rather than called directly, so that loading starts from the event loop once this
    // show event has been handled.
    if (!m_loaded)
        QTimer::singleShot(0, this, &frmPlayWave::Form_Load);
}

void frmPlayWave::reject()
{
    // No close box: Escape closes as cmdExit does, never while something plays.
    if (m_exit->isEnabled())
        cmdExit_Click();
}

void frmPlayWave::Form_Load()
{
    // The window may be loaded by a direct call as well as by the queued one from showEvent; the
    // later call returns here.
    if (m_loaded)
        return;
    m_loaded = true;
    m_continuous = false;
    m_playTime->clear();
    m_progress->hide();
    SetWavePlaying(false);
    m_timer2->stop();

    // Settled before SetCaption and SetIdleControls run, since both read it.
    m_signalOk = false;
    if (!CurrentDatabase.Connection)
        m_problem = QStringLiteral("No measurement database is open.");
    else
        m_signalOk = LoadPlayerSignal(*CurrentDatabase.Connection, m_directionId, m_date, m_signal, &m_problem);
    SetCaption();
    m_play->setToolTip(Msg("Play time-signal", 9544));
    m_stop->setToolTip(Msg("Stop time-signal play", 9545));
    m_save->setToolTip(Msg("Save time-signal as WAV sound file", 9546));
    m_exit->setToolTip(Msg("Exit from time-signal player", 9547));
    m_loop->setToolTip(Msg("Play continuously", 9548));
    {
        // With signals on, moving the right bar to 1000 would run PlaceMarkers before the margins
        // are known and UpdateSelection before the sound is loaded. Both are called explicitly
        // further down instead.
        const QSignalBlocker b1(m_left), b2(m_right);
        m_left->setValue(0);
        m_right->setValue(1000);
    }
    m_progress->setValue(100);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pic->hide();
    if (m_signalOk) {
        const qint32 rate = PlaybackRate(m_signal.N, m_signal.DurationMs);
        m_rate->setText(Msg("Sample/sec = ", 0) + QString::number(rate));
        PurgeSound();
        // A sound file that cannot be written or loaded shows no message; the
        // sound of an earlier signal is let go rather than played for this one,
        // so that a play finds nothing loaded and ends at the poll's next tick.
        if (WriteBytesToFile(TemporaryWavePath(), PlayerWaveImage(m_signal)) != 0 ||
            !LoadWaveFile(TemporaryWavePath()))
            LoadWaveFile(QString());
    }
    {
        // The margins come from the drawing, with the scroll bar's height passed in twips (17
        // pixels * 15 = 255). The enclosing block releases the canvas before the markers are
        // placed.
        auto canvas = m_pic->canvas();
        if (m_signalOk) {
            m_margins = DrawGraphWaveform(*canvas, m_signal, m_left->height() * 15.0);
        } else {
            canvas->Cls();
            m_margins = WaveformMarginsOn(*canvas, m_left->height() * 15.0);
        }
    }
    PlaceMarkers();
    UpdateSelection();
    SetIdleControls(true);
    m_pic->show();
    // The wait cursor goes before the warning appears, so the user does not answer a message under
    // an hourglass.
    QApplication::restoreOverrideCursor();
    if (!m_signalOk)
        ShowWarning(this, m_problem);
}

// Shortens the path from the left until it fits: first the plant becomes "...", then the machine
// and then the point are dropped. The direction stays in every candidate, and the shortest one is
// used even if it does not fit either.
void frmPlayWave::SetCaption()
{
    const QString t = Msg("Sound", 9543);
    const QString s = QStringLiteral("\\");
    const QString &plant = m_signal.PlantName, &machine = m_signal.MachineName, &point = m_signal.PointName,
                  &direction = m_signal.DirectionName;
    if (!m_signalOk) {
        setWindowTitle(t);
        return;
    }
    const QString lead = QStringLiteral(" ") + t + QStringLiteral("  ");
    const QStringList candidates = {
        lead + plant + s + machine + s + point + s + direction,
        lead + QStringLiteral("...") + s + machine + s + point + s + direction,
        lead + QStringLiteral("...") + s + point + s + direction,
        lead + QStringLiteral("...") + s + direction,
    };
    QFont font = this->font();
    font.setPointSizeF(8.25);
    const QFontMetricsF fm(font);
    // (The first of them that also shows whole in the window manager's title bar.)
    QString caption = candidates.last();
    for (const QString &c : candidates) {
        // The window is fixed at 467 pixels, so the text itself has to stay below 287.
        if (fm.horizontalAdvance(c) < width() - 180 && TitleBarWidth(this, c) <= width()) {
            caption = c;
            break;
        }
    }
    setWindowTitle(caption);
}

// Exit depends on idle alone, so a window whose signal could not be read can still be closed. Stop
// is the exact opposite of idle.
void frmPlayWave::SetIdleControls(bool idle)
{
    const bool ready = idle && m_signalOk;
    m_play->setEnabled(ready);
    m_loop->setEnabled(ready);
    m_save->setEnabled(ready);
    m_left->setEnabled(ready);
    m_right->setEnabled(ready);
    m_exit->setEnabled(idle);
    m_stop->setEnabled(!idle);
}

// --- selection -----------------------------------------------------------------------------------

void frmPlayWave::HScroll1_Change()
{
    // Keeps left below right. With right at 400, a left bar dragged to 400 is set to 399; that
    // setValue enters this slot again, and the nested call places the markers, hence the return.
    if (m_left->value() >= m_right->value()) {
        m_left->setValue(m_right->value() - 1);
        return;
    }
    PlaceMarkers();
    UpdateSelection();
}

void frmPlayWave::HScroll2_Change()
{
    // The mirror case: with left at 300, a right bar dragged to 250 becomes 301. As left never
    // settles above 999, the corrected value stays within the range of 1000.
    if (m_left->value() >= m_right->value()) {
        m_right->setValue(m_left->value() + 1);
        return;
    }
    PlaceMarkers();
    UpdateSelection();
}

// Works in twips: each bar's value is a share of the plot between the margins, so 250 puts its
// line a quarter of the way across. Needs m_margins from the drawing.
void frmPlayWave::PlaceMarkers()
{
    const double width = m_pic->width() * 15.0;
    const double plot = width - m_margins.Left - m_margins.Right;
    m_lineLeft = m_margins.Left + plot * m_left->value() / 1000.0;
    m_lineRight = m_margins.Left + plot * m_right->value() / 1000.0;
    const double top = m_pic->height() * 15.0 - m_margins.Top - m_margins.Bottom + 40;
    // The progress bar spans just the selection. One thousandth of the plot is under 7 twips and
    // rounds to 0 pixels, so the width is held at 1 or more.
    m_progress->setGeometry(Px(m_lineLeft), Px(top), std::max(1, Px(m_lineRight - m_lineLeft)), Px(195));
    m_progress->setValue(100);
    m_pic->update();
}

void frmPlayWave::UpdateSelection()
{
    // Counts in frames of the sound loaded in the module, not in m_signal.N, because the range is
    // handed to that module for the next single play.
    const FrameRange r = SelectionFrames(m_left->value(), m_right->value(), LoadedFrameCount());
    SetWaveSelection(r.Start, r.End);
}

void frmPlayWave::PaintMarkers(PlotCanvas &canvas) const
{
    if (!m_signalOk)
        return;
    const double bottom = canvas.ScaleHeight() - m_margins.Bottom;
    canvas.DrawWidth = 1;
    canvas.Line(m_lineLeft, m_margins.Top, m_lineLeft, bottom, 0xFF0000);
    canvas.Line(m_lineRight, m_margins.Top, m_lineRight, bottom, 0xC00000);
}

// --- play ----------------------------------------------------------------------------------------

void frmPlayWave::cmdPlay_Click()
{
    m_timer2->stop();
    if (WavePlaying() || !m_signalOk)
        return;
    m_elapsed = 0;
    m_progress->setValue(0);
    m_progress->show();
    m_timer1->start();
    // A sound that could not be written, loaded or played leaves the playing
    // flag clear: the poll's next tick ends the play and restores the controls.
    PlayWaveBuffer(-1);
}

void frmPlayWave::Timer1_Timer()
{
    if (WavePlaying()) {
        // Counts ticks rather than reading a clock: after five ticks the progress is worked out
        // for 600 ms.
        m_elapsed += 120;
        m_progress->setValue(PlayProgressPercent(m_elapsed, m_signal.DurationMs, m_left->value(), m_right->value()));
        SetIdleControls(false);
        return;
    }
    // Reached when the sound ends by itself, is stopped or never started. This is the one place
    // that hands the controls back after a single play.
    m_progress->hide();
    StopWaveOut();
    m_timer1->stop();
    SetIdleControls(true);
}

void frmPlayWave::Command1_Click()
{
    if (!m_signalOk || m_continuous)
        return;
    m_elapsed = 0;
    m_continuousStart = QDateTime::currentMSecsSinceEpoch();
    // Set before the loop is started, so that cmdStop_Click takes its loop branch if the output
    // refuses the sound.
    m_continuous = true;
    m_timer2->start();
    m_progress->hide();
    SetIdleControls(false);
    // The loop plays the selection, as a single play does.
    const FrameRange r = SelectionFrames(m_left->value(), m_right->value(), m_signal.N);
    PlayerSignalRecord part = m_signal;
    // Clamping keeps the copy inside the samples and end from falling before start: with N = 1000,
    // a range of 900 to 800 becomes 900 to 900 and copies nothing. Relies on Samples holding at
    // least N values.
    const qint32 start = std::clamp(r.Start, 0, m_signal.N);
    const qint32 end = std::clamp(r.End, start, m_signal.N);
    part.Samples.assign(m_signal.Samples.begin() + start, m_signal.Samples.begin() + end);
    part.Samples.push_back(0.0f);
    part.N = end - start;
    PurgeSound();
    QByteArray image;
    // Rate and peak are those of the whole signal, not of the part, so a short selection is not
    // given a pitch or scaling of its own.
    BuildWaveHeader(image, PlaybackRate(m_signal.N, m_signal.DurationMs), 16, 0);
    AppendWaveSamples(part.Samples, m_signal.Peak, image);
    // Held in a member so that the bytes outlive this call while the loop goes on.
    m_loopImage = image;
    // A loop the sound output refuses ends at once, with the controls back.
    if (!PlaySoundLoop(m_loopImage))
        cmdStop_Click();
}

void frmPlayWave::Timer2_Timer()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() - m_continuousStart;
    // Limited to one day: a clock set back shows 00:00:00, 3661000 ms show 01:01:01, and from 24
    // hours on the text stays at 23:59:59.
    const QTime time = QTime(0, 0).addMSecs(int(std::clamp<qint64>(ms, 0, 86399999)));
    m_playTime->setText(Msg("Elapsed time", 8042) + QStringLiteral(": ") + time.toString(QStringLiteral("hh:mm:ss")));
}

// A loop is ended completely here, controls included. For a single play only the output is
// stopped; the next Timer1 tick that finds the playing flag clear restores the controls.
void frmPlayWave::cmdStop_Click()
{
    m_timer2->stop();
    if (m_continuous) {
        SetIdleControls(true);
        PurgeSound();
        m_continuous = false;
        m_progress->setValue(100);
    } else {
        StopWaveOut();
    }
    m_playTime->clear();
}

// --- save and exit -------------------------------------------------------------------------------

void frmPlayWave::cmdSave_Click()
{
    PurgeSound();
    if (!m_signalOk)
        return;
    GCommonDialog dialog(SpectrumOutputDialogs());
    QString file = ProposedWaveFileName(m_signal.MeasDate), title;
    QString filter = QStringLiteral("Sound File (*.wav)|*.wav");
    qint32 index = 1, flags = 0;
    if (!dialog.VBGetSaveFileName(file, title, true, filter, index, ProgramFolder(),
                                  QStringLiteral("Save As..."), QStringLiteral("WAV"), this, flags))
        return;
    // Copies the scratch file written by Form_Load, so the whole signal is saved whatever the
    // scroll bars select.
    QFile source(TemporaryWavePath());
    QString why;
    if (!source.open(QIODevice::ReadOnly)) {
        why = source.errorString();
    } else if (WriteBytesToFile(file, source.readAll(), &why) == 0) {
        return;
    }
    // Reached only on failure, with the reason from either the reading or the writing in why.
    ShowWarning(this, GetMessageText(QStringLiteral("The sound could not be saved as %1: %2"), 14399).arg(file, why));
}

void frmPlayWave::cmdExit_Click()
{
    if (!TemporaryWavePath().isEmpty())
        QFile::remove(TemporaryWavePath());
    StopWaveOut();
    PurgeSound();
    // Clearing this and stopping Timer1 tells the destructor that no sound is left to end.
    m_continuous = false;
    m_timer1->stop();
    m_timer2->stop();
    // Has to be accept(): reject() is overridden to call this method and would come straight back
    // here.
    accept();
}
