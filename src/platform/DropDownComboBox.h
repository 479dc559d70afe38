#pragma once

#include <QComboBox>

// A combo box that says when its list is about to open, so that its entries
// can be filled at that moment (lists of servers, databases, schemas, data
// sources). A handler that empties the entries may leave the list closed.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownComboBox(QWidget* parent = nullptr);

    // The typed text, which survives a handler that refills the entries.
    void setEntries(const QStringList& entries);

    void showPopup() override;

signals:
    // Emitted before the list opens; handlers fill the entries.
    void dropDown();
};
