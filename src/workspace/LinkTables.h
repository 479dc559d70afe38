#pragma once

#include <QStringList>

#include <optional>

class QWidget;

// The "Add Linked Tables" command: runs the linked tables dialog and adds
// every ticked table to the project as a linked table. The caller (the
// object tree's context menu) puts the returned objects into the tree and
// the Tables grid.
class LinkTables
{
public:
    // The names of the linked tables now in the project, in the dialog's
    // order (empty when nothing was ticked or added); no value when the
    // dialog was cancelled.
    static std::optional<QStringList> ShowLinkTables(QWidget* parent = nullptr);
};
