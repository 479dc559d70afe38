#pragma once

#include <QObject>

class QTreeWidget;
class QTreeWidgetItem;
class TMainForm;

// Routes the object tree's widget events to the window's tree handlers:
// selection moves (with their veto), clicks, mouse moves and releases over
// the viewport, hints and context-menu requests.
class ObjectTreeEvents : public QObject
{
    Q_OBJECT

public:
    ObjectTreeEvents(TMainForm* form, QTreeWidget* tree);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void currentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void restoreSelection(QTreeWidgetItem* previous);
    bool showHint(const QPoint& pos, const QPoint& globalPos);

    TMainForm* m_form;
    QTreeWidget* m_tree;
};
