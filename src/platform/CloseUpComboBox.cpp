/*
 * Emits closeUp only after the base class has hidden the list.
 */
#include "platform/CloseUpComboBox.h"

CloseUpComboBox::CloseUpComboBox(QWidget* parent) : QComboBox(parent) {}

void CloseUpComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit closeUp();
}
