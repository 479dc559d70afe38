#pragma once

class QDialog;
class QDialogButtonBox;
class QFrame;
class QString;
class QWidget;

// Pieces the small settings dialogs share.

// Puts a dialog in the middle of the main window (when there is one and it is
// visible), else of the screen. The small dialogs are created without owner,
// so Qt would not centre them on the main window by itself.
void CentreOnMainForm(QWidget* dialog);

// "OK" (accepts) and "Cancel" (rejects) as the dialog's button bar DlgButtons.
QDialogButtonBox* CreateDlgButtons(QDialog* dialog);

// A frame named `name` that holds `content` edge to edge.
QFrame* PanelAround(QWidget* content, const QString& name);
