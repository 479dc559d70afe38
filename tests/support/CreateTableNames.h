#pragma once

#include <QString>

class QLineEdit;
class TfrmCreateTable;

// Typing names into the Create Table dialog as the user does: the open name
// editor of the focused row.
namespace CreateTableNames {

// The open name editor; null when none is open.
QLineEdit* editor(TfrmCreateTable& dialog);
// Replaces the open editor's text key by key (a test failure when no editor is open).
void type(TfrmCreateTable& dialog, const QString& name);

} // namespace CreateTableNames
