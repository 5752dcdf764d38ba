#pragma once

#include "common/ui/sizeddialog.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The report of the machines not measured since a chosen day: the date (typed
// or picked in the calendar), Search fills the grid with the machines whose
// newest measurement is not later than the day (or that have none), under
// CurrentFilter when one is applied; Preview prints the grid (PrintRaport)
// into the print preview.
class frmReportUnmeasured : public SizedDialog
{
    Q_OBJECT

public:
    explicit frmReportUnmeasured(QWidget *owner = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblStart = nullptr;
    QLineEdit *txtDate = nullptr;
    QPushButton *cmdCalendar1 = nullptr;
    QTableWidget *MSFlexGrid1 = nullptr;
    QPushButton *cmdSearch = nullptr;
    QLabel *lblResult = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The chosen day (a whole day serial).
    double ChosenDate() const { return m_chosenDate; }

    // The date check of txtDate's text.
    void txtDate_Change();
    void cmdCalendar1_Click();
    void cmdSearch_Click();
    void cmdPrint_Click();

    // The calendar round (frmCalendar); tests answer it.
    std::function<QDate(const QDate &start)> ChooseDate;

private:
    void SearchUnmeasuredMachines(double chosenDate);

    double m_chosenDate = 0;
};
