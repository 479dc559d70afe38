#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QTimer>

#include <functional>

class TWaitWindow;

// Runs an action on the wait window as soon as it shows (the user's input,
// say); fails the test when none shows within the bound. Reports when the
// action ran, so a test can tell how quickly the wait ended after it.
class WaitWindowWatcher
{
public:
    explicit WaitWindowWatcher(std::function<void(TWaitWindow*)> action, int boundMs = 10000);

    bool acted() const { return m_sinceAction.isValid(); }
    qint64 sinceActionMs() const { return m_sinceAction.elapsed(); }

private:
    QTimer m_timer;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceAction;
};

// Where a click on the wait window's Cancel button lands, in the window's own
// coordinates (those of its window object).
QPoint CancelButtonCentre(TWaitWindow* wait);
