#pragma once

// Enter in a dialog presses the dialog's default button, the one its window
// names with setDefault(true), whichever control has the focus, and nothing
// where the window names none. Qt would otherwise make every push button of a
// dialog an automatic default: the first one would take Enter in a window that
// gives Enter no action, and a button keeps taking Enter while it has the
// focus. Installed once for the whole program, before its first window; the
// standard dialogs of Qt (message boxes, file and colour dialogs) keep their
// own rules. Installing it a second time changes nothing.
void LeaveEnterToTheDefaultButton();
