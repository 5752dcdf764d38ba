/*
 * Builds the alarm constants window and fills it for one machine. The constructor creates the
 * value labels under fixed object names, and the fill methods find them again by those names, so a
 * name has to agree in both places. Form_Load, called once the machine is set, loads picture and
 * note and has FillDirectionCombo read one record per direction; FillAlarm then turns the chosen
 * record into level texts. Combo entries and m_results share one order, so a combo index leads
 * straight to its record. The coefficients depend on neither machine nor direction.
 */
#include "alarms/diagnosis/ui/frmDiagDetails.h"

#include "alarms/diagnosis/alarmconstants.h"
#include "common/alarmlevels.h"
#include "common/formats.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "database/currentdatabase.h"
#include "database/diagnosisdata.h"
#include "database/hierarchyeditdata.h"
#include "database/hierarchypicture.h"
#include "database/measurementlatest.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The 14 rows of the coefficient grid: caption, the defect kind whose
// coefficient applies, the coefficient label; rows 1..7 left, 8..14 right.
struct GridRow
{
    QString caption;
    // Passed to BandCoefficientOf. Rows may share a kind and then show the same coefficient and
    // the same band levels, as the four bearing rows with kind 11 do.
    qint16 kind;
    // Object name of the label that shows the coefficient; FillConstants looks the label up by it.
    const char *label;
};

// The order counts: the row at index i owns the labels lblW and lblD numbered i + 1. The kind does
// not follow from the position, since the fourth row has kind 5 and the eighth kind 4. A change in
// the number of rows also touches the split after seven in the constructor and the loop to 14 in
// Form_Load.
std::vector<GridRow> GridRows()
{
    const QString shaft = GetMessageText(QStringLiteral("ShaftSpeed"), 9119);
    const QString line = GetMessageText(QStringLiteral("Line Freq"), 10058);
    return {{shaft, 1, "lblShaftSpeed1"},
            {QStringLiteral("X2 ") + shaft, 2, "lblShaftSpeed2"},
            {QStringLiteral("X3 ") + shaft, 3, "lblShaftSpeed3"},
            {line, 5, "lblLF1"},
            {QStringLiteral("X2 ") + line, 6, "lblLF2"},
            {QStringLiteral("Rotor bar pass"), 7, "lblRBP"},
            {QStringLiteral("Pole pass"), 8, "lblPP"},
            {GetMessageText(QStringLiteral("Low Freq"), 10057), 4, "lblLowFreq"},
            {GetMessageText(QStringLiteral("Belt defect"), 10059), 9, "lblBelt"},
            {GetMessageText(QStringLiteral("Gear mesh"), 9123), 10, "lblGM"},
            {QStringLiteral("BPFI"), 11, "lblBPFI"},
            {QStringLiteral("BPFO"), 11, "lblBPFO"},
            {QStringLiteral("FTF"), 11, "lblFTF"},
            {QStringLiteral("BSF"), 11, "lblBSF"}};
}

// Two decimals, in line with the 0.00 that stands in the total level labels before a direction is
// shown.
QString Level(float value)
{
    return FormatNumber(value, 2);
}

} // namespace

bool FillDirectionCombo(DbConnection &db, QComboBox *combo, qint32 machineId, DiagnosisResults &records)
{
    const auto list = ListMachineDirections(db, machineId, CurrentFilter.RRID);
    if (!list || list->isEmpty())
        return false;
    // Everything is read into this local list first, so a failure halfway through leaves the
    // caller's records and combo untouched.
    DiagnosisResults filled(size_t(list->size()));
    QStringList items;
    for (qsizetype i = 0; i < list->size(); ++i) {
        const DirectionListEntry &e = list->at(i);
        DiagnosisResultRecord &r = filled[size_t(i)];
        items << e.PointName + QLatin1Char('/') + e.DirectionName;
        r.DirectionID = e.DirectionID;
        r.MachineID = machineId;
        r.MachineName = e.MachineName;
        r.PointName = e.PointName;
        r.DirectionName = e.DirectionName;
        LatestValues latest;
        const auto read = ReadTrendValues(db, e.DirectionID, true, latest);
        // One direction that cannot be read gives up the whole list, so the combo never shows a
        // partial one.
        if (!read)
            return false;
        r.UnitName = latest.UnitText;
        r.DetectionName = latest.DetectionText;
        // Codes from 50 up are folded onto the base codes: 52 becomes 2, while 1 stays 1.
        r.DetectionCode = latest.AlarmAverage >= 50 ? quint8(latest.AlarmAverage - 50) : latest.AlarmAverage;
        r.OverallW = latest.Levels.OverallW;
        r.OverallD = latest.Levels.OverallD;
        r.OverallWg = latest.Levels.OverallWg;
        r.OverallDg = latest.Levels.OverallDg;
        r.EnvelopeW = latest.EnvelopeWarning();
        r.EnvelopeD = latest.EnvelopeDanger();
    }
    // The records must be in place before the combo changes: adding items to an empty combo
    // selects the first one and signals it, and this window's handler then reads record 1 from the
    // same list.
    records = std::move(filled);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return true;
}

frmDiagDetails::frmDiagDetails(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDiagDetails"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    setWindowTitle(GetMessageText(QStringLiteral("Alarm Constants definition"), 9124));

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setFixedSize(240, 160);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setFrameShape(QFrame::Box);
    // A child of the image label with the same size, so it covers the picture area whenever it is
    // visible.
    m_noPicture = new QLabel(QStringLiteral("No picture...."), m_image);
    m_noPicture->setObjectName(QStringLiteral("lblPicture"));
    m_noPicture->setGeometry(0, 0, 240, 160);
    m_noPicture->setAlignment(Qt::AlignCenter);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("Text1"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_exit = new QPushButton(GetMessageText(QStringLiteral("Exit"), 9112), this);
    m_exit->setObjectName(QStringLiteral("cmdCancel"));

    auto *left = new QVBoxLayout;
    left->addWidget(m_image);
    left->addWidget(new QLabel(GetMessageText(QStringLiteral("Machine description"), 9115), this));
    left->addWidget(m_note, 1);

    auto *levels = new QGroupBox(GetMessageText(QStringLiteral("Total level alarm"), 9113), this);
    auto *lg = new QGridLayout(levels);
    lg->addWidget(new QLabel(QStringLiteral("Point and direction"), levels), 0, 0);
    lg->addWidget(m_combo, 0, 1, 1, 2);
    lg->addWidget(AddLabel(QStringLiteral("lblUnit")), 0, 3);
    const struct
    {
        QString caption;
        const char *warning, *danger;
        QString unit;
    } levelRows[] = {
        {GetMessageText(QStringLiteral("Vibration Total level"), 9116), "lblTotalLevelW", "lblTotalLevel", QString()},
        {GetMessageText(QStringLiteral("BC Total level"), 9117), "lblBCW", "lblBC", QStringLiteral("gBC")},
        {GetMessageText(QStringLiteral("Envelope"), 9118), "lblENVW", "lblENV", QStringLiteral("gEN")},
    };
    int row = 1;
    for (const auto &l : levelRows) {
        lg->addWidget(new QLabel(l.caption, levels), row, 0);
        lg->addWidget(AddLabel(QLatin1String(l.warning), QStringLiteral("0.00")), row, 1);
        lg->addWidget(AddLabel(QLatin1String(l.danger), QStringLiteral("0.00")), row, 2);
        lg->addWidget(new QLabel(l.unit, levels), row, 3);
        ++row;
    }

    auto *grid = new QGroupBox(GetMessageText(QStringLiteral("Alarm Defect frequency coefficients"), 9114), this);
    auto *gg = new QGridLayout(grid);
    const auto rows = GridRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Seven rows to each half: index 8 lands in row 1 of the right half, which starts at
        // column 5. Column 4 stays empty as the gap between the halves.
        const int r = int(i % 7);
        const int c = i < 7 ? 0 : 5;
        gg->addWidget(new QLabel(rows[i].caption, grid), r, c);
        gg->addWidget(AddLabel(QLatin1String(rows[i].label)), r, c + 1);
        gg->addWidget(AddLabel(QStringLiteral("lblW%1").arg(i + 1)), r, c + 2);
        gg->addWidget(AddLabel(QStringLiteral("lblD%1").arg(i + 1)), r, c + 3);
    }
    gg->setColumnMinimumWidth(4, 16);

    auto *right = new QVBoxLayout;
    right->addWidget(levels);
    right->addWidget(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
    // Clearing the combo signals index -1, which is ignored here. Other indexes are 0-based,
    // whereas FillAlarm counts from 1.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            FillAlarm(index + 1);
    });
}

// The label starts as a child of the window and moves to the group box when a layout there takes
// it. The name is what Label() searches for, so it must be unique within the window.
QLabel *frmDiagDetails::AddLabel(const QString &name, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setMinimumWidth(40);
    // Numbers are right-aligned; the unit text keeps the default alignment.
    if (name != QLatin1String("lblUnit"))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The search covers nested children, so labels inside the group boxes are found too. An unknown
// name gives null, and the callers use the result unchecked.
QLabel *frmDiagDetails::Label(const QString &name) const
{
    return findChild<QLabel *>(name);
}

// Takes one of two courses: with an open database and at least one measured direction the levels
// are shown, otherwise the level fields are reset so that nothing remains from an earlier machine.
void frmDiagDetails::Form_Load()
{
    DbConnection &db = *CurrentDatabase.Connection;
    const bool open = db.IsOpen();
    m_pictureSize = 0;
    if (open) {
        const QImage picture = ReadMachinePicture(db, m_machineId, m_pictureSize);
        if (!picture.isNull())
            m_image->setPixmap(QPixmap::fromImage(picture.scaled(m_image->size(), Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation)));
        // A failed read falls back to a default note instead of stopping the load.
        m_note->setPlainText(ReadMachineNote(db, m_machineId).ValueOr(MachineNote()).Note);
    }
    // Decided by the size reported for the picture, which stays 0 when the database is closed.
    m_noPicture->setVisible(m_pictureSize <= 0);

    const QString caption = GetMessageText(QStringLiteral("Alarm Constants definition"), 9124);
    if (open && FillDirectionCombo(db, m_combo, m_machineId, m_results)) {
        m_combo->setEnabled(true);
        setWindowTitle(caption + QStringLiteral(" - ") + m_results.front().MachineName);
        // Fills the levels explicitly, so the display does not depend on the combo having
        // signalled a change. A repeated fill gives the same texts.
        FillAlarm(m_combo->currentIndex() + 1);
    } else {
        // Emptied together with the combo, so that no index can lead to a record of another
        // machine.
        m_results.clear();
        m_combo->clear();
        m_combo->setEnabled(false);
        setWindowTitle(caption);
        Label(QStringLiteral("lblUnit"))->clear();
        for (const char *name : {"lblTotalLevelW", "lblTotalLevel", "lblBCW", "lblBC", "lblENVW", "lblENV"})
            Label(QLatin1String(name))->setText(QStringLiteral("0.00"));
        for (int i = 1; i <= 14; ++i) {
            Label(QStringLiteral("lblW%1").arg(i))->clear();
            Label(QStringLiteral("lblD%1").arg(i))->clear();
        }
    }
    // Runs in both cases, because the coefficients need no direction.
    FillConstants();
}

void frmDiagDetails::FillAlarm(int item)
{
    // An item outside 1 to the number of records leaves the display as it is.
    if (item < 1 || size_t(item) > m_results.size())
        return;
    DiagnosisResultRecord &r = m_results[size_t(item - 1)];
    Label(QStringLiteral("lblUnit"))->setText(r.UnitName + QLatin1Char(' ') + r.DetectionName);
    const std::pair<float DiagnosisResultRecord::*, const char *> levels[] = {
        {&DiagnosisResultRecord::OverallW, "lblTotalLevelW"}, {&DiagnosisResultRecord::OverallD, "lblTotalLevel"},
        {&DiagnosisResultRecord::OverallWg, "lblBCW"},        {&DiagnosisResultRecord::OverallDg, "lblBC"},
        {&DiagnosisResultRecord::EnvelopeW, "lblENVW"},       {&DiagnosisResultRecord::EnvelopeD, "lblENV"}};
    // An unset level is turned into 0 in the stored record itself, so Results() returns 0 for it
    // afterwards. This has to come before the band levels below, which would otherwise multiply
    // 9999 by the coefficient.
    for (const auto &[field, name] : levels) {
        if (r.*field == AlarmLevelNotSet)
            r.*field = 0;
        Label(QLatin1String(name))->setText(Level(r.*field));
    }
    const auto rows = GridRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const float coefficient = BandCoefficientOf(rows[i].kind);
        // Band level = coefficient x overall level: a coefficient of 0.5 with an overall warning
        // of 4.5 shows 2.25. An unset overall level gives 0.00 in the whole column.
        Label(QStringLiteral("lblW%1").arg(i + 1))->setText(Level(coefficient * r.OverallW));
        Label(QStringLiteral("lblD%1").arg(i + 1))->setText(Level(coefficient * r.OverallD));
    }
}

void frmDiagDetails::FillConstants()
{
    for (const GridRow &row : GridRows())
        Label(QLatin1String(row.label))->setText(Level(BandCoefficientOf(row.kind)));
}
