/*
 * Polls the application's top-level windows every 20 ms until a wait window is on screen, then
 * runs the action on it once. The polling needs a running event loop.
 */
#include "support/WaitWindowWatcher.h"

#include "platform/BackgroundWait.h"

#include <QApplication>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

WaitWindowWatcher::WaitWindowWatcher(std::function<void(TWaitWindow*)> action, int boundMs)
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this, action = std::move(action), boundMs] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* wait = qobject_cast<TWaitWindow*>(window);
            if (!wait || !wait->isVisible() || !wait->windowHandle() || !wait->windowHandle()->isExposed())
                continue;
            // Stopped before the action, which may run an event loop of its own and would
            // otherwise be started again from there.
            m_timer.stop();
            m_sinceAction.start();
            action(wait);
            return;
        }
        if (m_started.elapsed() > boundMs) {
            m_timer.stop();
            ADD_FAILURE() << "no wait window showed";
        }
    });
    m_started.start();
    m_timer.start();
}

QPoint CancelButtonCentre(TWaitWindow* wait)
{
    QPushButton* cancel = wait->cancelButton();
    return cancel->mapTo(wait, cancel->rect().center());
}
