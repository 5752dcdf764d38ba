#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class QLabel;
class QPlainTextEdit;
class QToolButton;

// The route unload information window: what the last route unload
// (RouteUnloadStatistics) held, stored and failed per kind of measurement,
// and the records whose store the database refused or failed.
class frmVOVIZE9ShowMess : public QDialog
{
    Q_OBJECT
public:
    explicit frmVOVIZE9ShowMess(QWidget *parent = nullptr);

    // Fills every field from RouteUnloadStatistics and `problems` (one line a
    // record that was not stored; the list is hidden when empty).
    void Load(const QStringList &problems = {});

    // Rows 0 (header) to 7: Spectrum, Time-signal, Envelope, Temperature,
    // Speed, Manual Entry, Process.
    std::array<QLabel *, 8> txtType{}, txtTotal{}, txtTransferred{}, txtError{};
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *txtTotalRecord = nullptr, *txtMeasuredRecord = nullptr;
    QPlainTextEdit *txtProblems = nullptr;
    QToolButton *imgClose = nullptr;
};

// Shows the window modally over `owner`.
void ShowRouteUnloadInformation(QWidget *owner, const QStringList &problems);
