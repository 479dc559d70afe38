/*
 * Works on the editor widget that the dialog's name list has open, using real key events.
 */
#include "support/CreateTableNames.h"

#include "platform/Grid.h"
#include "workspace/frmCreateTable.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace CreateTableNames {

QLineEdit* editor(TfrmCreateTable& dialog)
{
    return qobject_cast<QLineEdit*>(dialog.tlNames->openEditorWidget());
}

void type(TfrmCreateTable& dialog, const QString& name)
{
    QLineEdit* open = editor(dialog);
    ASSERT_NE(open, nullptr) << "no name editor open";
    // With everything selected, one Backspace empties the editor, even when the new name is empty.
    open->selectAll();
    QTest::keyClick(open, Qt::Key_Backspace);
    QTest::keyClicks(open, name);
}

} // namespace CreateTableNames
