#include "instruments/k8/route/ui/frmVADIZO8ShowMess.h"

#include <QLabel>

frmVADIZO8ShowMess::frmVADIZO8ShowMess(QWidget *parent) : frmVOVIZE9ShowMess(parent)
{
    setObjectName(QStringLiteral("frmVADIZO8ShowMess"));
    // The title bold, centred and navy; the note under the table bold.
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; color: #000080;"));
    Label4->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The table's cells: the headings bold on light yellow, the counts on
    // white and the errors on light red.
    const auto colour = [](QLabel *cell, const char *background, bool heading) {
        cell->setStyleSheet(QStringLiteral("background: %1;%2")
                                .arg(QLatin1String(background), heading ? QStringLiteral(" font-weight: bold;") : QString()));
    };
    for (size_t row = 0; row < txtType.size(); ++row) {
        const bool heading = row == 0;
        colour(txtType[row], heading ? "#ffffc0" : "#ffffff", heading);
        colour(txtTotal[row], heading ? "#ffffc0" : "#ffffff", heading);
        colour(txtTransferred[row], heading ? "#ffffc0" : "#ffffff", heading);
        colour(txtError[row], heading ? "#ffffc0" : "#ffc0c0", heading);
    }
}

void ShowVadizO8UnloadInformation(QWidget *owner, const QStringList &problems)
{
    frmVADIZO8ShowMess window(owner);
    window.Load(problems);
    window.exec();
}
