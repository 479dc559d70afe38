#pragma once

#include <QComboBox>

// A combo box that says when its list has closed, chosen or not, after the
// choice is in place: for advice about the item the user has just picked.
class CloseUpComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CloseUpComboBox(QWidget* parent = nullptr);

    void hidePopup() override;

signals:
    void closeUp();
};
