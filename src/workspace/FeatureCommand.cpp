/*
 * Looks for the command by object name below the window and makes one when there is none; a found
 * command comes back unchanged, so caption, checkable and menu then have no effect.
 */
#include "workspace/FeatureCommand.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

QAction* FindOrMakeFeatureCommand(QWidget* window, QMenu* menu, const QString& name, const QString& caption,
                                  bool checkable)
{
    if (auto* command = window->findChild<QAction*>(name))
        return command;
    auto* command = new QAction(caption, window);
    command->setObjectName(name);
    QString hint = caption;
    command->setToolTip(hint.remove(QLatin1Char('&')));
    command->setCheckable(checkable);
    if (menu)
        menu->addAction(command);
    return command;
}
