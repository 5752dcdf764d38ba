#pragma once

#include "alarms/closingprotocol.h"

#include <QString>
#include <QWidget>

#include <functional>

class CommonDialogRunner;
class DbConnection;
class PictureBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Transfer External Parameters": the routes of the database (lvListRoute),
// the structure of the selected route (tvRoute) with the count of its
// included process points (picInfo), and the exchange of their values with
// the outside through manual-measurement route files (".mpr"): "To file"
// writes the selected route's file, "Print" lays out its paper form in the
// print preview, "From file" imports a filled file; a double click on a
// route opens it in the route editor. Closing runs the alarm status protocol
// and keeps the window's place (section "TR_EXTERNAL").
//
// While the route's points are collected for a file or a form the list, the
// tree, the buttons and closing are blocked: the collection lets events through.
class frmExternalParam : public QWidget
{
    Q_OBJECT

public:
    // Works on `db`, the current database when null; the file header names
    // the current database (its register number and display name).
    explicit frmExternalParam(QWidget *parent = nullptr, DbConnection *db = nullptr);
    ~frmExternalParam() override;

    QTreeWidget *lvListRoute = nullptr;
    QTreeWidget *tvRoute = nullptr;
    QLabel *picInfo = nullptr;
    PictureBox *picProg1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *cmdUnLoad = nullptr;
    QPushButton *CmdLoad = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

    // Counts the included process points of the route in tvRoute, shows and keeps the count.
    qint32 UpDateStatistics();
    qint32 ProcessPointCount() const { return m_points; }
    // The save dialog for `path` (in: the proposed name; out: the chosen path).
    bool AskManualRouteFileName(QString &path);
    // "To file" for route `routeId` named `routeName`: asks for the path, then
    // writes the file when the route has included process points (a file at
    // the chosen path is replaced only by a complete new one) and reports.
    void TransferToExternalFile(qint32 routeId, const QString &routeName);
    // Lays out the form of the route in tvRoute in the print preview's document.
    // False (with a message) when no form was made.
    bool PrintValori();
    // Imports the checked file at `path` with the progress bar and shows its
    // summary; false when nothing was stored because of the file.
    bool Manual_Route2Database(const QString &path);

    // ---- handlers
    void lvListRoute_Click();
    void lvListRoute_ColumnClick(int column);
    void lvListRoute_DblClick();
    void CmdLoad_Click();
    void cmdPrint_Click();
    void cmdUnLoad_Click();

    // The file dialogs' runner (tests answer them); null: Qt's dialogs.
    CommonDialogRunner *Dialogs = nullptr;
    // Messages: an error, an information, a Yes/No question (true: Yes), and
    // the route transfer report window with Cancel disabled.
    std::function<void(const QString &text)> ShowError;
    std::function<void(const QString &text)> ShowInformation;
    std::function<bool(const QString &text)> AskYesNo;
    std::function<void(const QString &text)> ShowReport;
    // Opens route `routeId` in the route editor and returns when it has closed.
    std::function<void(qint32 routeId)> EditRoute;
    // Shows the laid-out form (the print preview, modal).
    std::function<void()> ShowPreview;
    AlarmClosingProtocol Closing;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    DbConnection &Db() const { return *m_db; }
    void FillList();
    void SetBusy(bool busy, bool buttons);
    void DrawProgress(float fraction, const QString &text = QStringLiteral("*"));
    void Place();
    qint32 SelectedRouteID() const;
    QString SelectedRouteName() const;

    DbConnection *m_db = nullptr;
    qint32 m_points = 0;
    bool m_busy = false;
    bool m_sortDescending = true;
    QString m_filePath;
};

// Opens the one window, or brings it to the front ("ExternalToFile").
void ShowExternalParam();
