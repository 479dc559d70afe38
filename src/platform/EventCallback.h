#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Calls a function whenever the watched object receives an event of one
// type (a page shown, the mouse moving over a field); the event goes on to
// the object as usual. Owned by the watched object.
class EventCallback : public QObject
{
public:
    EventCallback(QObject* watched, QEvent::Type type, std::function<void()> callback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEvent::Type m_type;
    std::function<void()> m_callback;
};
