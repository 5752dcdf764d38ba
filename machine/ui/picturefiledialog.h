#pragma once

#include <QString>

class QWidget;

// The open-file dialog of the machine and template picture commands: the
// picture kinds the program offers, the first entry (all of them) chosen.
extern const QString kPictureFileFilter;

// Shows it over `owner` with `title`; the chosen path, or empty when cancelled.
QString AskPictureFileDialog(QWidget *owner, const QString &title);
