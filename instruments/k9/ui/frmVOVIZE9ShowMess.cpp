/*
 * Shows the outcome of a route unload as a table of counts with a list of problems.
 * ShowRouteUnloadInformation builds the window, lets Load copy the shared RouteUnloadStatistics
 * into the labels and then blocks until it is closed. The statistics must therefore be complete
 * before the call, as the window does not follow later changes. The constructor creates the grid
 * and Load fills it, both by the same row numbers.
 */
#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"

#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "instruments/k9/routeunloadstate.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

frmVOVIZE9ShowMess::frmVOVIZE9ShowMess(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVOVIZE9ShowMess"));
    // There is no title bar and so no system close button; imgClose stands in for it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The selector names the class, so the border is drawn round the window and not round each
    // label in it.
    setStyleSheet(QStringLiteral("frmVOVIZE9ShowMess { background: #fff8dc; border: 1px solid #806000; }"));
    // Centred on its owner, of a fixed size (Load).
    CentreOuter(this, parent);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // Under the window's style sheet a font set on a control gives way to
    // the window's: the fonts of the title and the headings are rules of
    // their own style sheets.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A font sized in pixels reports a point size of -1; 9 points then serve instead, and the
    // title gets 9 * 1.2 = 10.8.
    const qreal points = font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: %1pt;").arg(points * 1.2));
    imgClose = new QToolButton(this);
    imgClose->setText(QStringLiteral("\u2715"));
    imgClose->setAutoRaise(true);
    connect(imgClose, &QToolButton::clicked, this, &QDialog::accept);
    // The title takes the spare width, which keeps the close button at the right edge.
    top->addWidget(Label1, 1);
    top->addWidget(imgClose);
    layout->addLayout(top);

    auto *records = new QGridLayout;
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    txtTotalRecord = new QLabel(this);
    txtMeasuredRecord = new QLabel(this);
    records->addWidget(Label2, 0, 0);
    records->addWidget(txtTotalRecord, 0, 1);
    records->addWidget(Label3, 0, 2);
    records->addWidget(txtMeasuredRecord, 0, 3);
    layout->addLayout(records);

    auto *table = new QGridLayout;
    table->setHorizontalSpacing(24);
    for (int row = 0; row < 8; ++row) {
        int column = 0;
        // Walks over the four label arrays as the table's columns, so one loop creates a whole
        // row: in row 3, column 2 becomes txtTransferred[3]. Names are aligned left, counts right,
        // and row 0 is bold as the header.
        for (auto *cells : {&txtType, &txtTotal, &txtTransferred, &txtError}) {
            auto *cell = new QLabel(this);
            cell->setAlignment(column == 0 ? Qt::AlignLeft : Qt::AlignRight);
            if (row == 0)
                cell->setStyleSheet(QStringLiteral("font-weight: bold;"));
            (*cells)[size_t(row)] = cell;
            table->addWidget(cell, row, column++);
        }
    }
    layout->addLayout(table);
    Label4 = new QLabel(this);
    layout->addWidget(Label4);
    txtProblems = new QPlainTextEdit(this);
    txtProblems->setReadOnly(true);
    txtProblems->setMaximumHeight(90);
    layout->addWidget(txtProblems);
}

void frmVOVIZE9ShowMess::Load(const QStringList &problems)
{
    const RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
    Label1->setText(GetMessageText(QStringLiteral("Route Unload Information"), 9397));
    Label2->setText(GetMessageText(QStringLiteral("Total Records"), 9398) + QLatin1Char(':'));
    Label3->setText(GetMessageText(QStringLiteral("Measured Records"), 9399) + QLatin1Char(':'));
    txtTotalRecord->setText(QString::number(s.TotalRecords));
    txtMeasuredRecord->setText(QString::number(s.MeasuredRecords));
    struct Row
    {
        const char *text;
        qint32 number;
        const RouteUnloadCounts *counts;
    };
    // The order here decides which label row a kind gets, and there must be exactly as many
    // entries as the loop below and the label arrays have rows. The null pointer marks the header
    // row.
    const Row rows[] = {{"Measurement type", 9401, nullptr}, {"Spectrum", 33, &s.Spectrum},
                        {"Time-signal", 9402, &s.TimeSignal}, {"Envelope", 193, &s.Envelope},
                        {"Temperature", 9403, &s.Temperature}, {"Speed", 408, &s.Speed},
                        {"Manual Entry", 10042, &s.ManualEntry}, {"Process", 9404, &s.Process}};
    for (size_t r = 0; r < 8; ++r) {
        txtType[r]->setText(GetMessageText(QLatin1String(rows[r].text), rows[r].number));
        if (rows[r].counts == nullptr) {
            txtTotal[r]->setText(GetMessageText(QStringLiteral("Total"), 483));
            txtTransferred[r]->setText(GetMessageText(QStringLiteral("Transferred"), 9359));
            txtError[r]->setText(GetMessageText(QStringLiteral("Errors"), 9405));
            // Leaves before the counts are read through the pointer, which is null in this row.
            continue;
        }
        txtTotal[r]->setText(QString::number(rows[r].counts->Total));
        txtTransferred[r]->setText(QString::number(rows[r].counts->Transferred));
        txtError[r]->setText(QString::number(rows[r].counts->Errors));
    }
    // A failed unload stored nothing, which is no sign that nothing was left.
    if (s.Failed)
        Label4->setText(GetMessageText(QStringLiteral("The unload failed: nothing of this route was stored"), 10087)
                        + QLatin1Char('!'));
    else
        Label4->setText(GetMessageText(QStringLiteral("This route don't have untransferred measurements"), 9400)
                        + QLatin1Char('!'));
    // Shown after a failure or when nothing was transferred. With three records transferred and no
    // failure the line stays hidden, whatever text was set above.
    Label4->setVisible(s.Failed || s.TransferredTotal() == 0);
    txtProblems->setPlainText(problems.join(QLatin1Char('\n')));
    // Has to precede the sizing below: a hidden list adds nothing to the size hint, so without
    // problems the window can keep its least size of 411 x 246 pixels.
    txtProblems->setVisible(!problems.isEmpty());
    // 6165 x 3690 twips, larger only where the list of what was not stored needs it.
    setFixedSize(sizeHint().expandedTo(QSize(6165 / 15, 3690 / 15)));
}

void ShowRouteUnloadInformation(QWidget *owner, const QStringList &problems)
{
    frmVOVIZE9ShowMess window(owner);
    // Filling comes before exec(), which does not return until the window is closed.
    window.Load(problems);
    window.exec();
}
