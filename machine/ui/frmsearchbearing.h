#pragma once

#include "database/bearinglibrary.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The bearing search: finds models of the bearing library by a piece of their
// designation ("Start with", "Include", "End with", `*` and `?` wildcards),
// lists them with their manufacturer and factors, and hands the chosen one to
// the bearing library window (GoToTarget: manufacturer, then model).
// It reads the library on a connection of its own while it is open.
class frmSearchBearing : public QDialog
{
    Q_OBJECT
public:
    explicit frmSearchBearing(QWidget *parent = nullptr);
    ~frmSearchBearing() override;

    // A non-empty designation runs the start search at once: models beginning
    // with it, as given (not trimmed). An empty one is only stored.
    void TipRulment(const QString &designation);
    QString TipRulment() const { return m_tipRulment; }

    // Receives the manufacturer and the model of the row chosen by Go to.
    std::function<void(const QString &manufacturer, const QString &model)> GoToTarget;
    // Shows why a search could not read the library; a message
    // box unless replaced (tests).
    std::function<void(const QString &text)> ShowRefusal;

    // The commands, as their buttons run them.
    void Search();
    void Stop();
    void GoTo();
    void Cancel();

    // Rows listed from the last search (0 while the list holds only the no-result row).
    int ResultRows() const { return m_resultRows; }

    QComboBox *Combo1;
    QLineEdit *Text1;
    QTreeWidget *lvListView;
    QPushButton *Command1, *Command2, *Command4, *Command5;

protected:
    void reject() override;

private:
    void fill(const QList<BearingLibraryRecord> &rows);
    void sortByColumn(int column);

    BearingLibrary m_library;
    QString m_tipRulment;
    bool m_stop = false;
    int m_resultRows = 0;
    bool m_ascending = false;
};
