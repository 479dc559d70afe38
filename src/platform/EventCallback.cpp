/*
 * Runs the stored callback before the watched object handles a matching event, then lets the event
 * go on to it.
 */
#include "platform/EventCallback.h"

EventCallback::EventCallback(QObject* watched, QEvent::Type type, std::function<void()> callback)
    : QObject(watched), m_type(type), m_callback(std::move(callback))
{
    watched->installEventFilter(this);
}

bool EventCallback::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == m_type && m_callback)
        m_callback();
    return QObject::eventFilter(watched, event);
}
