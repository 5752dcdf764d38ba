#pragma once

#include "instruments/lumex/lumexcard.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// What the two small windows of the card route show: the route's name,
// database id and record counts over a grid of three kinds (spectra, time
// signals, envelope spectra) by three counts. The opener sets the route
// table, ListIndex (the route's position in it) and oPath (the card), then
// calls Load and shows the window modal.
class LumexCardRouteSummary : public QDialog
{
    Q_OBJECT
public:
    void setRouteTable(const QList<LumexCard::CardRouteEntry> *table) { m_table = table; }
    void setListIndex(qint16 index) { m_listIndex = index; }
    void setoPath(const QString &path) { m_path = path; }

    virtual void Load() = 0;

    QLabel *Label1, *lblRouteName, *lblDatabaseName, *lblTitle, *lblError, *Label4;
    QLineEdit *txtTotalRecord, *txtMeasuredRecord;
    // Rows 0 (heads) to 3: spectra, time signals, envelope spectra.
    std::array<QLineEdit *, 4> txtType{}, txtTotal{}, txtOKFiles{}, txtWrongFiles{};

protected:
    LumexCardRouteSummary(QWidget *parent, const char *name, const QString &firstColumnColour);
    // The route at ListIndex, or none.
    const LumexCard::CardRouteEntry *Entry() const;
    // The route lines and the common texts.
    void ShowRoute(const LumexCard::CardRouteEntry &entry);
    void SetCommonTexts(const QString &title, const QString &sub, const QString &head1, const QString &head2,
                        const QString &head3);
    // Every number cell of rows 1 to 3 still blank gets "0".
    void ZeroBlankCells();
    void mousePressEvent(QMouseEvent *event) override;

    QString m_path;

private:
    const QList<LumexCard::CardRouteEntry> *m_table = nullptr;
    qint16 m_listIndex = 0;
    QGridLayout *m_grid = nullptr;
};

// The route's information: for each kind how many measurement files it
// lists, how many of them can be read and how many cannot.
class frmTransferLXCardInfo : public LumexCardRouteSummary
{
    Q_OBJECT
public:
    explicit frmTransferLXCardInfo(QWidget *parent = nullptr);
    void Load() override;
};

// The statistics of the last unload (CardTransferStatistics): for each kind
// how many measurements were stored, found stored, or not stored; below,
// the lines of what was not stored or could not be read.
class frmTransferLXCardReport : public LumexCardRouteSummary
{
    Q_OBJECT
public:
    explicit frmTransferLXCardReport(QWidget *parent = nullptr);
    void Load() override;

    QPlainTextEdit *txtProblems;
};
