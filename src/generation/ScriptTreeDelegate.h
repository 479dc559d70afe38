#pragma once

#include <QStyledItemDelegate>

#include <functional>

class TCustomScript;

// Draws the Code page tree: a script node whose stored code differs from its
// default is bold. The question is asked each time the node is painted, so
// the marks follow the model without any bookkeeping.
class ScriptTreeDelegate : public QStyledItemDelegate
{
public:
    using ChangedTest = std::function<bool(const TCustomScript& Script)>;

    ScriptTreeDelegate(ChangedTest IsChanged, QObject* Parent);

    // The option a node is painted with (public for the page's tests).
    QStyleOptionViewItem OptionFor(const QModelIndex& Index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

private:
    ChangedTest FIsChanged;
};
