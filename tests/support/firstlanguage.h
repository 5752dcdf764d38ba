#pragma once

#include "common/ui/frmSelectLanguage.h"

#include <QPushButton>
#include <QRadioButton>

// The first-run language window answered as a new user does: its first option
// (English), then Command1 on both pages.
inline void AnswerWithTheFirstLanguage(frmSelectLanguage &window)
{
    window.Option1[0]->click();
    window.Command1->click();
    window.Command1->click();
}
