/*
 * Sizes a dialog just before its first showing, unless already sized.
 */
#include "common/ui/sizeddialog.h"

void SizedDialog::setVisible(bool visible)
{
    if (visible && !testAttribute(Qt::WA_WState_Created) && !testAttribute(Qt::WA_Resized))
        adjustSize();
    QDialog::setVisible(visible);
}
