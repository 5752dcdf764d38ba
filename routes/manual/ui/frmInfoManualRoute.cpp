/*
 * Fills a small fixed-size dialog with a snapshot of the open manual route: the constructor reads
 * the route header and the record counts once, turns them into text and lays them out in eight
 * rows above a button that closes the dialog. Nothing is refreshed afterwards, so a later change
 * of the route shows only in a newly created dialog.
 */
#include "routes/manual/ui/frmInfoManualRoute.h"

#include "common/ui/windowregistry.h"
#include "routes/manual/manualroute.h"

#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Changes a copy of the box's own palette, so the other colour roles stay as the style set them.
// The text is pinned to black because the backgrounds passed in are pale, and a dark desktop theme
// could otherwise put light text on them.
void Paint(QLineEdit *box, const QColor &background)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
}

} // namespace

frmInfoManualRoute::frmInfoManualRoute(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmInfoManualRoute"));
    setWindowTitle(QStringLiteral("Manual Route Info"));
    // Centred on its owner by its frame, title bar included.
    CentreOuter(this, parent);

    const ManualRouteHeader &header = ModManualRoute().RouteHeader;
    const ManualRouteCounts counts = CountManualRoute();
    // Names and values are paired by index, and the loop below picks the wide rows (1 and 3) and
    // the tinted rows (6 and 7) by index too. A new row needs its place in both arrays, and those
    // numbers and the loop's limit must follow.
    const QString names[8] = {QStringLiteral("Route Unique Identifier"),    QStringLiteral("Route Name"),
                              QStringLiteral("Database Unique Identifier"), QStringLiteral("Database Name"),
                              QStringLiteral("Total Records"),              QStringLiteral("Measured points"),
                              QStringLiteral("Wrong records"),              QStringLiteral("Corrupted records")};
    const QString values[8] = {header.RouteID,
                               header.RouteName,
                               header.DatabaseID,
                               header.DataBaseName,
                               QString::number(header.Records),
                               QString::number(counts.Measured),
                               QString::number(counts.Wrong),
                               QString::number(counts.Corrupted)};
    auto *grid = new QGridLayout;
    for (int row = 0; row < 8; ++row) {
        QLineEdit *&name = txtName[size_t(row)];
        QLineEdit *&value = txtValue[size_t(row)];
        name = new QLineEdit(names[row], this);
        value = new QLineEdit(values[row].trimmed(), this);
        for (QLineEdit *box : {name, value}) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
        }
        name->setFixedWidth(190);
        Paint(name, QColor(255, 255, 192));
        const bool wide = row == 1 || row == 3;
        value->setFixedWidth(wide ? 330 : 110);
        value->setAlignment(wide ? Qt::AlignLeft : Qt::AlignCenter);
        // Setting the text leaves the cursor at its end, so a name longer than the box would show
        // its tail instead of its beginning.
        value->setCursorPosition(0);
        if (row == 6)
            Paint(value, QColor(255, 214, 160));
        else if (row == 7)
            Paint(value, QColor(255, 190, 190));
        grid->addWidget(name, row, 0);
        grid->addWidget(value, row, 1, Qt::AlignLeft);
    }
    cmdClose = new QPushButton(this);
    cmdClose->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cmdClose->setIconSize(QSize(24, 24));
    cmdClose->setToolTip(QStringLiteral("Close"));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(cmdClose, 0, Qt::AlignRight);
    outer->setSizeConstraint(QLayout::SetFixedSize);
}
