/*
 * Asks the supplied test about the script behind each tree index and, when it says yes, adds bold
 * to the option the base class prepared.
 */
#include "generation/ScriptTreeDelegate.h"

#include "generation/ScriptTreeItem.h"

ScriptTreeDelegate::ScriptTreeDelegate(ChangedTest IsChanged, QObject* Parent)
    : QStyledItemDelegate(Parent)
    , FIsChanged(std::move(IsChanged))
{
}

QStyleOptionViewItem ScriptTreeDelegate::OptionFor(const QModelIndex& Index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, Index);
    return option;
}

void ScriptTreeDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
{
    QStyledItemDelegate::initStyleOption(Option, Index);
    const TCustomScript* script = ScriptTreeItem::ScriptOf(Index);
    // An index without a script gives null, and calling an empty std::function would throw, so
    // both are checked first.
    if (script && FIsChanged && FIsChanged(*script))
        Option->font.setBold(true);
}
