#pragma once

#include "objects/querybuilder/QbCellDelegate.h"

#include <QStringList>

// A grid column whose cells hold one of a few texts: the cell shows the text,
// and a list box is made only while the cell is edited. A choice is stored
// as soon as it is made, as a list in a cell does.
class QbChoiceDelegate : public QbCellDelegate
{
    Q_OBJECT
public:
    QbChoiceDelegate(const QStringList& choices, QObject* parent);

    const QStringList& choices() const { return m_choices; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_choices;
};
