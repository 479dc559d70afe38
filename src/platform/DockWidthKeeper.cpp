/*
 * Watches the main window and the kept panel through one event filter, and after a window resize
 * gives the kept panel its width back while the other panel takes the difference. A left press on
 * the separator marks a drag, resizes of the kept panel during it update the remembered width, and
 * a release ends it. Nothing is moved unless the two panels are docked on opposite sides.
 */
#include "platform/DockWidthKeeper.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>

#include <algorithm>

DockWidthKeeper::DockWidthKeeper(QMainWindow* window, QDockWidget* kept, QDockWidget* beside)
    : QObject(window), m_window(window), m_kept(kept), m_beside(beside)
{
    window->installEventFilter(this);
    kept->installEventFilter(this);
}

int DockWidthKeeper::width() const
{
    return m_width > 0 ? m_width : m_kept->sizeHint().width();
}

void DockWidthKeeper::setWidth(int width)
{
    // Zero or less is ignored, because width() reads 0 as "not learnt yet".
    if (width > 0)
        m_width = width;
}

bool DockWidthKeeper::sideBySide() const
{
    // A hidden or floating panel counts as having no area, so it can match neither side below.
    const auto side = [this](QDockWidget* dock) {
        return !dock->isHidden() && !dock->isFloating() ? m_window->dockWidgetArea(dock) : Qt::NoDockWidgetArea;
    };
    const Qt::DockWidgetArea kept = side(m_kept);
    const Qt::DockWidgetArea beside = side(m_beside);
    return (kept == Qt::LeftDockWidgetArea && beside == Qt::RightDockWidgetArea)
           || (kept == Qt::RightDockWidgetArea && beside == Qt::LeftDockWidgetArea);
}

bool DockWidthKeeper::onSeparator(const QPoint& point) const
{
    const QRect kept = m_kept->geometry();
    const QRect beside = m_beside->geometry();
    // Ordered by left edge, so the test works whichever side the kept panel is on.
    const QRect& left = kept.left() < beside.left() ? kept : beside;
    const QRect& right = kept.left() < beside.left() ? beside : kept;
    return point.x() > left.right() && point.x() < right.left() && point.y() >= kept.top() && point.y() <= kept.bottom();
}

bool DockWidthKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
            // The window's layout has placed the panels for the new size when
            // this runs (it sees the event first): the two panels share out
            // again what they have together.
            m_windowWidth = m_window->width();
            if (sideBySide())
                apply();
            break;
        // The window itself takes the presses on the separators between its panels.
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            m_dragging = press->button() == Qt::LeftButton && sideBySide() && onSeparator(press->position().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    } else if (watched == m_kept && event->type() == QEvent::Resize && m_dragging
               && m_window->width() == m_windowWidth) {
        // With the window's width unchanged since its last resize, the change comes from the drag
        // and not from the layout.
        m_width = m_kept->width();
    }
    return false;
}

void DockWidthKeeper::apply()
{
    const int together = m_kept->width() + m_beside->width();
    // The upper bound is raised to the kept panel's own minimum, since std::clamp needs bounds in
    // order. With 900 together, 750 needed beside and a minimum of 100, a kept width of 200
    // becomes 150.
    const int kept = std::clamp(width(), m_kept->minimumSizeHint().width(),
                                std::max(m_kept->minimumSizeHint().width(), together - m_beside->minimumSizeHint().width()));
    if (kept == m_kept->width())
        return;
    m_window->resizeDocks({m_kept, m_beside}, {kept, together - kept}, Qt::Horizontal);
}
