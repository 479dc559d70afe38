#pragma once

#include <QObject>

class QDockWidget;
class QMainWindow;
class QPoint;

// Keeps a side panel of a main window at the width the user gave it. When
// the window grows or shrinks (maximised, restored), the panel on the other
// side takes the change, where the window's own layout would widen the
// first panel instead. The width is learnt from the user's drags of the
// separator between the two; the owner keeps it between runs (width(),
// setWidth()). Panels moved elsewhere, floating or hidden are left alone, and
// the other panel always keeps the least it needs.
class DockWidthKeeper : public QObject
{
public:
    DockWidthKeeper(QMainWindow* window, QDockWidget* kept, QDockWidget* beside);

    // The width kept; until the user drags it, the panel's preferred width.
    int width() const;
    // A width kept from an earlier run, used from the window's next resize on.
    void setWidth(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The two panels docked on the window's two sides, both shown.
    bool sideBySide() const;
    // Between the two panels, in the window's coordinates.
    bool onSeparator(const QPoint& point) const;
    void apply();

    QMainWindow* m_window;
    QDockWidget* m_kept;
    QDockWidget* m_beside;
    int m_width = 0;
    // The window's width at its last resize, and whether the user holds the
    // separator: the panel's width changing while the user holds it and the
    // window keeps its width is the user's drag.
    int m_windowWidth = -1;
    bool m_dragging = false;
};
