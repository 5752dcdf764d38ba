/*
 * Shows the inspection codes in a grid backed by m_codes, whose index equals the grid row.
 * loadGrid fills both from the registry, cellChanged writes a single edited text back, and an
 * import replaces the stored texts and loads again. Export and preview read m_codes and not the
 * cells, so they use what was last loaded or stored. m_loading is raised whenever the code itself
 * writes cells, since the grid reports those writes like a user's edit.
 */
#include "routes/ui/frmRouteInspectionCode.h"

#include "common/formats.h"
#include "common/capabilities.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "reports/reportdocument.h"
#include "routes/inspectioncodefile.h"
#include "routes/inspectioncodereport.h"
#include "routes/ui/routewidgets.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

// The file dialogs and the question are set as replaceable functions before loadGrid runs.
// loadGrid comes last because it needs the grid and the export and import buttons, and it reads
// the registry at once.
frmRouteInspectionCode::frmRouteInspectionCode(QWidget *parent, DbConnection *registry)
    : QDialog(parent), m_registry(registry)
{
    setObjectName(QStringLiteral("frmRouteInspectionCode"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setFixedSize(RouteTwipsToPixels(4995), RouteTwipsToPixels(5715));
    // Centred by its frame on its owner.
    CentreOuter(this, parent);
    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setGeometry(RouteTwipsToPixels(60), RouteTwipsToPixels(60), RouteTwipsToPixels(4875), RouteTwipsToPixels(4695));
    DataGrid1->setColumnCount(2);
    DataGrid1->verticalHeader()->setVisible(false);
    auto button = [this](const char *name, int l, int t, int w, int h, const char *icon) {
        return PlacedButton(this, name, l, t, w, h, icon);
    };
    cmdExport = button("cmdExport", 75, 4920, 975, 750, nullptr);
    cmdImport = button("cmdImport", 1140, 4920, 1005, 765, nullptr);
    cmdPrint = button("cmdPrint", 2790, 4920, 1005, 756, "document-print-preview");
    cmdCancel = button("cmdCancel", 3900, 4920, 1005, 756, "application-exit");

    setWindowTitle(RouteText("Route inspection code", 604));
    cmdCancel->setText(RouteText("Exit", 21));
    cmdPrint->setText(RouteText("Preview", 273));
    cmdExport->setText(RouteText("Export list", 9568));
    KeepCaptionsWhole({cmdPrint, cmdExport});
    cmdImport->setText(RouteText("Import list", 9569));
    // Preview works only where a ReportPrinting service exists; cmdPrint_Click checks for it
    // again, as it can be called without the button.
    cmdPrint->setEnabled(HasService<ReportPrinting>());

    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    // cellChanged is also emitted when the program sets an item, which is why the handler begins
    // by testing m_loading.
    connect(DataGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) { cellChanged(row, column); });

    // The name goes in as the proposal and comes back as the chosen path. An empty result means
    // cancelled, and cmdExport_Click relies on that.
    ChooseExportFile = [this](const QString &folder, const QString &proposed) {
        QString name = proposed, title, filter = QStringLiteral("Text File (*.ics)|*.ics");
        qint32 index = 1, flags = 0;
        GCommonDialog dialog;
        if (!dialog.VBGetSaveFileName(name, title, true, filter, index, folder,
                                      QStringLiteral("Save Inspection Code File..."), QStringLiteral("ICS"), this,
                                      flags))
            return QString();
        return name;
    };
    ChooseImportFile = [this](const QString &folder) {
        QString name, title, filter = QStringLiteral("Inspection Code File (*.ics)|*.ics");
        qint32 index = 1, flags = 0;
        bool readOnly = false;
        GCommonDialog dialog;
        if (!dialog.VBGetOpenFileName(name, title, true, false, readOnly, true, filter, index, folder,
                                      QStringLiteral("Open Inspection Code file..."), QStringLiteral("ICS"), this,
                                      flags))
            return QString();
        return name;
    };
    AskYesNo = [this](const QString &text) {
        return QMessageBox::question(this, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    loadGrid();
}

// Without a registry of its own the window uses CurrentDatabase.SettingsDatabase, which must then
// exist.
DbConnection &frmRouteInspectionCode::Registry() const
{
    return m_registry != nullptr ? *m_registry : *CurrentDatabase.SettingsDatabase;
}

// Rebuilds m_codes and the grid together. A failed read gives an empty list, with the grid, Export
// and Import disabled.
void frmRouteInspectionCode::loadGrid()
{
    m_loading = true;
    const auto codes = ReadInspectionCodes(Registry());
    m_codes = codes.ValueOr({});
    // clear() removes the header texts along with the cells, so the labels have to be set again on
    // every load.
    DataGrid1->clear();
    DataGrid1->setHorizontalHeaderLabels({RouteText("Code no.", 605), RouteText("Description", 129)});
    DataGrid1->setRowCount(int(m_codes.size()));
    for (int row = 0; row < m_codes.size(); ++row) {
        auto *number = new QTableWidgetItem(QString::number(m_codes[row].CodeNo));
        // The number identifies the code and is not stored by cellChanged, so its cell is
        // read-only.
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        DataGrid1->setItem(row, 0, number);
        auto *text = new QTableWidgetItem(ShownText(m_codes[row].CodeName));
        DataGrid1->setItem(row, 1, text);
    }
    // The columns take 20 and 65 percent of the width, for example 80 and 260 of 400 pixels,
    // leaving the rest free.
    const int width = DataGrid1->viewport()->width() > 0 ? DataGrid1->width() : RouteTwipsToPixels(4875);
    DataGrid1->setColumnWidth(0, int(width * 0.2));
    DataGrid1->setColumnWidth(1, int(width * 0.65));
    // Export stays off after a failed read because it would otherwise write a file from an empty
    // list.
    DataGrid1->setEnabled(bool(codes));
    cmdExport->setEnabled(bool(codes));
    cmdImport->setEnabled(bool(codes));
    if (DataGrid1->rowCount() > 0)
        DataGrid1->setCurrentCell(0, 1);
    m_loading = false;
}

// Stores one edited text, or puts the last stored one back after a warning. It finds the code by
// row index, so the grid must keep the order of m_codes and must not be sorted.
void frmRouteInspectionCode::cellChanged(int row, int column)
{
    if (m_loading || column != 1 || row < 0 || row >= m_codes.size())
        return;
    QTableWidgetItem *item = DataGrid1->item(row, column);
    const QString text = item ? item->text() : QString();
    // The length is tested first, so a text that is too long never reaches the database. The same
    // test then picks the reason shown, because in that case the registry has no failure to
    // report.
    if (text.size() > InspectionCodeNameLength || !SaveInspectionCodeName(Registry(), m_codes[row].RowKey, text)) {
        const QString reason = text.size() > InspectionCodeNameLength
            ? RouteText("The text is longer than 39 characters.", 14140)
            : DbErrorText(FailureOf(Registry()));
        ShowWarning(this, RouteText("The text of this code was not stored:", 14141) + QStringLiteral("\r\n")
                              + QString::number(m_codes[row].CodeNo) + QStringLiteral("\r\n") + reason);
        // Restoring the text emits cellChanged again; without the flag the old text would be saved
        // as if it were a new edit.
        m_loading = true;
        if (item)
            item->setText(ShownText(m_codes[row].CodeName));
        m_loading = false;
        return;
    }
    // Updated only after the store succeeded, so m_codes still holds the text to restore when it
    // fails. Clearing NameIsNull makes the export take CodeName from now on, even if it is empty.
    m_codes[row].CodeName = text;
    m_codes[row].NameIsNull = false;
}

// From noon on the day counts as the next one, which rounds the current moment to the nearest
// whole day. On 15 March 2023 the proposal is IC45000.ICS at 09:00 and IC45001.ICS at 14:00.
QString frmRouteInspectionCode::SaveAs(const QString &initialFolder)
{
    // "IC" and today's day serial, as whole days since 30 December 1899.
    const qint64 day = QDate(1899, 12, 30).daysTo(QDate::currentDate())
        + (QTime::currentTime().hour() >= 12 ? 1 : 0);
    return ChooseExportFile(initialFolder, QStringLiteral("IC") + QString::number(day) + QStringLiteral(".ICS"));
}

void frmRouteInspectionCode::cmdExport_Click()
{
    const QString path = SaveAs(ProgramFolder());
    if (path.isEmpty())
        return;
    QStringList texts;
    // A null name becomes an empty text instead of being skipped. The file writer gets texts
    // without code numbers, so each text must keep its position.
    for (const InspectionCodeRow &code : m_codes)
        texts << (code.NameIsNull ? QString() : code.CodeName);
    QString reason;
    if (!WriteInspectionCodeFile(path, texts, &reason))
        ShowWarning(this, RouteText("The inspection code file could not be written:", 14142) + QStringLiteral("\r\n") + path
                              + QStringLiteral("\r\n") + reason);
}

// Asks before the file is chosen. The file is read and checked as a whole before the registry is
// touched, so an unreadable or invalid one leaves the stored codes alone.
void frmRouteInspectionCode::cmdImport_Click()
{
    if (!AskYesNo(QStringLiteral("Existing Inspection codes will be delete!\r\nYou are sure?")))
        return;
    const QString path = ChooseImportFile(ProgramFolder());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(this, QStringLiteral("Invalid Inspection Code File!"), ProgramTitle());
        return;
    }
    const InspectionCodeFile codes = ReadInspectionCodeFile(file.readAll());
    if (!codes.Valid) {
        ShowError(this, QStringLiteral("Invalid Inspection Code File!"), ProgramTitle());
        return;
    }
    // A refused replacement is reported, and the grid is loaded again either way, so it shows what
    // the registry really holds.
    if (!ReplaceInspectionCodes(Registry(), codes.Texts))
        ShowWarning(this, RouteText("The inspection codes were not replaced:", 14143) + QStringLiteral("\r\n") + path
                              + QStringLiteral("\r\n") + DbErrorText(FailureOf(Registry())));
    loadGrid();
}

// Fills the service's preview document first and then shows it.
void frmRouteInspectionCode::cmdPrint_Click()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return;
    PrintInspectionCode(printing->PreviewDocument(), m_codes, QDate::currentDate());
    printing->ShowPreview();
}

// Without a window opener the dialog has no owner and is centred on the screen.
void ShowInspectionCodes()
{
    QWidget *owner = nullptr;
    if (WindowOpener *opener = TheWindowOpener())
        owner = qobject_cast<QWidget *>(opener->OwnerWindow());
    frmRouteInspectionCode window(owner);
    window.exec();
}
