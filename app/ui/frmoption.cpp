/*
 * Builds the five-page options dialog, fills it from the stored settings and writes the choices
 * back on Ok. The constructor creates the controls in BuildPages and then fills them in
 * LoadSettings, so the signal connections already exist while the values go in. Settings live in
 * three places: the INI file, the per-user UserSettings and the ProgramSettings record in memory,
 * and Command3_Click brings them into line. The update check, the alarm switch and the alarm
 * interval are stored as soon as they change, and the dB switch changes ProgramSettings at once,
 * so Cancel keeps those four. Both buttons end in done(), which also closes the report text
 * editor.
 */
#include "app/ui/frmoption.h"

#include "app/modftp.h"
#include "app/ui/frmhierachynames.h"
#include "common/capabilities.h"
#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "reports/ui/frmtexteditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Pairs the English text with its message number. Captions without a number of their own in this
// dialog, such as "Language", pass 0.
QString OptionMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// The rates go into Combo1 in this order. A stored rate has to match one of these texts exactly to
// be selected again, and the default of LoadSettings, 57600, is among them.
const char *const kRates[] = {"256000", "128000", "57600", "56000", "38400", "19200", "9600", "4800", "2400"};

// The report kinds of the report page: message, header text number and
// contents kind, body text number (0: none).
struct ReportKind
{
    // The message number of the list caption; it plays no part in what the editor opens.
    qint32 message;
    const char *english;
    // True where the caption is in capitals: LoadSettings then shows "SPECTRA REPORT" as "Spectra
    // report".
    bool capitalise;
    // The text number handed to the editor for the Header button; each kind has its own.
    quint8 header;
    qint32 kind;
    // The text number for the Body button. With 0, OpenReportText returns without opening the
    // editor.
    quint8 body;
};
// The order is the order of the rows in List1, and OpenReportText uses the row number as index
// here. List1_Click enables the Body button by row number, for rows 0 and 1, which are the rows
// with a body text; moving a row or adding a body text means changing that test too.
const ReportKind kReportKinds[] = {
    {89, "Job report", false, 1, 7, 2},
    {90, "Machine report", false, 3, 7, 4},
    {91, "Machine description", false, 5, 7, 0},
    {92, "Transfer report", false, 6, 8, 0},
    {445, "SPECTRA REPORT", true, 7, 8, 0},
    {594, "TREND REPORT", true, 8, 8, 0},
    {428, "COAST-DOWN REPORT", true, 9, 8, 0},
    {4212, "Un-measured machines", false, 10, 8, 0},
    {9392, "Envelope Report", false, 11, 8, 0},
    {9393, "Balancing Report", false, 12, 8, 0},
};

// The count grid: field, INI section and key of each up-down (1 is none).
struct CountRow
{
    // The place in UpDown1, which also decides the cell in the grid of page 4: 0 is the shaft
    // speed, and from 2 on even numbers are harmonics and odd ones side-bands.
    int index;
    // A pointer to the member of ProgramSettings, so that the loops in LoadSettings and
    // Command3_Click can read and write every count without naming it.
    qint32 ProgramSettingsRecord::*field;
    const char *section;
    const char *key;
    // The upper limit of the up-down; the lower one is 0 for every count.
    int max;
};
// BuildPages, LoadSettings and Command3_Click all walk this table, so a count added here is shown,
// loaded and stored together. UpDown1 must have room for its index, and the grid needs a row
// caption for it.
const CountRow kCounts[] = {
    {0, &ProgramSettingsRecord::ShaftSpeedHarmonics, "ShaftSpeed", "HarmonicsNos", 30},
    {2, &ProgramSettingsRecord::BearingHarmonics, "Bearing", "HarmonicsNos", 30},
    {3, &ProgramSettingsRecord::BearingSidebands, "Bearing", "SideBandsNos", 20},
    {4, &ProgramSettingsRecord::GearHarmonics, "Gear", "HarmonicsNos", 30},
    {5, &ProgramSettingsRecord::GearSidebands, "Gear", "SideBandsNos", 20},
    {6, &ProgramSettingsRecord::MultiplyHarmonics, "Multiply", "HarmonicsNos", 30},
    {7, &ProgramSettingsRecord::MultiplySidebands, "Multiply", "SideBandsNos", 20},
    {8, &ProgramSettingsRecord::MotorHarmonics, "ElectricalMotor", "HarmonicsNos", 30},
    {9, &ProgramSettingsRecord::MotorLineSidebands, "ElectricalMotor", "SideBandsLFNos", 20},
    {10, &ProgramSettingsRecord::BeltHarmonics, "Belt", "HarmonicsNos", 30},
    {11, &ProgramSettingsRecord::BeltSidebands, "Belt", "SideBandsNos", 20},
};

// A new QSpinBox starts at 0 and setRange moves it to the nearest allowed number, so a box from 1
// to 3 starts at 1. That is the number it keeps when SetUpDown refuses a stored value.
QSpinBox *UpDown(QWidget *parent, const char *name, int min, int max)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    return box;
}

// Sets an up-down's number; a number outside its range leaves it as it was.
void SetUpDown(QSpinBox *box, qint32 value)
{
    // QSpinBox::setValue would pull an outside number to the nearer limit, so the test comes
    // first. Example: a stored line width of 7 in the box from 1 to 3 leaves the box at its
    // starting 1, not at 3, and Ok then stores 1.
    if (value >= box->minimum() && value <= box->maximum())
        box->setValue(value);
}

// QString::number writes plain digits whatever the locale, so the INI text can be read back under
// another language setting.
bool WriteIniNumber(const char *section, const char *key, qint64 value)
{
    return WriteIni(QString::fromLatin1(section), QString::fromLatin1(key), QString::number(value));
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// A text box with arrows. The minimum and maximum bind the arrow steps alone; what is typed stays
// as typed, and Command3_Click brings a number into range when it stores it.
TextUpDown::TextUpDown(QWidget *parent, int minimum, int maximum)
    : QAbstractSpinBox(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QString TextUpDown::text() const
{
    return lineEdit()->text();
}

void TextUpDown::setText(const QString &text)
{
    lineEdit()->setText(text);
}

// Steps from the number in the box, first pulled into the range: with 10 to 128, a typed 200 and
// one step down gives 127. Text that is no whole number counts as lying just outside the range, so
// one step up gives 10 and one step down gives 128.
void TextUpDown::stepBy(int steps)
{
    bool ok = false;
    const int number = text().trimmed().toInt(&ok);
    const int from = ok ? std::clamp(number, m_minimum, m_maximum) : (steps > 0 ? m_minimum - 1 : m_maximum + 1);
    const int next = std::clamp(from + steps, m_minimum, m_maximum);
    setText(QString::number(next));
    lineEdit()->selectAll();
}

// Accepts every text, so the spin box neither blocks a key nor replaces half-typed input; without
// this, typing "24" could be refused at the "2", which is below the minimum of 10.
QValidator::State TextUpDown::validate(QString &, int &) const
{
    return QValidator::Acceptable;
}

// Both arrows stay enabled even at the limits, because the box may hold text or an outside number
// from which either direction makes sense. The clamp in stepBy keeps the result in range.
QAbstractSpinBox::StepEnabled TextUpDown::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

frmOption::frmOption(QWidget *owner)
    : SizedDialog(owner)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    // The controls must exist before LoadSettings fills them. Their signals are connected by then
    // too, so filling a text box or adding the first tab already runs the matching handler.
    BuildPages();
    LoadSettings();
}

frmOption::~frmOption() = default;

void frmOption::BuildPages()
{
    auto *layout = new QVBoxLayout(this);
    // The tab bar stays empty here; LoadSettings adds the five tabs with their captions. Adding
    // the first one makes it current and so shows page 1 through the connection below.
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    layout->addWidget(TabStrip1);
    auto *pages = new QStackedLayout;
    // Frame is counted from 1 like the page numbers, while the stacked layout counts from 0: page
    // i lies at position i - 1.
    for (int i = 1; i <= 5; ++i) {
        Frame[i] = new QFrame(this);
        Frame[i]->setObjectName(QStringLiteral("Frame%1").arg(i));
        pages->addWidget(Frame[i]);
    }
    layout->addLayout(pages);
    // TabStrip1_Click runs first because it decides m_page, and the visible page is then taken
    // from m_page. A tab index it refuses therefore leaves the shown page as it was.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this, pages](int index) {
        TabStrip1_Click(index);
        pages->setCurrentIndex(m_page - 1);
    });

    auto group = [](QWidget *parent, const QString &title) {
        auto *box = new QGroupBox(title, parent);
        return box;
    };

    // ---- page 1
    {
        auto *grid = new QGridLayout(Frame[1]);
        // Radio buttons with the same parent exclude one another, so each choice needs a group box
        // of its own as parent. Put straight into Frame[1], choosing Hz would clear Metric.
        auto *unit = group(Frame[1], OptionMsg("Unit", 183));
        auto *unitLayout = new QVBoxLayout(unit);
        Option1[0] = new QRadioButton(OptionMsg("Metric", 372), unit);
        Option1[1] = new QRadioButton(OptionMsg("Imperial", 373), unit);
        for (QRadioButton *b : Option1)
            unitLayout->addWidget(b);
        auto *frequency = group(Frame[1], OptionMsg("Frequency", 374));
        auto *frequencyLayout = new QVBoxLayout(frequency);
        Option2 = new QRadioButton(HzText(), frequency);
        Option3 = new QRadioButton(RpmText(), frequency);
        frequencyLayout->addWidget(Option2);
        frequencyLayout->addWidget(Option3);
        auto *language = group(Frame[1], OptionMsg("Language", 0));
        auto *languageLayout = new QVBoxLayout(language);
        Combo2 = new QComboBox(language);
        Combo2->setObjectName(QStringLiteral("Combo2"));
        languageLayout->addWidget(Combo2);

        auto *alarm = group(Frame[1], OptionMsg("Alarm status in databse tree", 4024));
        auto *alarmLayout = new QGridLayout(alarm);
        ckAlarmStatus = new QCheckBox(OptionMsg("Enable", 4025), alarm);
        ckAlarmStatus->setObjectName(QStringLiteral("ckAlarmStatus"));
        lblRefreshInterval = new QLabel(OptionMsg("Refresh interval", 4026), alarm);
        txtAlarmInterval = new QLineEdit(alarm);
        txtAlarmInterval->setObjectName(QStringLiteral("txtAlarmInterval"));
        txtAlarmInterval->setMaximumWidth(60);
        UpDown7[0] = new QToolButton(alarm);
        UpDown7[0]->setArrowType(Qt::UpArrow);
        UpDown7[1] = new QToolButton(alarm);
        UpDown7[1]->setArrowType(Qt::DownArrow);
        lblMinute = new QLabel(OptionMsg("minutes", 4027), alarm);
        auto *arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        arrows->addWidget(UpDown7[0]);
        arrows->addWidget(UpDown7[1]);
        alarmLayout->addWidget(ckAlarmStatus, 0, 0, 1, 4);
        alarmLayout->addWidget(lblRefreshInterval, 1, 0);
        alarmLayout->addWidget(txtAlarmInterval, 1, 1);
        alarmLayout->addLayout(arrows, 1, 2);
        alarmLayout->addWidget(lblMinute, 1, 3);

        auto *notepad = group(Frame[1], OptionMsg("NotePad default", 9177));
        auto *notepadLayout = new QVBoxLayout(notepad);
        ChkNotePad = new QCheckBox(OptionMsg("Show all notes", 9178), notepad);
        notepadLayout->addWidget(ChkNotePad);
        auto *startup = group(Frame[1], QStringLiteral("Start-up mode"));
        auto *startupLayout = new QVBoxLayout(startup);
        chkOptUpdate = new QCheckBox(OptionMsg("Don't check for update", 9565), startup);
        chkOptUpdate->setObjectName(QStringLiteral("chkOptUpdate"));
        startupLayout->addWidget(chkOptUpdate);
        auto *names = group(Frame[1], QStringLiteral("Default Hierarchy Names"));
        auto *namesLayout = new QVBoxLayout(names);
        CmdNames = new QPushButton(QStringLiteral("Set"), names);
        CmdNames->setObjectName(QStringLiteral("CmdNames"));
        namesLayout->addWidget(CmdNames);

        auto *server = group(Frame[1], OptionMsg("Update server", 13013));
        server->setObjectName(QStringLiteral("UpdateServer"));
        auto *serverLayout = new QGridLayout(server);
        txtUpdateHost = new QLineEdit(server);
        txtUpdateHost->setObjectName(QStringLiteral("txtUpdateHost"));
        txtUpdatePort = new QLineEdit(server);
        txtUpdatePort->setObjectName(QStringLiteral("txtUpdatePort"));
        // The 21 is a grey hint and not a value: an empty port box is stored as a host name
        // without a port.
        txtUpdatePort->setPlaceholderText(QStringLiteral("21"));
        // The validator limits what can be typed, but not what setText puts in, and it lets
        // unfinished input stand. StoreUpdateServer therefore asks it again before it uses the
        // port.
        txtUpdatePort->setValidator(new QIntValidator(1, 65535, txtUpdatePort));
        txtUpdatePort->setMaximumWidth(70);
        txtUpdateUser = new QLineEdit(server);
        txtUpdateUser->setObjectName(QStringLiteral("txtUpdateUser"));
        txtUpdatePassword = new QLineEdit(server);
        txtUpdatePassword->setObjectName(QStringLiteral("txtUpdatePassword"));
        txtUpdatePassword->setEchoMode(QLineEdit::Password);
        chkUpdateTls = new QCheckBox(OptionMsg("Encrypted connection (TLS) required", 13014), server);
        chkUpdateTls->setObjectName(QStringLiteral("chkUpdateTls"));
        serverLayout->addWidget(new QLabel(OptionMsg("Host", 13015), server), 0, 0);
        serverLayout->addWidget(txtUpdateHost, 0, 1);
        serverLayout->addWidget(new QLabel(OptionMsg("Port", 13016), server), 0, 2);
        serverLayout->addWidget(txtUpdatePort, 0, 3);
        serverLayout->addWidget(new QLabel(OptionMsg("User", 13017), server), 1, 0);
        serverLayout->addWidget(txtUpdateUser, 1, 1, 1, 3);
        serverLayout->addWidget(new QLabel(OptionMsg("Password", 13018), server), 2, 0);
        serverLayout->addWidget(txtUpdatePassword, 2, 1, 1, 3);
        serverLayout->addWidget(chkUpdateTls, 3, 0, 1, 4);

        grid->addWidget(unit, 0, 0);
        grid->addWidget(frequency, 0, 1);
        grid->addWidget(language, 0, 2);
        grid->addWidget(alarm, 1, 0, 1, 2);
        grid->addWidget(notepad, 1, 2);
        grid->addWidget(startup, 2, 0);
        grid->addWidget(names, 2, 1);
        grid->addWidget(server, 3, 0, 1, 3);
    }
    // ---- page 2
    {
        auto *grid = new QGridLayout(Frame[2]);
        auto noSettings = [&](const char *title) {
            auto *box = group(Frame[2], QString::fromLatin1(title));
            auto *l = new QVBoxLayout(box);
            l->addWidget(new QLabel(QStringLiteral("No settings"), box));
            return box;
        };
        auto *lumex = group(Frame[2], QStringLiteral("Lumex"));
        auto *lumexLayout = new QVBoxLayout(lumex);
        CheckQuickMode = new QCheckBox(QStringLiteral("Quick Mode Route Transfer"), lumex);
        CheckQuickMode->setObjectName(QStringLiteral("CheckQuickMode"));
        lumexLayout->addWidget(CheckQuickMode);
        auto *pendix = group(Frame[2], QStringLiteral("Pendix"));
        auto *pendixLayout = new QHBoxLayout(pendix);
        pendixLayout->addWidget(new QLabel(OptionMsg("communication speed", 378), pendix));
        Combo1 = new QComboBox(pendix);
        Combo1->setObjectName(QStringLiteral("Combo1"));
        for (const char *rate : kRates)
            Combo1->addItem(QString::fromLatin1(rate));
        pendixLayout->addWidget(Combo1);
        pendixLayout->addWidget(new QLabel(QStringLiteral("bps"), pendix));
        grid->addWidget(noSettings("Brisel"), 0, 0);
        grid->addWidget(lumex, 0, 1);
        grid->addWidget(pendix, 1, 0);
        grid->addWidget(noSettings("Tremo K8"), 1, 1);
    }
    // ---- page 3
    {
        auto *grid = new QGridLayout(Frame[3]);
        auto *db = group(Frame[3], QString());
        auto *dbLayout = new QVBoxLayout(db);
        chkDecibel = new QCheckBox(QStringLiteral("Envelope dB Scale"), db);
        chkDecibel->setObjectName(QStringLiteral("chkDecibel"));
        dbLayout->addWidget(chkDecibel);
        auto *live = group(Frame[3], OptionMsg("Live alarm change", 9180));
        auto *liveLayout = new QVBoxLayout(live);
        chkAlarmChange = new QCheckBox(OptionMsg("Enable", 9179), live);
        liveLayout->addWidget(chkAlarmChange);
        auto *plot = group(Frame[3], OptionMsg("Trend plot default", 9173));
        auto *plotLayout = new QVBoxLayout(plot);
        const char *plots[5] = {"Only vibration trend", "Vibration and BC", "Show all trends", "BC and Envelope",
                                "Envelope"};
        const qint32 plotMessages[5] = {9174, 9175, 9176, 9564, 0};
        for (int i = 0; i < 5; ++i) {
            // The position in this array plus 1 is the number stored as "Plot" in the INI section
            // "Trends". LoadSettings hides the fifth button, but it still takes part in the
            // choice.
            optTrendShow[i] = new QRadioButton(OptionMsg(plots[i], plotMessages[i]), plot);
            plotLayout->addWidget(optTrendShow[i]);
        }
        auto *widths = group(Frame[3], QString());
        auto *widthsLayout = new QGridLayout(widths);
        UpDown4 = UpDown(widths, "UpDown4", 0, 10);
        UpDown5 = UpDown(widths, "UpDown5", 0, 10);
        widthsLayout->addWidget(new QLabel(OptionMsg("Width of overall trend line", 385), widths), 0, 0);
        widthsLayout->addWidget(UpDown4, 0, 1);
        widthsLayout->addWidget(new QLabel(OptionMsg("Pixel", 387), widths), 0, 2);
        widthsLayout->addWidget(new QLabel(OptionMsg("Width of bearing condition trend line", 386), widths), 1, 0);
        widthsLayout->addWidget(UpDown5, 1, 1);
        widthsLayout->addWidget(new QLabel(OptionMsg("Pixel", 387), widths), 1, 2);
        auto *buffer = group(Frame[3], OptionMsg("Max.number of spectra in trends", 375));
        auto *bufferLayout = new QHBoxLayout(buffer);
        // The same 10 and 128 stand in the clamp of Command3_Click; change both together.
        Text3 = new TextUpDown(buffer, 10, 128);
        Text3->setObjectName(QStringLiteral("Text3"));
        bufferLayout->addWidget(Text3);
        grid->addWidget(db, 0, 0);
        grid->addWidget(live, 1, 0);
        grid->addWidget(plot, 0, 1, 2, 1);
        grid->addWidget(widths, 2, 0, 1, 2);
        grid->addWidget(buffer, 3, 0);
    }
    // ---- page 4
    {
        auto *grid = new QGridLayout(Frame[4]);
        auto *header = group(Frame[4], QStringLiteral("Header"));
        auto *headerLayout = new QHBoxLayout(header);
        ChkUnitOnRight = new QCheckBox(header);
        ChkUnitOnRight->setObjectName(QStringLiteral("ChkUnitOnRight"));
        headerLayout->addWidget(ChkUnitOnRight);
        headerLayout->addWidget(new QLabel(QStringLiteral("Unit on right"), header), 1);
        auto *font = group(Frame[4], OptionMsg("Fault Lines Font", 9182));
        auto *fontLayout = new QVBoxLayout(font);
        ChkSmallFont = new QCheckBox(OptionMsg("Small", 9181), font);
        ChkSmallFont->setObjectName(QStringLiteral("ChkSmallFont"));
        fontLayout->addWidget(ChkSmallFont);
        auto *line = group(Frame[4], OptionMsg("Spectrum line", 243));
        auto *lineLayout = new QHBoxLayout(line);
        UpDown3 = UpDown(line, "UpDown3", 1, 3);
        lineLayout->addWidget(new QLabel(OptionMsg("Width", 382), line));
        lineLayout->addWidget(UpDown3);
        lineLayout->addWidget(new QLabel(OptionMsg("Pixel", 387), line));
        auto *cursor = group(Frame[4], OptionMsg("Main cursor", 237));
        auto *cursorLayout = new QGridLayout(cursor);
        const char *shapes[3] = {"Line", "Target", "Cross"};
        const qint32 shapeMessages[3] = {379, 380, 381};
        for (int i = 0; i < 3; ++i) {
            Option4[i] = new QRadioButton(OptionMsg(shapes[i], shapeMessages[i]), cursor);
            cursorLayout->addWidget(Option4[i], i, 0);
        }
        UpDown6 = UpDown(cursor, "UpDown6", 1, 4);
        cursorLayout->addWidget(new QLabel(OptionMsg("Width", 382), cursor), 0, 1);
        cursorLayout->addWidget(UpDown6, 1, 1);
        cursorLayout->addWidget(new QLabel(OptionMsg("Pixel", 387), cursor), 1, 2);

        auto *counts = group(Frame[4], QString());
        auto *countsLayout = new QGridLayout(counts);
        countsLayout->addWidget(new QLabel(OptionMsg("Max. number of harmonics", 383), counts), 0, 1);
        countsLayout->addWidget(new QLabel(OptionMsg("Max. number of side-bands", 384), counts), 0, 2);
        const char *rows[6] = {"Shaft speed", "Bearing", "Gear", "Multiply", "Electrical motor", "Belt"};
        const qint32 rowMessages[6] = {153, 152, 154, 130, 322, 323};
        for (int r = 0; r < 6; ++r)
            countsLayout->addWidget(new QLabel(OptionMsg(rows[r], rowMessages[r]), counts), r + 1, 0);
        for (const CountRow &c : kCounts) {
            UpDown1[c.index] = UpDown(counts, "UpDown1", 0, c.max);
            UpDown1[c.index]->setObjectName(QStringLiteral("UpDown1_%1").arg(c.index));
            // Row 0 holds the headings, row 1 the shaft speed, and from index 2 on each pair
            // shares a row. Index 5, the gear side-bands: (5 - 2) / 2 + 2 = 3 in whole numbers,
            // the row of "Gear", and as an odd index it goes to column 2.
            const int row = c.index == 0 ? 1 : (c.index - 2) / 2 + 2;
            const int column = c.index == 0 ? 1 : (c.index % 2 == 0 ? 1 : 2);
            countsLayout->addWidget(UpDown1[c.index], row, column);
        }
        // The headings sit right above the rows and the space left goes below them.
        countsLayout->setRowStretch(7, 1);
        grid->addWidget(header, 0, 0);
        grid->addWidget(font, 1, 0);
        grid->addWidget(line, 2, 0);
        grid->addWidget(cursor, 3, 0);
        grid->addWidget(counts, 0, 1, 4, 1);
    }
    // ---- page 5
    {
        auto *grid = new QGridLayout(Frame[5]);
        List1 = new QListWidget(Frame[5]);
        List1->setObjectName(QStringLiteral("List1"));
        cmdHeader = new QPushButton(Frame[5]);
        cmdHeader->setObjectName(QStringLiteral("cmdHeader"));
        cmdBody = new QPushButton(Frame[5]);
        cmdBody->setObjectName(QStringLiteral("cmdBody"));
        auto *picture = new QLabel(Frame[5]);
        picture->setPixmap(ProgramIcon(QStringLiteral("x-office-document")).pixmap(64, 64));
        grid->addWidget(List1, 0, 0, 3, 1);
        grid->addWidget(cmdHeader, 0, 1);
        grid->addWidget(cmdBody, 1, 1);
        grid->addWidget(picture, 2, 1, Qt::AlignCenter);
    }

    Command3 = new QPushButton(this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command4 = new QPushButton(this);
    Command4->setObjectName(QStringLiteral("Command4"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command3);
    buttons->addWidget(Command4);
    layout->addLayout(buttons);

    connect(Command3, &QPushButton::clicked, this, &frmOption::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmOption::Command4_Click);
    // The clicked signal comes from the user and not from setChecked, so filling the box in
    // LoadSettings stores nothing. With toggled, opening the dialog could already write the
    // setting.
    connect(chkOptUpdate, &QCheckBox::clicked, this, &frmOption::chkOptUpdate_Click);
    connect(ckAlarmStatus, &QCheckBox::clicked, this, &frmOption::ckAlarmStatus_Click);
    connect(txtAlarmInterval, &QLineEdit::textChanged, this, &frmOption::txtAlarmInterval_Change);
    connect(UpDown7[0], &QToolButton::clicked, this, [this] { StepInterval(1); });
    connect(UpDown7[1], &QToolButton::clicked, this, [this] { StepInterval(-1); });
    connect(chkDecibel, &QCheckBox::clicked, this, &frmOption::chkDecibel_Click);
    // Command3_Click stores m_metric and m_frequency, not the state of the radio buttons. Code
    // that checks one of these buttons itself must set the field as well, as LoadSettings does,
    // since setChecked does not emit clicked.
    connect(Option1[0], &QRadioButton::clicked, this, [this] { m_metric = true; });
    connect(Option1[1], &QRadioButton::clicked, this, [this] { m_metric = false; });
    connect(Option2, &QRadioButton::clicked, this, [this] { m_frequency = 0; });
    connect(Option3, &QRadioButton::clicked, this, [this] { m_frequency = 1; });
    connect(List1, &QListWidget::currentRowChanged, this, &frmOption::List1_Click);
    connect(cmdHeader, &QPushButton::clicked, this, &frmOption::cmdHeader_Click);
    connect(cmdBody, &QPushButton::clicked, this, &frmOption::cmdBody_Click);
    connect(CmdNames, &QPushButton::clicked, this, &frmOption::CmdNames_Click);
}

// Meant to run once for each dialog: the tabs and the report rows are appended without clearing,
// so a second run would show them twice.
void frmOption::LoadSettings()
{
    // While this is set, ckAlarmStatus_Click adjusts the interval controls without storing the
    // switch.
    m_loading = true;
    const UserSettings &user = UserSettings::Instance();
    auto ini = [](const char *section, const char *key, const char *defaultValue) {
        return ReadIni(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(defaultValue));
    };
    // A text that yields no number counts as 0, which the range checks below turn into the first
    // choice: language 1, trend plot 1.
    auto iniNumber = [&ini](const char *section, const char *key, const char *defaultValue) {
        return IniLeadingNumber(ini(section, key, defaultValue)).value_or(0);
    };

    // 1, 2: language number and quick transfer.
    qint32 language = iniNumber("General", "Language", "1");
    if (language < 1 || language > 6)
        language = 1;
    CheckQuickMode->setChecked(QuickRouteModeSetting());

    // 3: the language names of the message table's first row.
    Combo2->clear();
    // The position in Combo2 plus 1 is the language number, both here and in Command3_Click:
    // language 3 is position 2. The names must therefore go in by number and the box must not be
    // sorted.
    const LanguageRows rows = ReadLanguageRows(FindFileIgnoringCase(ProgramFile(MessageTableFileName())));
    for (const std::optional<QString> &name : rows.Names) {
        if (name)
            Combo2->addItem(name->trimmed());
    }
    // Without a readable name in the message table the box still offers one language, so that
    // there is something to select.
    if (Combo2->count() == 0)
        Combo2->addItem(QStringLiteral("English"));
    // A language number beyond the names found selects nothing: number 5 with three names gives
    // -1.
    Combo2->setCurrentIndex(language - 1 < Combo2->count() ? language - 1 : -1);

    // 4 to 6: pages, dB scale, captions.
    optTrendShow[4]->hide();
    chkDecibel->setChecked(ProgramSettings.dBScale);
    setWindowTitle(OptionMsg("Optional Settings", 88));
    const char *tabs[5] = {"General", "Transfer", "Trend", "Spectrum", "Report"};
    const qint32 tabMessages[5] = {388, 28, 34, 33, 31};
    for (int i = 0; i < 5; ++i)
        TabStrip1->addTab(OptionMsg(tabs[i], tabMessages[i]));
    Command3->setText(OptionMsg("Ok", 114));
    Command4->setText(OptionMsg("Cancel", 115));

    // 7: notepad, spectra in trends, trend plot, live alarm change.
    ChkNotePad->setChecked(NotepadAllNotesSetting());
    Text3->setText(ReadIni(QStringLiteral("Trends"), QStringLiteral("Buffer"), QStringLiteral("24")));
    const qint32 plot = iniNumber("Trends", "Plot", "1");
    // Plot 3 checks button 2, and a number outside 2 to 5 checks button 0. A stored 5 checks the
    // hidden fifth button, so no visible one is marked, and Ok writes 5 back unless another plot
    // is chosen.
    optTrendShow[plot >= 2 && plot <= 5 ? plot - 1 : 0]->setChecked(true);
    // The shared record takes the INI value again each time the dialog is built. The number 1
    // switches it on and every other number leaves it off.
    ProgramSettings.LiveAlarmChange = iniNumber("Trends", "Alarm", "0") == 1;
    chkAlarmChange->setChecked(ProgramSettings.LiveAlarmChange);

    // 8: units and frequency.
    m_metric = user.Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    Option1[m_metric ? 0 : 1]->setChecked(true);
    ChkSmallFont->setChecked(ProgramSettings.SmallFaultFont);
    ChkUnitOnRight->setChecked(ProgramSettings.UnitOnRight);
    // Never stored: Hz, as every window reads the missing setting.
    m_frequency = user.Get(UserKey::FrequencyDisplay) == FrequencyUnit::Cpm ? 1 : 0;
    (m_frequency == 1 ? Option3 : Option2)->setChecked(true);

    // 9: cursor, widths, counts, serial rate.
    if (ProgramSettings.MainCursorType >= 0 && ProgramSettings.MainCursorType <= 2)
        Option4[ProgramSettings.MainCursorType]->setChecked(true);
    SetUpDown(UpDown6, ProgramSettings.MainCursorWidth);
    SetUpDown(UpDown4, ProgramSettings.OverallLineWidth);
    SetUpDown(UpDown5, ProgramSettings.BCLineWidth);
    SetUpDown(UpDown3, ProgramSettings.LineWidth);
    for (const CountRow &c : kCounts)
        SetUpDown(UpDown1[c.index], ProgramSettings.*c.field);
    // A stored rate that is not in kRates gives -1, an empty selection, which Command3_Click takes
    // as a sign to leave the stored rate alone.
    Combo1->setCurrentIndex(Combo1->findText(ini("General", "SettingComPX", "57600"), Qt::MatchExactly));

    // 10: the report page.
    cmdHeader->setText(OptionMsg("Header", 329));
    cmdBody->setText(OptionMsg("Body", 623));
    for (const ReportKind &kind : kReportKinds) {
        QString text = OptionMsg(kind.english, kind.message);
        // The first letter becomes a capital and the rest small, so these captions look like the
        // others in the list.
        if (kind.capitalise)
            text = text.left(1).toUpper() + text.mid(1).toLower();
        List1->addItem(text);
    }
    List1->setCurrentRow(1);
    List1_Click();

    // 11: the switches and the interval, which stores itself normalised.
    ckAlarmStatus->setChecked(user.Get(UserKey::AlarmStatusEnable) == 1);
    chkOptUpdate->setChecked(user.Get(UserKey::UpdateEnable) == 1);
    // setChecked above emits no clicked signal, so the handler is called by hand to enable or
    // disable the interval controls. It must run before m_loading is cleared, or it would store
    // the switch.
    ckAlarmStatus_Click();
    LoadUpdateServer();
    m_loading = false;
    // The setting is in seconds, the box in minutes: 90 is shown as 1.5 with the decimal sign of
    // the locale. Filling the box stores the value again through txtAlarmInterval_Change, so a
    // stored 10 seconds, below its lower limit, becomes 30.
    const double seconds = user.Get(UserKey::AlarmRefreshInterval);
    txtAlarmInterval->setText(QLocale().toString(static_cast<float>(seconds) / 60.0F, 'g', 7));
    txtAlarmInterval_Change();
}

void frmOption::LoadUpdateServer()
{
    const UserSettings &user = UserSettings::Instance();
    QString host = user.Get(UserKey::UpdateHost).trimmed();
    QString port;
    // "name:port" (one colon: an IPv6 address stays whole).
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    // A single colon behind at least one character splits: "name:2121" gives the host "name" and
    // the port "2121". In "fe80::1" the first and the last colon differ, so the whole text stays
    // in the host box.
    if (colon > 0 && host.indexOf(QLatin1Char(':')) == colon) {
        port = host.mid(colon + 1).trimmed();
        host.truncate(colon);
    }
    txtUpdateHost->setText(host.trimmed());
    txtUpdatePort->setText(port);
    txtUpdateUser->setText(user.Get(UserKey::UpdateUser));
    // The password is never shown: the box says whether one is kept.
    txtUpdatePassword->clear();
    txtUpdatePassword->setPlaceholderText(user.Get(UserKey::UpdatePassword).isEmpty()
                                              ? QString()
                                              : GetMessageText(QStringLiteral("kept (type to replace)"), 14795));
    chkUpdateTls->setChecked(user.Get(UserKey::UpdateRequireTls));
}

void frmOption::StoreUpdateServer()
{
    UserSettings &user = UserSettings::Instance();
    // Blanks are never part of a host name, nor a typed "ftp://" or a final
    // "/"; a port the box refuses is dropped.
    QString host = txtUpdateHost->text().simplified().remove(QLatin1Char(' '));
    for (const QString &scheme : {QStringLiteral("ftp://"), QStringLiteral("ftps://")}) {
        if (host.startsWith(scheme, Qt::CaseInsensitive))
            host.remove(0, scheme.size());
    }
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    const QString port = txtUpdatePort->text().trimmed();
    int position = 0;
    QString checked = port;
    // The port is added when there is a host and the number lies between 1 and 65535. An empty
    // host box is thus stored as an empty text, never as a port alone. The validator may change
    // the text it is given, so it gets a copy.
    if (!host.isEmpty() && !port.isEmpty()
        && txtUpdatePort->validator()->validate(checked, position) == QValidator::Acceptable)
        host += QLatin1Char(':') + port;
    user.Set(UserKey::UpdateHost, host);
    user.Set(UserKey::UpdateUser, txtUpdateUser->text().trimmed());
    // The box opens empty even when a password is kept, so empty means unchanged. Storing it
    // regardless would wipe the kept password on every Ok.
    if (!txtUpdatePassword->text().isEmpty())
        user.Set(UserKey::UpdatePassword, txtUpdatePassword->text());
    user.Set(UserKey::UpdateRequireTls, chkUpdateTls->isChecked());
}

// Brings page 1 to the front first, because the host box sits there and the cursor should land in
// a visible field.
void frmOption::ShowUpdateServer()
{
    TabStrip1->setCurrentIndex(0);
    txtUpdateHost->setFocus();
}

// Turns the tab index, counted from 0, into the page number, counted from 1. The index -1 of a tab
// bar without a current tab gives page 0 and is ignored, so m_page does not leave 1 to 5 through
// this method.
void frmOption::TabStrip1_Click(int index)
{
    const int page = index + 1;
    if (page == m_page || page < 1 || page > 5)
        return;
    m_page = page;
}

// Stored at the click, without waiting for Ok.
void frmOption::chkOptUpdate_Click()
{
    UserSettings::Instance().Set(UserKey::UpdateEnable, chkOptUpdate->isChecked() ? 1 : 0);
}

// Serves both the user's click, which stores the switch, and LoadSettings, which needs the
// enabling alone. The interval keeps its text while its controls are disabled.
void frmOption::ckAlarmStatus_Click()
{
    const bool on = ckAlarmStatus->isChecked();
    if (!m_loading)
        UserSettings::Instance().Set(UserKey::AlarmStatusEnable, on ? 1 : 0);
    // The casts give the braced list one common element type; with mixed widget pointers the loop
    // would not compile.
    for (QWidget *w : {static_cast<QWidget *>(txtAlarmInterval), static_cast<QWidget *>(UpDown7[0]),
                       static_cast<QWidget *>(UpDown7[1]), static_cast<QWidget *>(lblMinute),
                       static_cast<QWidget *>(lblRefreshInterval)})
        w->setEnabled(on);
}

// Runs at every change of the text and stores at once: typing "15" stores 60 seconds after the "1"
// and 900 after the "5". Empty or unreadable text stores nothing, so the last good interval stays.
void frmOption::txtAlarmInterval_Change()
{
    const QString text = txtAlarmInterval->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    // The user's locale is tried first, so "1,5" works where the comma is the decimal sign. Text
    // it refuses gets a second try with the decimal point.
    double minutes = QLocale().toDouble(text, &ok);
    if (!ok)
        minutes = QLocale::c().toDouble(text, &ok);
    // The conversion also accepts words such as "inf" and "nan", which are no usable interval.
    if (!ok || !std::isfinite(minutes))
        return;
    // The shortest interval is 30 seconds: 0.2 minutes, 0 and negative numbers all end here. From
    // 0.5 on the minutes count, so 1.5 gives 90. Rounding to seven digits removes the tail left by
    // single precision.
    double seconds = 30;
    if (minutes >= 0.5) {
        // A single-precision number of minutes, as it is shown.
        seconds = QString::number(static_cast<float>(minutes) * 60.0F, 'g', 7).toDouble();
    }
    UserSettings::Instance().Set(UserKey::AlarmRefreshInterval, seconds);
}

// Steps in whole minutes from 1 to 60, after cutting off the fraction: 1.5 goes up to 2, and down
// to 0, which the clamp lifts to 1. Unreadable text counts as 1. The new text reaches the store
// through the textChanged signal, so nothing is saved here.
void frmOption::StepInterval(int step)
{
    bool ok = false;
    double minutes = QLocale().toDouble(txtAlarmInterval->text().trimmed(), &ok);
    if (!ok)
        minutes = 1;
    const int next = std::clamp(static_cast<int>(std::floor(minutes)) + step, 1, 60);
    txtAlarmInterval->setText(QString::number(next));
}

// Changes the record in memory at the click; the per-user setting follows in Command3_Click.
void frmOption::chkDecibel_Click()
{
    ProgramSettings.dBScale = chkDecibel->isChecked();
}

void frmOption::List1_Click()
{
    const int row = List1->currentRow();
    cmdHeader->setEnabled(true);
    // These two rows of kReportKinds have a body text. With no row selected, the row is -1 and the
    // button is disabled.
    cmdBody->setEnabled(row == 0 || row == 1);
}

// Opens the shared text editor for the selected report. For row 1, "Machine report", it gets
// contents kind 7 and text number 3 for the header or 4 for the body.
void frmOption::OpenReportText(bool body)
{
    const int row = List1->currentRow();
    // The current row is -1 when nothing is selected, and the Header button stays enabled even
    // then; without this test the table would be read outside its bounds.
    if (row < 0 || row >= static_cast<int>(std::size(kReportKinds)))
        return;
    const ReportKind &kind = kReportKinds[row];
    if (body && kind.body == 0)
        return;
    // Stays set after the editor closes; done() clears it together with the dialog.
    DescriptionShown = true;
    frmTextEditor &editor = frmTextEditor::Instance();
    // The kind and the text number are handed over before RefaceHeader and before the editor is
    // shown, because the one editor instance serves every report and may still hold the previous
    // choice.
    editor.setTypeContents(kind.kind);
    editor.setNrHeader(body ? kind.body : kind.header);
    editor.RefaceHeader();
    // Modal over this dialog: wait until the editor hides.
    ShowTextEditorModal(editor);
}

void frmOption::cmdHeader_Click()
{
    OpenReportText(false);
}

void frmOption::cmdBody_Click()
{
    OpenReportText(true);
}

void frmOption::CmdNames_Click()
{
    WindowOpener *opener = TheWindowOpener();
    // The names dialog belongs to the program's owner window and not to this one. Without an
    // opener the cast of a null pointer gives null and the dialog has no parent. It lives on the
    // stack, so it is gone when exec() returns.
    frmHierachyNames dialog(qobject_cast<QWidget *>(opener != nullptr ? opener->OwnerWindow() : nullptr));
    dialog.exec();
}

void frmOption::Command4_Click()
{
    reject();
}

// Stores the settings, in most cases first in ProgramSettings for the running program and then in
// the INI file for the next start. Everything must be read from the controls before accept(),
// since the windows are closed after it.
void frmOption::Command3_Click()
{
    // 1: language.
    const int language = Combo2->currentIndex() + 1;
    // The comparison must come before SetMessageLanguage is given the new number; afterwards there
    // would be no old language left to compare with, and the restart hint would not appear.
    if (language != MessageTable().Language)
        ShowUpdateMessage(UpdateMessageIcon::Exclamation, OptionMsg("Restart Orvanta to use the new language", 0)
                                                              + QStringLiteral("!"));
    SetMessageLanguage(static_cast<quint8>(language));
    WriteIniNumber("General", "Language", language);
    // 2, 3: spectra in trends and trend plot. A typed number is kept within
    // the arrows' 10 to 128: the trends read that many rows.
    QString buffer = Text3->text().trimmed();
    // A number that fits 32 bits is clamped: 5 becomes 10 and 200 becomes 128. A larger one such
    // as 5000000000 fails the first conversion but still reads as a double, and its sign decides
    // between 10 and 128.
    bool number = false;
    const double value = buffer.toDouble(&number);
    if (const std::optional<qint32> typed = IniWholeNumber32(buffer))
        buffer = QString::number(std::clamp(*typed, 10, 128));
    else if (number)
        buffer = QString::number(value < 0 ? 10 : 128); // beyond the 32-bit range
    WriteIni(QStringLiteral("Trends"), QStringLiteral("Buffer"), buffer);
    int plot = 1;
    // Button 0 needs no test because 1 is the value when none of the others is checked. The loop
    // includes the hidden fifth button, so a stored 5 survives an Ok.
    for (int i = 1; i <= 4; ++i) {
        if (optTrendShow[i]->isChecked()) {
            plot = i + 1;
            break;
        }
    }
    WriteIniNumber("Trends", "Plot", plot);
    // 4 to 7: flags.
    ProgramSettings.SmallFaultFont = ChkSmallFont->isChecked();
    WriteIni(QStringLiteral("Spectrum"), QStringLiteral("FaultFont"), Flag(ProgramSettings.SmallFaultFont));
    ProgramSettings.UnitOnRight = ChkUnitOnRight->isChecked();
    WriteIni(QStringLiteral("Spectrum"), QStringLiteral("UnitOnRight"), Flag(ProgramSettings.UnitOnRight));
    WriteIni(QStringLiteral("General"), QStringLiteral("Notepad"), Flag(ChkNotePad->isChecked()));
    ProgramSettings.LiveAlarmChange = chkAlarmChange->isChecked();
    WriteIni(QStringLiteral("Trends"), QStringLiteral("Alarm"), Flag(ProgramSettings.LiveAlarmChange));
    // 8 to 10: per-user display settings.
    UserSettings &user = UserSettings::Instance();
    user.Set(UserKey::FrequencyDisplay, m_frequency == 1 ? FrequencyUnit::Cpm : FrequencyUnit::Hz);
    user.Set(UserKey::DisplayUnits, m_metric ? UnitSystem::Metric : UnitSystem::Imperial);
    user.Set(UserKey::EnvelopeDbScale, ProgramSettings.dBScale);
    // 11 to 16: widths, quick transfer, cursor.
    ProgramSettings.OverallLineWidth = UpDown4->value();
    WriteIniNumber("Trends", "OverallLineWidth", ProgramSettings.OverallLineWidth);
    ProgramSettings.BCLineWidth = UpDown5->value();
    WriteIniNumber("Trends", "BCLineWidth", ProgramSettings.BCLineWidth);
    // The INI key has the opposite sense of the variable: a checked box sets QuickRouteTransfer to
    // 1 and writes "0". Code that reads or writes "Quick" directly has to keep to this.
    QuickRouteTransfer = CheckQuickMode->isChecked() ? 1 : 0;
    WriteIni(QStringLiteral("RouteMode"), QStringLiteral("Quick"), QuickRouteTransfer == 1 ? QStringLiteral("0")
                                                                                           : QStringLiteral("1"));
    ProgramSettings.LineWidth = UpDown3->value();
    WriteIniNumber("Spectrum", "LineWidth", ProgramSettings.LineWidth);
    ProgramSettings.MainCursorWidth = UpDown6->value();
    WriteIniNumber("Spectrum", "MainCursorWidth", ProgramSettings.MainCursorWidth);
    // With no shape checked, which happens when the stored type lies outside 0 to 2, the old type
    // stays and is written back unchanged.
    for (int i = 0; i < 3; ++i) {
        if (Option4[i]->isChecked()) {
            ProgramSettings.MainCursorType = i;
            break;
        }
    }
    WriteIniNumber("Spectrum", "MainCursorType", ProgramSettings.MainCursorType);
    // 17: counts.
    for (const CountRow &c : kCounts) {
        ProgramSettings.*c.field = UpDown1[c.index]->value();
        WriteIniNumber(c.section, c.key, ProgramSettings.*c.field);
    }
    // 18: serial rate; without a chosen rate the stored one stays.
    const QString rate = Combo1->currentText().trimmed();
    // The record holds the full serial setting, for example "57600,N,8,1": no parity, eight data
    // bits, one stop bit. The INI gets the bare rate, because LoadSettings looks for exactly that
    // text in Combo1.
    if (Combo1->currentIndex() >= 0 && !rate.isEmpty()) {
        ProgramSettings.SerialSettings = rate + QStringLiteral(",N,8,1");
        WriteIni(QStringLiteral("General"), QStringLiteral("SettingComPX"), rate);
    }
    StoreUpdateServer();
    // 19 to 21: every window closes, this one too; the bar and the alarm band follow.
    accept();
    // accept() has already run done(), so the dialog is hidden and the report editor closed before
    // the other windows go. From here on no field of this dialog is used. Without an opener or an
    // alarm service the matching step is skipped.
    if (WindowOpener *opener = TheWindowOpener()) {
        opener->CloseAllWindows();
        opener->UpdateCommandBarState();
    }
    if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
        alarms->RefreshAlarmStatusBand();
}

// Ok, Cancel and the close button of the title bar all pass through here, since accept(), reject()
// and the close event of QDialog end in done(). Exists() is asked first, so that Instance() is not
// called when there is no editor to close.
void frmOption::done(int result)
{
    // However the dialog closes, the report text editor closes with it.
    if (frmTextEditor::Exists() && frmTextEditor::Instance().IsOpen())
        frmTextEditor::Instance().close();
    DescriptionShown = false;
    QDialog::done(result);
}
