#pragma once

#include <QIcon>
#include <QString>

// The program's pictures for buttons, tool bars and menus. A picture is named
// by its freedesktop icon name and comes from the pictures shipped with the
// program (common/icons, built in as Qt resources), so that no button is blank
// or shows a key name whatever icon theme the desktop has, and each looks the
// same on every desktop. Only a name the program ships no picture for is asked
// of the desktop's theme.

// The freedesktop name of tool picture `number` (the command bar's icon
// numbers, 1 to 63); empty for any other number.
QString ProgramIconName(int number);

// Every tool picture number that has a name, ascending.
QList<int> ProgramIconNumbers();

// The picture `name`: the shipped one, else the theme's, else `fallback`.
QIcon ProgramIcon(const QString &name, const QIcon &fallback = QIcon());
// The shipped picture `name` alone (null when the program ships none).
QIcon ShippedIcon(const QString &name);

// Picture `picture` of a transfer window's status pictures: 1 ready,
// connected or busy; 2 awaiting the instrument or transferring; 3 an error.
QIcon TransferStatusIcon(int picture);

// Picture `picture` of a card or file window's status bar: 3 an open folder
// (a folder is selected), 4 a question mark in a speech bubble (no folder);
// null for any other number.
QIcon FolderStatusIcon(int picture);

// Picture `icon` of a card's route file list: 1 a small spectrum on a green
// screen (a file of the open database), 2 on a red screen (its header check
// failed), 6 on a grey screen (a file of another database), 7 the green
// screen with a red warning triangle (this database's, damaged records), 8
// the grey screen with the triangle (another database's, damaged records);
// null for any other number.
QIcon CardRouteFileIcon(int icon);
