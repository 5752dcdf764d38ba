#pragma once

#include "database/inspectioncodes.h"

#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>

class DbConnection;
class QPushButton;
class QTableWidget;

// The 64 inspection codes of the connection registry (`Code`): their texts
// edited in the grid (each stored as soon as it is changed), exported to and
// imported from an ".ics" file (the import replaces all 64 texts in one
// transaction, after a question), and printed through the print preview.
// A file of another type or with another record count, or a `Code` table
// that refuses a write, gets a message naming the file or code; nothing of
// it is stored.
class frmRouteInspectionCode : public QDialog
{
    Q_OBJECT
public:
    // `registry` null: CurrentDatabase.SettingsDatabase.
    explicit frmRouteInspectionCode(QWidget *parent = nullptr, DbConnection *registry = nullptr);

    // The save dialog for an export, starting in `initialFolder`; the chosen
    // path, empty after a cancel.
    QString SaveAs(const QString &initialFolder);
    void cmdExport_Click();
    void cmdImport_Click();
    void cmdPrint_Click();
    // The codes as the grid shows them.
    const QVector<InspectionCodeRow> &Codes() const { return m_codes; }

    // Dialogs; tests replace them.
    std::function<QString(const QString &initialFolder, const QString &proposedName)> ChooseExportFile;
    std::function<QString(const QString &initialFolder)> ChooseImportFile;
    std::function<bool(const QString &text)> AskYesNo;

    QTableWidget *DataGrid1;
    QPushButton *cmdExport, *cmdImport, *cmdPrint, *cmdCancel;

private:
    DbConnection &Registry() const;
    void loadGrid();
    void cellChanged(int row, int column);

    DbConnection *m_registry = nullptr;
    QVector<InspectionCodeRow> m_codes;
    bool m_loading = false;
};

void ShowInspectionCodes();
