#pragma once

#include <QString>

class QAction;
class QMenu;
class QWidget;

// A menu command a feature handles, found by its object name when the
// window's command set already made it, else made here (hint = caption
// without '&') and added to `menu` when one is given.
QAction* FindOrMakeFeatureCommand(QWidget* window, QMenu* menu, const QString& name, const QString& caption,
                                  bool checkable);
