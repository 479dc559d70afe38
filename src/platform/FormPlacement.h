#pragma once

#include <QString>

class QWidget;

// A window's size and position kept in the settings store, in a section of
// its own (a window's key such as "CodeRepositoryForm").
namespace FormPlacement {

void Save(const QWidget* Window, const QString& Key);
// Leaves the window as it is when nothing was stored under Key.
void Restore(QWidget* Window, const QString& Key);

}
