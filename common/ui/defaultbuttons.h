#pragma once

// Enter in a dialog presses the dialog's default button, the one its window
// names with setDefault(true), from whichever control has the focus, and
// nothing where the window names none; only a push button that has the focus
// takes Enter itself. Qt would otherwise make every push button of a dialog
// an automatic default: the first one would take Enter in a window that gives
// Enter no action. Installed once for the whole program, before its first window; the
// standard dialogs of Qt (message boxes, file and colour dialogs) keep their
// own rules. Installing it a second time changes nothing.
void LeaveEnterToTheDefaultButton();
