/*
 * Turns signals and raw viewport events of the tree into calls on the main form. A selection
 * change asks TreeView1Changing first, then either runs TreeView1Change or puts the former node
 * back. Mouse and tooltip events come through an event filter, which swallows presses on a state
 * image and tooltip requests and lets the rest reach the tree.
 */
#include "workspace/ObjectTreeEvents.h"

#include "app/MainForm.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolTip>
#include <QTreeWidget>

ObjectTreeEvents::ObjectTreeEvents(TMainForm* form, QTreeWidget* tree)
    : QObject(tree)
    , m_form(form)
    , m_tree(tree)
{
    connect(tree, &QTreeWidget::currentItemChanged, this, &ObjectTreeEvents::currentChanged);
    connect(tree, &QTreeWidget::itemClicked, this, [this] { m_form->TreeView1Click(); });
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        m_form->TreeView1NodeContextMenu(m_tree->itemAt(pos), m_tree->viewport()->mapToGlobal(pos));
    });
    // An item view gets its mouse events on the viewport, so the filter sits there and positions
    // already suit itemAt.
    tree->viewport()->installEventFilter(this);
}

void ObjectTreeEvents::currentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Starts as true, so a handler only has to act to refuse.
    bool allowChange = true;
    m_form->TreeView1Changing(current, allowChange);
    if (allowChange)
        m_form->TreeView1Change(current);
    else
        restoreSelection(previous);
}

void ObjectTreeEvents::restoreSelection(QTreeWidgetItem* previous)
{
    // Qt moves the selection before telling; a refused move is put back
    // without running the handlers again.
    const QSignalBlocker treeBlocker(m_tree);
    // The tree's signal stems from its selection model, so both are blocked. The view then misses
    // the change too, hence the explicit repaint.
    const QSignalBlocker selectionBlocker(m_tree->selectionModel());
    m_tree->setCurrentItem(previous);
    m_tree->viewport()->update();
}

bool ObjectTreeEvents::showHint(const QPoint& pos, const QPoint& globalPos)
{
    const QString hint = m_form->TreeView1Hint(m_tree->itemAt(pos));
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, hint, m_tree->viewport());
    // True even without a hint, which keeps the tree from handling the tooltip event itself.
    return true;
}

bool ObjectTreeEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_tree->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        m_form->TreeView1MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The check-box image switches Generate on release; it never moves
        // the selection or folds the node.
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        return m_form->IsOnStateImage(m_tree->itemAt(pos), pos);
    }
    case QEvent::MouseButtonRelease:
        m_form->TreeView1MouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        return showHint(help->pos(), help->globalPos());
    }
    default:
        return false;
    }
}
