/*
 * Edits a cell in a combo box filled with the fixed choices and writes the picked text to the
 * model; painting is inherited.
 */
#include "objects/querybuilder/QbChoiceDelegate.h"

#include <QComboBox>

QbChoiceDelegate::QbChoiceDelegate(const QStringList& choices, QObject* parent)
    : QbCellDelegate(parent), m_choices(choices)
{
}

QWidget* QbChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->addItems(m_choices);
    // The signal comes from the user's pick, not from setCurrentIndex, so loading the editor
    // stores nothing.
    connect(box, &QComboBox::activated, this, [this, box] {
        auto* self = const_cast<QbChoiceDelegate*>(this);
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    return box;
}

void QbChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // An unlisted text gives -1, raised to 0: the box then shows the first choice.
    static_cast<QComboBox*>(editor)->setCurrentIndex(std::max(0, int(m_choices.indexOf(index.data().toString()))));
}

void QbChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
}
