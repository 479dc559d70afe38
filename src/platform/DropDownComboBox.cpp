#include "platform/DropDownComboBox.h"

#include <QLineEdit>

DropDownComboBox::DropDownComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Typed text must never be completed into an entry behind the user's back.
    setCompleter(nullptr);
}

void DropDownComboBox::setEntries(const QStringList& entries)
{
    const QString text = currentText();
    const QSignalBlocker blocker(this);
    clear();
    addItems(entries);
    setCurrentIndex(-1);
    setEditText(text);
}

void DropDownComboBox::showPopup()
{
    emit dropDown();
    if (count() > 0)
        QComboBox::showPopup();
}
