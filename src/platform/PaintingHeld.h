#pragma once

#include <QWidget>

// Holds a widget's painting back while it lives; every way out, exceptions
// included, gives back the state it had.
class PaintingHeld
{
public:
    explicit PaintingHeld(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~PaintingHeld() { m_widget->setUpdatesEnabled(m_was); }
    PaintingHeld(const PaintingHeld&) = delete;
    PaintingHeld& operator=(const PaintingHeld&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};
