/*
 * Shows the header values of the current measurement file and lets the user edit and save its
 * note. One shared, non-modal window is used; RefreshData chooses by the FileMark of
 * CurrentFileHeader between ShowValues and ShowError, so the header must be filled first. The note
 * is held twice: m_note has its exact characters, m_shownNote the text as the box gives it back.
 * m_noteEditable decides whether a change counts and may be saved.
 */
#include "instruments/k8/ui/frmK8MeasurementInfo.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "instruments/k8/k8measurementfile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum Layout { None = 0, Spectra, Envelope, CoastDown, Balancing };

// Several measurement types share a layout. A type not listed, such as 6, gives None, and
// RefreshData then leaves the window as it is.
int LayoutOf(quint8 measType)
{
    switch (measType) {
    case 1:
    case 8:
        return Spectra;
    case 4:
    case 7:
        return Envelope;
    case 2:
    case 3:
        return CoastDown;
    case 5:
        return Balancing;
    default:
        return None;
    }
}

QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// Without a value the result ends after the colon and space, which is how ShowError leaves its
// rows blank.
QString Caption(const char *english, qint32 number, const QString &value = QString())
{
    return Msg(english, number) + QStringLiteral(": ") + value;
}

// The user's decimal separator, no group separators.
QLocale NumberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString Single(float value)
{
    // Seven significant digits are about what a float holds. More would show the remainder of its
    // conversion to double: 0.1f gives 0.1 here, not 0.100000001.
    return NumberLocale().toString(double(value), 'g', 7);
}

QPointer<frmK8MeasurementInfo> &Shared()
{
    static QPointer<frmK8MeasurementInfo> window;
    return window;
}

} // namespace

frmK8MeasurementInfo::frmK8MeasurementInfo(QWidget *parent) : QDialog(parent)
{
    // Closing deletes the window, which also empties the QPointer in Shared, so the next call of
    // Instance builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(Msg("Info", 9339));
    auto *grid = new QGridLayout;
    // `target` is a reference to the member pointer, so each call fills in the member itself. The
    // texts given here stand until ShowValues or ShowError replaces them.
    auto label = [&](QLabel *&target, const char *design, int row) {
        target = new QLabel(QString::fromLatin1(design), this);
        grid->addWidget(target, row, 0);
    };
    label(Label1, "File size:", 0);
    label(Label2, "File version:", 1);
    label(Label3, "Measurement date:", 2);
    label(Label5, "Chanels nos:", 3);
    label(Label6, "Measurement unit:", 4);
    label(Label7, "Spectrum lines:", 5);
    label(Label8, "Resolution:", 6);
    label(Label9, "Maximum frequency:", 7);
    label(Label10, "Time-signal:", 8);
    lblError = new QLabel(this);
    lblError->setStyleSheet(QStringLiteral("color: #c00000"));
    lblError->setWordWrap(true);
    Label4 = new QLabel(QStringLiteral("Notes"), this);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label11 = new QLabel(QStringLiteral("(") + Msg("Maximum 128 chars will be transferred in the database", 9467)
                             + QStringLiteral("!)"),
                         this);
    Label11->setWordWrap(true);
    cmdSave = new QPushButton(Msg("Save", 180), this);
    cmdSave->setToolTip(Msg("Save user notes", 9468));
    // Stays off until OnNoteChanged sees a change while the note is editable.
    cmdSave->setEnabled(false);
    cmdExit = new QPushButton(Msg("Exit", 21), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lblError);
    layout->addWidget(Label4);
    layout->addWidget(Text1, 1);
    layout->addWidget(Label11);
    layout->addLayout(buttons);
    resize(360, 460);

    connect(Text1, &QPlainTextEdit::textChanged, this, &frmK8MeasurementInfo::OnNoteChanged);
    connect(cmdSave, &QPushButton::clicked, this, &frmK8MeasurementInfo::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
}

frmK8MeasurementInfo *frmK8MeasurementInfo::Instance()
{
    if (Shared().isNull())
        Shared() = new frmK8MeasurementInfo(nullptr);
    return Shared();
}

frmK8MeasurementInfo *frmK8MeasurementInfo::Existing()
{
    // Unlike Instance this never builds a window; the result is null when there is none.
    return Shared();
}

void frmK8MeasurementInfo::UnloadShared()
{
    if (frmK8MeasurementInfo *window = Shared()) {
        // The shared pointer is emptied first, so code that runs during the close finds no window.
        // Delete-on-close is switched off because the window is deleted directly below, and close
        // must not arrange a deletion of its own.
        Shared() = nullptr;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->close();
        delete window;
    }
}

void frmK8MeasurementInfo::RefreshData()
{
    const int layout = LayoutOf(CurrentFileHeader.MeasType);
    if (layout == None)
        return;
    // 0 means the header can be shown and 1 to 4 select an error text; any other value leaves the
    // window unchanged.
    const qint32 result = CurrentFileHeader.FileMark;
    if (result == 0)
        ShowValues(layout);
    else if (result >= 1 && result <= 4)
        ShowError(layout, result);
}

void frmK8MeasurementInfo::ShowValues(int layout)
{
    const MeasurementFileHeader &h = CurrentFileHeader;
    const QLocale locale = NumberLocale();
    Label1->setText(Caption("File Size", 9450, QString::number(h.FileLength) + QLatin1Char(' ') + Msg("bytes", 132)));
    // The version is stored in hundredths: 215 is shown as 2.15, with the user's decimal
    // separator.
    Label2->setText(Caption("File Version", 9451, locale.toString(h.FileVersion / 100.0, 'f', 2)));
    Label3->setText(Caption("Measurement date", 9452, MeasurementDateText(h.MeasDate)));
    Label5->setText(layout == Balancing ? Caption("Plane Nos", 9465, QString::number(h.ChannelCount))
                                        : Caption("Channels Nos", 9453, QString::number(h.ChannelCount)));
    Label6->setText(
        Caption("Measurement unit", 9454, FileUnitName(h.FileUnit) + QLatin1Char(' ') + FileDetectorName(h.DetectorCode)));
    lblError->clear();
    switch (layout) {
    case Spectra:
    case Envelope:
        Label7->setText(Caption("Spectrum lines", 9348, QString::number(h.NoLines)));
        Label8->setText(Caption("Resolution", 9347, Single(h.Resolution) + QStringLiteral(" Hz")));
        // The product is formed in double, so it is not rounded to a float's precision first. A
        // resolution of 0.5 with 1600 lines gives 800 Hz.
        Label9->setText(Caption("Maximum frequency", 9455,
                                locale.toString(double(h.Resolution) * h.NoLines, 'g', 15) + QStringLiteral(" Hz")));
        if (layout == Spectra)
            Label10->setText(Caption("Time signal", 194,
                                     h.SignalOffset1 != 0 ? Msg("Yes", 9363).toUpper() : Msg("No", 9362).toUpper()));
        else
            Label10->clear();
        SetNote(NoteArrayToRawText(h.NoteCodes));
        break;
    case CoastDown:
        Label7->setText(Caption("Sample", 9461, QString::number(h.NoLines)));
        // The average step is the speed divided by the number of samples: 50 Hz over 200 samples
        // gives 0.250 Hz. Without a speed or samples the value stays blank, which also avoids a
        // division by zero.
        if (h.MeasSpeed > 0 && h.NoLines != 0)
            Label8->setText(Msg("Resolution", 9347) + QStringLiteral("(") + Msg("average", 9464) + QStringLiteral("): ")
                            + locale.toString(double(h.MeasSpeed) / h.NoLines, 'f', 3) + QStringLiteral(" Hz"));
        else
            Label8->setText(Caption("Resolution", 9347));
        Label9->setText(Caption("Maximum speed", 9462, Single(h.MeasSpeed) + QStringLiteral(" Hz")));
        Label10->setText(Caption("File type", 9463,
                                 h.MeasType == 2 ? QStringLiteral("COAST-UP") : QStringLiteral("COAST-DOWN")));
        SetNote(NoteArrayToText(h.NoteCodes));
        break;
    default:
        Label7->setText(Caption("Measurements", 198, QString::number(h.NoLines)));
        Label8->clear();
        Label9->setText(Caption("Balancing speed", 9466, Single(h.MeasSpeed) + QStringLiteral(" RPM")));
        Label10->setText(Caption("File type", 9463, QStringLiteral("BALANCING")));
        SetNote(NoteArrayToText(h.NoteCodes));
        break;
    }
    Label4->setText(Caption("Notes", 199, QString::number(NoteText().trimmed().size())));
    Text1->setReadOnly(false);
    // Raised only after SetNote, so filling the box counts as a user's change only if the previous
    // display had already left the note editable.
    m_noteEditable = true;
}

// Keeps the captions that belong to the layout but gives them no values, so nothing of the
// previously shown file remains. The reason goes into lblError.
void frmK8MeasurementInfo::ShowError(int layout, int result)
{
    Label1->setText(Caption("File Size", 9450));
    Label2->setText(Caption("File Version", 9451));
    Label3->setText(Caption("Measurement date", 9452));
    Label5->setText(layout == Balancing ? Caption("Plane Nos", 9465) : Caption("Channels Nos", 9453));
    Label6->setText(Caption("Measurement unit", 9454));
    switch (layout) {
    case CoastDown:
        Label7->setText(Caption("Samples", 10077));
        Label8->setText(Caption("Resolution", 9347));
        Label9->setText(Caption("Maximum speed", 9462));
        break;
    case Balancing:
        Label7->setText(Caption("Measurements", 198));
        Label8->clear();
        Label9->setText(Caption("Balancing speed", 9466));
        break;
    default:
        Label7->setText(Caption("Spectrum lines", 9348));
        Label8->setText(Caption("Resolution", 9347));
        Label9->setText(Caption("Maximum frequency", 9455));
        break;
    }
    if (layout == Spectra)
        Label10->setText(Caption("Time signal", 194));
    else
        Label10->clear();
    const QString notK9 = Msg("Seems to not be a K9 measurement file", 9457) + QLatin1Char('!');
    QString error;
    switch (result) {
    case 1:
        error = (layout == Spectra ? Msg("Bad CRC - file corrupted", 9456) + QLatin1Char('.')
                                   : Msg("Bad CRC - file corrupted", 9456) + QLatin1Char('.'))
            + QLatin1Char('\n') + notK9;
        break;
    case 2:
        error = Msg("Wrong identification code in file header", 9458) + QLatin1Char('\n') + notK9;
        break;
    case 3:
        error = Msg("Device not accesible,", 9459) + QLatin1Char('\n') + Msg("wrong file or file corrupted", 9460)
            + QLatin1Char('\n')
            + (layout == Envelope ? Msg("Seems to not be a K9 measurement file", 9457) + QLatin1Char('!') : notK9);
        break;
    // RefreshData passes only 1 to 4, so this is result 4.
    default:
        error = Msg("Wrong file or file corrupted", 10076) + QLatin1Char('\n') + notK9;
        break;
    }
    // The note goes before the flag changes, so the change counts under the
    // flag the previous display left (the spectra layout's result 3 locks first).
    if (layout == Spectra && result == 3) {
        Text1->setReadOnly(true);
        m_noteEditable = false;
        SetNote(QString());
    } else {
        SetNote(QString());
        Text1->setReadOnly(true);
        m_noteEditable = false;
    }
    // Set here because OnNoteChanged does not touch the count while the note is locked.
    Label4->setText(Caption("Notes", 199, QStringLiteral("0")));
    lblError->setText(error);
}

// The box shows each line break of the note (CR LF, a lone CR, a lone LF)
// as one break; the note it holds, counted and saved, keeps each break's own
// characters. A break typed into the box is CR LF.
QString frmK8MeasurementInfo::NoteText() const
{
    return m_note;
}

namespace {

// The note's text as the box shows it, and for each shown character the
// index of the note's first character it stands for (one more at the end).
QString ShownNote(const QString &note, QList<qsizetype> *at)
{
    QString shown;
    // For "A", CR, LF, "B" the shown text is "A", LF, "B" and `at` becomes 0, 1, 3, 4: the pair
    // takes one shown character, and the next entry skips over its LF.
    for (qsizetype i = 0; i < note.size(); ++i) {
        if (at != nullptr)
            at->append(i);
        const QChar c = note[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator) {
            if (c == QLatin1Char('\r') && i + 1 < note.size() && note[i + 1] == QLatin1Char('\n'))
                ++i;
            shown += QLatin1Char('\n');
        } else {
            // The box gives a no-break space back as a plain space. Doing the same here keeps
            // OnNoteChanged from taking that difference for an edit.
            shown += c == QChar::Nbsp ? QChar(QLatin1Char(' ')) : c;
        }
    }
    // The extra entry makes at[shown.size()] valid; NoteAfterEdit needs it when the edit reaches
    // the end of the text.
    if (at != nullptr)
        at->append(note.size());
    return shown;
}

// `note`, shown as `shown`, after the box's text became `now` by one edit:
// the text before and after the edited stretch keeps the note's own
// characters, the stretch takes the box's, each break in it CR LF.
QString NoteAfterEdit(const QString &note, const QString &shown, const QString &now)
{
    QList<qsizetype> at;
    // If the note does not map to the shown text, the indexes are of no use, and the whole box
    // text becomes the note with CR LF breaks.
    if (ShownNote(note, &at) != shown)
        return QString(now).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    qsizetype head = 0;
    while (head < shown.size() && head < now.size() && shown[head] == now[head])
        ++head;
    // The tail may use only what the head has left, in both texts, so the two cannot overlap. From
    // "aa" to "aaa" the head is 2 and the tail 0, which leaves one typed "a"; an unlimited tail of
    // 2 would make the typed length negative.
    qsizetype tail = 0;
    while (tail < shown.size() - head && tail < now.size() - head
           && shown[shown.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const QString typed = now.mid(head, now.size() - head - tail).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Take the note "A", CR LF, "B", LF, "C" and an X typed after the B: head is 3 and tail 2,
    // at[3] is 4 for both cuts, and the X goes in at index 4. The CR LF before it and the lone LF
    // after it both survive.
    return note.left(at[head]) + typed + note.mid(at[shown.size() - tail]);
}

} // namespace

void frmK8MeasurementInfo::SetNote(const QString &text)
{
    if (m_note == text) {
        OnNoteChanged(); // a replacement by the same text still counts as a change
        return;
    }
    // Both copies are set before setPlainText, because that call emits textChanged and runs
    // OnNoteChanged at once. It then finds the box equal to m_shownNote and leaves m_note alone,
    // instead of rebuilding the note as if the user had edited it.
    m_note = text;
    m_shownNote = ShownNote(text, nullptr);
    Text1->setPlainText(text);
}

void frmK8MeasurementInfo::OnNoteChanged()
{
    const QString now = Text1->toPlainText();
    // The note follows the box even while it is locked; the flag below guards only the count and
    // the Save button. m_shownNote is replaced last, since working out the edit needs the old
    // text.
    if (now != m_shownNote) {
        m_note = NoteAfterEdit(m_note, m_shownNote, now);
        m_shownNote = now;
    }
    if (!m_noteEditable)
        return;
    Label4->setText(Caption("Notes", 199, QString::number(NoteText().trimmed().size())));
    cmdSave->setEnabled(true);
}

void frmK8MeasurementInfo::cmdSave_Click()
{
    if (m_noteEditable) {
        // NoteText gives the note with its own line breaks rather than the box's, so parts the
        // user did not touch are handed over with the characters they came with.
        const WriteOutcome outcome = ChangeUserNoteinFile(m_filename, NoteText());
        if (!outcome.IsWritten())
            ShowWarning(this, outcome.Reason);
    }
    // Switched off whatever the outcome; the next change to the note enables it again.
    cmdSave->setEnabled(false);
}
