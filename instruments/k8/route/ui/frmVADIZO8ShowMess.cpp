#include "instruments/k8/route/ui/frmVADIZO8ShowMess.h"

#include <QLabel>

frmVADIZO8ShowMess::frmVADIZO8ShowMess(QWidget *parent) : frmVOVIZE9ShowMess(parent)
{
    setObjectName(QStringLiteral("frmVADIZO8ShowMess"));
    // The table's cells: the headings light yellow, the counts white and the
    // errors light red.
    const auto colour = [](QLabel *cell, const char *background) {
        cell->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(background)));
    };
    for (size_t row = 0; row < txtType.size(); ++row) {
        const bool heading = row == 0;
        colour(txtType[row], heading ? "#ffffc0" : "#ffffff");
        colour(txtTotal[row], heading ? "#ffffc0" : "#ffffff");
        colour(txtTransferred[row], heading ? "#ffffc0" : "#ffffff");
        colour(txtError[row], heading ? "#ffffc0" : "#ffc0c0");
    }
}

void ShowVadizO8UnloadInformation(QWidget *owner, const QStringList &problems)
{
    frmVADIZO8ShowMess window(owner);
    window.Load(problems);
    window.exec();
}
