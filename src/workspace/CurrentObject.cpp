#include "workspace/CurrentObject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"

#include <QLabel>

namespace {
_KWDTablesPtr mainTables()
{
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() < 1)
        return nullptr;
    const _KWDProjectPtr project = ModelRoot->Get_Project();
    const _KWDDatabasePtr database = project ? project->Get_Database() : nullptr;
    return database ? database->Get_Tables() : nullptr;
}
}

_KWDTablePtr CurrentObject::GetCurrentTable() const
{
    const _KWDTablesPtr tables = mainTables();
    if (!tables)
        return nullptr;
    const QString name = tables->Get_CurrentTableName();
    if (name.isEmpty())
        return nullptr;
    return ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(name));
}

_KWDFieldPtr CurrentObject::GetCurrentField() const
{
    const _KWDTablePtr table = GetCurrentTable();
    const _KWDFieldsPtr fields = table ? table->Get_Fields() : nullptr;
    if (!fields)
        return nullptr;
    const QString name = fields->Get_CurrentFieldName();
    return name.isEmpty() ? nullptr : fields->Get_Item(QVariant(name));
}

void CurrentObject::SetBookmark()
{
    Bookmark bookmark;
    if (const _KWDTablePtr table = GetCurrentTable()) {
        bookmark.table = table->Get_TableName();
        if (const _KWDFieldPtr field = GetCurrentField())
            bookmark.field = field->Get_FieldName();
    }
    m_bookmarks.append(bookmark);
}

void CurrentObject::GotoBookmark()
{
    if (m_bookmarks.isEmpty())
        return;
    const Bookmark bookmark = m_bookmarks.takeLast();
    if (bookmark.table.isEmpty())
        return;
    if (const _KWDTablesPtr tables = mainTables())
        tables->SelectTable(bookmark.table);
    if (bookmark.field.isEmpty())
        return;
    if (const _KWDTablePtr table = GetCurrentTable()) {
        if (const _KWDFieldsPtr fields = table->Get_Fields())
            fields->SetCurrentField(bookmark.field);
    }
}

void CurrentObject::UpdateStatusBar(bool Clear)
{
    TMainForm* mainForm = form();
    QLabel* const objectPanel = mainForm->statusPanel(1);
    QLabel* const fieldPanel = mainForm->statusPanel(2);
    if (Clear) {
        for (int i = 0; i < 4; ++i)
            mainForm->statusPanel(i)->clear();
        return;
    }
    objectPanel->clear();
    fieldPanel->clear();
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() < 1)
        return;
    mainForm->statusPanel(0)->setText(DatabaseName);
    const _KWDTablesPtr tables = mainTables();
    if (!tables || tables->Get_Count() < 1)
        return;
    const _KWDTablePtr table = GetCurrentTable();
    if (!table)
        return;
    objectPanel->setText(table->Get_TableName());
    const _KWDFieldsPtr fields = table->Get_Fields();
    if (!fields || fields->Get_Count() < 1)
        return;
    if (const _KWDFieldPtr field = GetCurrentField())
        fieldPanel->setText(field->Get_FieldName());
}
