#pragma once

class QWidget;

// Puts a dialog in the middle of the main window (when there is one and it is
// visible), else of the screen. The small dialogs are created without owner,
// so Qt would not centre them on the main window by itself.
void CentreOnMainForm(QWidget* dialog);
