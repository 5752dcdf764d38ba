/*
 * Builds a report of the latest values of several machines chosen in a tree and opens it in the
 * print preview. The selection panel reports its count, which enables or disables the Header and
 * Preview buttons. Preview runs PrintValori, which hands the printing function a callback; the
 * callback asks SectionOf for one machine at a time, and SectionOf first has RefreshLIST refill
 * m_rows and m_path, the working state it then reads. Failed reads do not stop the report: their
 * messages gather in m_problems and appear in one warning before the preview opens.
 */
#include "reports/ui/frmreporttotal.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/hierarchyeditdata.h"
#include "database/hierarchypicture.h"
#include "database/machinenotes.h"
#include "database/reportqueries.h"
#include "reports/reportassembly.h"
#include "reports/ui/machineselection.h"
#include "reports/ui/reportwindowparts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

frmReportTotal::frmReportTotal(QWidget *owner)
    : ReportDesignWindow(owner, "frmReportTotal", GetMessageText(QStringLiteral("Total values Report design"), 9503))
{
    // Centred on the screen by its frame, title bar included.
    CentreOuter(this, nullptr);
    // The unit system is read once here, so a change of the setting while this window is open does
    // not reach its report.
    m_metric = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    Selection = new MachineSelectionPanel(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(Selection->SideBySide(299));

    cmdHeader = MakeReportButton(this, ReportButton::Header, "cmdHeader");
    // Only the Print and Cancel buttons of this window have pictures.
    cmdHeader->setIcon(QIcon());
    cmdPrint = MakeReportButton(this, ReportButton::Preview, "cmdPrint");
    cmdCancel = MakeReportButton(this, ReportButton::Exit, "cmdCancel");
    Check1 = new QCheckBox(QStringLiteral("Include user notes"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    Check2 = new QCheckBox(QStringLiteral("Include machine picture"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    auto *checks = new QVBoxLayout;
    checks->addWidget(Check2);
    checks->addWidget(Check1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdHeader);
    buttons->addStretch(1);
    buttons->addLayout(checks);
    buttons->addStretch(1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdHeader, &QPushButton::clicked, this, &frmReportTotal::cmdHeader_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportTotal::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject); // Escape too
    connect(Selection, &MachineSelectionPanel::CountChanged, this, &frmReportTotal::UpdateButtons);
    // The buttons are set for an empty choice before the tree is filled. CountChanged is already
    // connected by then, so a count sent during FillTree is not missed.
    UpdateButtons(0);
    Selection->FillTree();
}

void frmReportTotal::UpdateButtons(int count)
{
    cmdHeader->setEnabled(count > 0);
    cmdPrint->setEnabled(count > 0);
}

void frmReportTotal::RefreshLIST(qint32 machineId)
{
    // Both are emptied before the first return, so a failed read leaves an empty list. Otherwise
    // SectionOf would print the previous machine's values under this machine.
    m_rows.clear();
    m_path = MeasurementListPath();
    if (!CurrentDatabase.Connection)
        return;
    DbConnection &db = *CurrentDatabase.Connection;
    const std::optional<QStringList> keys = ReadMeasurementListKeys(db, machineId, CurrentFilter.RRID);
    if (!keys) {
        m_problems << QStringLiteral("The measurement points of machine %1 could not be read").arg(machineId);
        return;
    }
    MeasurementListOptions options;
    options.Variant = MeasurementListVariant::SeveralMachines;
    options.Metric = m_metric;
    // m_path goes along to receive the plant and machine names that SectionOf reads afterwards.
    // The callback lets pending events run, so the window can repaint during a long build, and
    // slots may run before this call returns.
    m_rows = BuildLatestValueRows(db, *keys, options, machineId, m_path,
                                  [] { QCoreApplication::processEvents(); });
}

std::optional<double> frmReportTotal::GetMeasDate(qint32 directionId)
{
    if (!CurrentDatabase.Connection)
        return std::nullopt;
    const DbResult<double> date = ReadNewestSpectrumDate(*CurrentDatabase.Connection, directionId);
    // A failed read gives no date. SectionOf treats that like a date of 0 and leaves the notes
    // out.
    return date ? std::optional<double>(*date) : std::nullopt;
}

std::optional<QString> frmReportTotal::GetMachineDesc(qint32 machineId)
{
    if (!CurrentDatabase.Connection)
        return std::nullopt;
    const DbResult<MachineNote> note = ReadMachineNote(*CurrentDatabase.Connection, machineId);
    // StoredNote is itself optional, so an empty result means either a failed read or a null note;
    // the caller cannot tell which.
    return note ? note->StoredNote : std::nullopt;
}

TotalReportSection frmReportTotal::SectionOf(qint32 machineId)
{
    RefreshLIST(machineId);
    TotalReportSection s;
    s.PlantName = m_path.PlantName;
    s.MachineName = m_path.MachineName;
    DbConnection *db = CurrentDatabase.Connection.get();
    if (db != nullptr && (s.MachineName.isEmpty() || s.PlantName.isEmpty())) {
        // A machine without rows is headed with its own names.
        const DbResult<MachineNote> names = ReadMachineNote(*db, machineId);
        if (names) {
            // Both names are replaced together, even when just one of them was empty, so that the
            // pair comes from one record.
            s.PlantName = names->PlantName;
            s.MachineName = names->MachineName;
        }
    }
    s.Description = GetMachineDesc(machineId);
    if (!s.Description)
        m_problems << QStringLiteral("The description of %1 could not be read").arg(s.MachineName);
    for (const MeasurementListRow &row : std::as_const(m_rows)) {
        TotalValueReportRow r;
        r.Text = row.Text;
        // The first seven cells are printed and the cell at index 9 gives the colour. Both calls
        // accept shorter rows: a row of eight cells yields seven cells and a default colour.
        r.Cells = row.Cells.mid(0, 7);
        r.Colour = row.Cells.value(9);
        s.Rows << r;
    }
    if (db == nullptr)
        return s;
    if (Check2->isChecked()) {
        qint32 size = 0;
        s.Picture = ReadMachinePicture(*db, machineId, size);
    }
    if (Check1->isChecked()) {
        // The notes day: the newest spectrum of the first overall, bearing or
        // envelope row's direction (a manual row's key is a point).
        for (const MeasurementListRow &row : std::as_const(m_rows)) {
            if (row.Kind == ValueRowKind::Manual)
                continue;
            const std::optional<double> date = GetMeasDate(row.KeyID());
            if (date && *date > 0) {
                double day = *date;
                const DbResult<QByteArray> notes = ReadMachineNotes(*db, machineId, day);
                if (notes)
                    s.NotesRtf = *notes;
                else
                    m_problems << QStringLiteral("The notes of %1 could not be read").arg(s.MachineName);
            }
            // The break stands outside the date test, so one row at most is asked. With the rows
            // manual, other, other, the second decides, and the third is not tried even if the
            // second has no date.
            break;
        }
    }
    return s;
}

void frmReportTotal::PrintValori()
{
    QCoreApplication::processEvents();
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr || !CurrentDatabase.Connection)
        return;
    // Cleared here and not in SectionOf, because the problems of all machines must add up over one
    // report.
    m_problems.clear();
    const QByteArray headerText = ReportTextOrProblem(ReportTextNo::JobHeader, m_problems);
    QTextDocument header;
    m_problems << AssembleReportHeader(*CurrentDatabase.Connection, header, headerText, 0).Problems;
    // A copy of the choice is taken, so the indexes given to the callback keep their meaning if
    // the selection changes while events are processed.
    const QList<qint32> machines = Selection->MachineIDs();
    TotalReportOptions options;
    options.IncludeNotes = Check1->isChecked();
    options.IncludePicture = Check2->isChecked();
    PrintSeveralTotalValues(printing->PreviewDocument(), header, int(machines.size()),
                            [&](int i) { return SectionOf(machines[i]); }, options);
}

void frmReportTotal::cmdHeader_Click()
{
    DesignReportText(ReportTextNo::JobHeader, Selection->SelectedTreeNumber());
    Selection->tvTreeView->setFocus();
}

void frmReportTotal::cmdPrint_Click()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr || Selection->Count() == 0)
        return;
    // Override cursors form a stack, so each set needs its restore. The early returns of
    // PrintValori come back here too, and the restore stands before the warning so that the
    // message has a normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintValori();
    QApplication::restoreOverrideCursor();
    if (!m_problems.isEmpty())
        ShowWarning(this, GetMessageText(QStringLiteral("Parts of the report are missing:\n"), 14391) + m_problems.join(QLatin1Char('\n')));
    printing->ShowPreview();
}


