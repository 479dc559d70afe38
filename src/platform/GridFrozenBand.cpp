/*
 * Places a second tree view over the left side of the main one and keeps the two in step through
 * signal connections made once in the constructor. Scrolling, expansion and column widths are
 * linked in both directions, and each echo dies out because Qt signals nothing when the value is
 * already set. Whatever changes the band's size ends in updateGeometry, which reads the main
 * view's current layout afresh.
 */
#include "platform/GridFrozenBand.h"

#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

GridFrozenBand::GridFrozenBand(Grid* grid, GridView* main)
    : QObject(grid), m_grid(grid), m_main(main), m_view(new GridView(grid, main, true))
{
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setFrameShape(QFrame::NoFrame);
    // The scroll bars are only hidden; connectScrolling still uses the vertical one to pass
    // positions on.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->header()->setSectionsMovable(false);
    // Stays hidden until updateGeometry finds a shown fixed column and a visible main view.
    m_view->hide();
    connectScrolling();
    connectExpansion();
    connect(main->header(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_view->isColumnHidden(logical))
            m_view->header()->resizeSection(logical, size);
        updateGeometry();
    });
    // A fixed column resized in the overlay's header; hiding a column there
    // reports a resize to 0, which is no width of the column.
    connect(m_view->header(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_view->isColumnHidden(logical) && size > 0)
            m_main->header()->resizeSection(logical, size);
    });
    connect(main->header(), &QHeaderView::geometriesChanged, this, &GridFrozenBand::updateGeometry);
    main->installEventFilter(this);
}

void GridFrozenBand::connectScrolling()
{
    QScrollBar* mainBar = m_main->verticalScrollBar();
    QScrollBar* ownBar = m_view->verticalScrollBar();
    connect(mainBar, &QScrollBar::valueChanged, ownBar, &QScrollBar::setValue);
    connect(ownBar, &QScrollBar::valueChanged, mainBar, &QScrollBar::setValue);
}

void GridFrozenBand::connectExpansion()
{
    // Indexes are handed from one view to the other unchanged, so both views must show the same
    // model.
    connect(m_main, &QTreeView::expanded, m_view, &QTreeView::expand);
    connect(m_main, &QTreeView::collapsed, m_view, &QTreeView::collapse);
    connect(m_view, &QTreeView::expanded, m_main, &QTreeView::expand);
    connect(m_view, &QTreeView::collapsed, m_main, &QTreeView::collapse);
}

int GridFrozenBand::width() const
{
    int total = 0;
    // Widths come from the main header, where a hidden section counts 0. Fixed columns of 80 and
    // 120 give 200.
    for (int logical = 0; logical < m_grid->model()->columnCountTotal(); ++logical)
        if (!m_view->isColumnHidden(logical))
            total += m_main->header()->sectionSize(logical);
    return total;
}

void GridFrozenBand::columnAdded(int logical, bool fixed)
{
    m_view->setColumnHidden(logical, !fixed);
    if (fixed)
        m_view->header()->resizeSection(logical, m_main->header()->sectionSize(logical));
    updateGeometry();
}

// Rows line up only if the overlay starts one header height above the main viewport: with a
// viewport top of 24, a header of 24 and a height of 300, it gets top 0 and height 324. A band
// wider than the viewport is cut to the viewport's width.
void GridFrozenBand::updateGeometry()
{
    const int frozenWidth = width();
    m_view->setVisible(frozenWidth > 0 && m_main->isVisible());
    if (frozenWidth <= 0)
        return;
    const QRect viewport = m_main->viewport()->geometry();
    const QRect header = m_main->header()->geometry();
    const int headerHeight = m_main->header()->isHidden() ? 0 : header.height();
    m_view->header()->setFixedHeight(headerHeight);
    m_view->header()->setHidden(m_main->header()->isHidden());
    m_view->setGeometry(viewport.left(), viewport.top() - headerHeight, qMin(frozenWidth, viewport.width()),
                        viewport.height() + headerHeight);
    // The new height can change the overlay's scroll range, so the main view's position is applied
    // again.
    m_view->verticalScrollBar()->setValue(m_main->verticalScrollBar()->value());
}

bool GridFrozenBand::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_main && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        updateGeometry();
    // The event is only observed; the main view still handles it.
    return QObject::eventFilter(watched, event);
}
