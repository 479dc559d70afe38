/*
 * Runs the grid that edits the lookup settings of the form's current field. Loading copies the
 * field into the rows; a value change goes the other way, through LookupTableRows for text rows
 * and through direct setters or the SetAllow methods for the tick rows. Moving the focus refills
 * the focused row's choices from the model. The current field is fetched anew in each handler and
 * not kept, so the handlers act on whatever field is current at that moment. setupLookupTablePanel
 * has to run before the other methods, because it creates the grid and the button they use.
 */
#include "settings/LookupTablePanel.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDRelationship.h"
#include "model/KWDTable.h"
#include "platform/Dialogs.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldTypes.h"
#include "settings/GuardedCall.h"
#include "settings/LookupSlots.h"
#include "settings/LookupTableRows.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

using namespace LookupTableRows;

namespace {

// Object list entries of this kind are not offered as lookup tables.
const int ReportKind = 4;
// The SetAllow methods compare with this text exactly, so an empty text counts as off.
const QString True = QStringLiteral("True");

} // namespace

LookupTablePanel::LookupTablePanel() = default;
LookupTablePanel::~LookupTablePanel() = default;

// Builds the panel from the top down: tool bar, then grid, then connections. The signals are
// connected after Build, so creating the rows does not run the handlers. The lambdas capture this
// or the window, which must therefore stay alive as long as the widgets can emit.
void LookupTablePanel::setupLookupTablePanel()
{
    TMainForm* window = form();
    QWidget* panel = window->dpLookupTable;
    // The window's "LookupTable" bar is this panel's tool bar.
    LookupTableBar = window->toolBar(QStringLiteral("LookupTable"));
    // The bar has to leave the main window's layout before it can live in the panel's.
    window->removeToolBar(LookupTableBar);
    LookupTableBar->setParent(panel);
    LookupTableBar->setMovable(false);
    LookupTableBar->setFloatable(false);
    panel->layout()->addWidget(LookupTableBar);
    // Both removeToolBar and setParent hide the widget, so it has to be shown again explicitly.
    LookupTableBar->show();
    dxBarBtnLookupAdvanced = new QAction(QStringLiteral("Child lookup fields..."), window);
    dxBarBtnLookupAdvanced->setObjectName(QStringLiteral("dxBarBtnLookupAdvanced"));
    // Starts disabled because no field is loaded yet; UpdateChildFieldsButton decides from then
    // on.
    dxBarBtnLookupAdvanced->setEnabled(false);
    LookupTableBar->addAction(dxBarBtnLookupAdvanced);
    QObject::connect(dxBarBtnLookupAdvanced, &QAction::triggered, LookupTableBar,
                     [window] { GuardedCall([window] { window->dxBarBtnLookupAdvancedClick(); }); });

    vgLookupTable = new VerticalGrid(panel);
    vgLookupTable->setObjectName(QStringLiteral("vgLookupTable"));
    panel->layout()->addWidget(vgLookupTable);
    Build(vgLookupTable);

    QObject::connect(vgLookupTable, &VerticalGrid::valueChanged, vgLookupTable,
                     [this](VerticalGridRow* row) { GuardedCall([&] { vgLookupTableEditValueChanged(row); }); });
    QObject::connect(vgLookupTable, &VerticalGrid::focusedRowChanged, vgLookupTable,
                     [this](VerticalGridRow* row) { GuardedCall([&] { vgLookupTableItemChanged(row); }); });
    QObject::connect(vgLookupTable, &VerticalGrid::buttonClicked, vgLookupTable,
                     [this](VerticalGridRow* row, int index) { GuardedCall([&] { rowButtonClicked(row, index); }); });
    // Lets other parts of the window refresh this panel through the shared handlers without
    // knowing this class.
    window->FieldPanelHandlers.ShowLookupTable = [this] { GuardedCall([this] { ShowLookupTable(); }); };
}

// ---------------------------------------------------------------- loading

void LookupTablePanel::ShowLookupTable()
{
    // Choices are otherwise rebuilt when the focus moves, and switching to another field need not
    // move it, so the focused row is refreshed by hand.
    if (VerticalGridRow* focused = vgLookupTable->focusedRow())
        vgLookupTableItemChanged(focused);
    // Without a current field the rows keep what they showed before.
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (field) {
        const bool parentTables = showsParentTables(form()->GetCurrentTable());
        vgLookupTable->closeOpenEditor();
        // Pairs with endUpdate below; an early return added in between would leave the grid in its
        // updating state.
        vgLookupTable->beginUpdate();
        for (VerticalGridRow* row : vgLookupTable->editorRows())
            if (IsTextProperty(row->name()))
                row->setValue(ReadText(*field, row->name()));
        // The tick rows are not text properties, so the loop above passes them by and they are
        // loaded one at a time.
        vgLookupTable->row(LinkDistinct)->setValue(field->Get_LinkDistinct());
        for (int slot = 1; slot <= LookupSlots::Count; ++slot) {
            // Groups 2 to 4 open when at least one of their three settings is filled: a group with
            // just a filter field opens, a wholly empty one closes. Group 1 is left as the user
            // has it.
            if (slot > 1)
                vgLookupTable->row(ParentGroup(slot))
                    ->setExpanded(!LookupSlots::ParentTable(*field, slot).isEmpty()
                                  || !LookupSlots::ParentField(*field, slot).isEmpty()
                                  || !LookupSlots::FilterField(*field, slot).isEmpty());
            vgLookupTable->row(ParentTable(slot))->setRowVisible(parentTables);
        }
        vgLookupTable->row(AllowAdd)->setValue(field->Get_AllowAdd());
        vgLookupTable->row(AutoFill)->setValue(field->Get_AutoFill());
        // Sorting and searching by the display text suit single values only.
        const QString tag = field->Get_FieldEditTag();
        // A CHECKBOX field never counts as single, a SELECT does unless it allows multiple
        // selection, and other tags do. The two rows are hidden, not cleared, when the field holds
        // several values.
        const bool singleValue = tag != QLatin1String("CHECKBOX")
                                 && !(tag == QLatin1String("SELECT") && field->Get_SelectMultiple());
        vgLookupTable->row(AllowSort)->setRowVisible(singleValue);
        vgLookupTable->row(AllowSearch)->setRowVisible(singleValue);
        // Also loads the values of both rows, so it is needed when there is no filter too. A
        // filter made of blanks counts as none.
        greySearchRows(!field->Get_LinkFilter().trimmed().isEmpty(), field);
        vgLookupTable->endUpdate();
        UpdateChildFieldsButton(field);
    }
    // Runs even without a field, and applies pending layout changes at once instead of at the next
    // event.
    if (QLayout* layout = form()->dpLookupTable->layout())
        layout->activate();
}

// A lookup filter rules out sorting and searching by the lookup: the two rows
// then show greyed and empty; without one, they show what the field holds.
void LookupTablePanel::greySearchRows(bool greyed, const _KWDFieldPtr& field)
{
    // The values to show again come from the field, not from what the rows held before they were
    // greyed.
    const std::pair<QString, QVariant> rows[] = {{AllowSort, field->Get_AllowSort()},
                                                 {AllowSearch, field->Get_AllowSearch()}};
    for (const auto& [name, stored] : rows) {
        VerticalGridRow* row = vgLookupTable->row(name);
        row->setGreyed(greyed);
        // A greyed row is given a null value, and Inactive keeps that null from being treated as a
        // plain unticked box.
        row->setNullCheck(greyed ? VgNullCheck::Inactive : VgNullCheck::Unchecked);
        row->setValue(greyed ? QVariant() : stored);
    }
}

// A parent table other than the current one makes sense only for a table that is added to or
// edited as a detail. So one of the two detail options must be on and some relationship must name
// the table as its detail.
bool LookupTablePanel::showsParentTables(const _KWDTablePtr& table) const
{
    if (!table || !ModelProject || (!table->Get_TableDetailAdd() && !table->Get_TableDetailEdit()))
        return false;
    const QString name = table->Get_TableName();
    // Relationships are numbered from 1, and table names are compared without regard to case. The
    // first match settles the answer.
    for (int i = 1; i <= ModelProject->Get_RelationshipCount(); ++i)
        if (const _KWDRelationshipPtr relationship = ModelProject->Get_Relationship(i))
            if (relationship->Get_DetailTable().compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// Called after loading and again after an edit that can change the outcome. A null Field disables
// the button, as the test stops before reading from it.
void LookupTablePanel::UpdateChildFieldsButton(const _KWDFieldPtr& Field)
{
    dxBarBtnLookupAdvanced->setEnabled(Field && !Field->Get_LookupTable().isEmpty() && !Field->Get_LinkField().isEmpty()
                                       && !Field->Get_DisplayField1().isEmpty());
}

// ---------------------------------------------------------------- choices

void LookupTablePanel::vgLookupTableItemChanged(VerticalGridRow* Row)
{
    // The grid can report that no row has the focus, which leaves nothing to fill.
    if (!Row)
        return;
    // Dispatches on the row name; SlotOf returns 0 for a row of another kind, which reads as
    // false. The ASC/DESC row is absent because its choices are fixed when the grid is built.
    const QString name = Row->name();
    const _KWDFieldPtr field = form()->GetCurrentField();
    const QString lookupTable = field ? field->Get_LookupTable() : QString();
    if (name == LinkTableName) {
        Row->setItems(lookupTableChoices());
    } else if (name == LinkFld || name == LinkOrderFld || SlotOf(name, DisplayField) || SlotOf(name, FilterField)) {
        // These rows all name fields of the lookup table, so they share one list. Without a
        // current field the table name passed on is empty.
        Row->setItems(fieldChoices(lookupTable, true));
    } else if (SlotOf(name, ParentTable)) {
        Row->setItems(parentTableChoices());
    } else if (const int slot = SlotOf(name, ParentField)) {
        // The table comes from the row of the same slot: for "vgrParentFld2" that is
        // "vgrParentTbl2". An empty parent table stands for the current table, whose own fields
        // are then offered.
        QString table = vgLookupTable->row(ParentTable(slot))->valueText();
        if (table.isEmpty())
            if (const _KWDTablePtr current = form()->GetCurrentTable())
                table = current->Get_TableName();
        Row->setItems(fieldChoices(table, false));
    }
}

QStringList LookupTablePanel::lookupTableChoices() const
{
    QStringList names;
    // A missing name list ends the loop at once, leaving just the blank choice. Names that are not
    // loaded are skipped along with the excluded kind.
    for (int i = 0; ObjectNames && i < ObjectNames->count(); ++i) {
        const ObjectNameList::Entry& entry = ObjectNames->at(i);
        if (entry.kind != ReportKind && form()->IsLoaded(entry.name))
            names << entry.name;
    }
    // The blank first choice lets the user take the lookup table away again.
    names.prepend(QString());
    return names;
}

// Offers a blank, the current table and the masters of relationships in which it is the detail.
// For a table "Orders" whose master is "Customers" the list is "", "Orders", "Customers". Without
// a current table only the blank remains.
QStringList LookupTablePanel::parentTableChoices() const
{
    QStringList names{QString()};
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return names;
    const QString name = table->Get_TableName();
    names << name;
    for (int i = 1; ModelProject && i <= ModelProject->Get_RelationshipCount(); ++i)
        if (const _KWDRelationshipPtr relationship = ModelProject->Get_Relationship(i))
            if (relationship->Get_DetailTable().compare(name, Qt::CaseInsensitive) == 0)
                names << relationship->Get_MasterTable();
    return names;
}

// The flag picks which of the form's two field queries fills the list: GetLnkFld for fields of the
// lookup table, GetFld for parent fields.
QStringList LookupTablePanel::fieldChoices(const QString& tableName, bool linkable)
{
    TFieldStrings fields;
    if (linkable)
        form()->GetLnkFld(tableName, fields);
    else
        form()->GetFld(tableName, fields, nullptr);
    return fields.Names();
}

// ---------------------------------------------------------------- writing

void LookupTablePanel::vgLookupTableEditValueChanged(VerticalGridRow* Row)
{
    // An edit without a current field is dropped, since there is nothing to write to.
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field || !Row)
        return;
    const QString name = Row->name();
    const QString text = Row->valueText();
    if (IsTextProperty(name)) {
        // The checks run before the write, so the field still holds its old setting while they
        // compare. They return no verdict, and the new text is written either way.
        if (name == LinkFld)
            form()->vgrLinkFldEditPropertiesValidate(text);
        else if (SlotOf(name, ParentField))
            form()->vgrParentFld1EditPropertiesValidate(name, text);
        WriteText(*field, name, text);
        // The button depends on these three settings alone, so other text edits need not refresh
        // it. It must follow WriteText, as the test reads the field.
        if (name == LinkTableName || name == LinkFld || name == DisplayField(1))
            UpdateChildFieldsButton(field);
        // Greys or restores the two rows right away, using the text just entered.
        if (name == LinkFilter)
            greySearchRows(!text.trimmed().isEmpty(), field);
    } else if (name == LinkDistinct) {
        field->Set_LinkDistinct(Row->value().toBool());
    } else if (name == AutoFill) {
        field->Set_AutoFill(text.compare(True, Qt::CaseInsensitive) == 0);
    } else if (name == AllowAdd) {
        SetAllowAdd(text);
    } else if (name == AllowSort) {
        SetAllowSort(text);
    } else if (name == AllowSearch) {
        SetAllowSearch(text);
    }
}

// Switching on also prepares the lookup table: it gets its add option, and the fields this lookup
// shows or filters by are marked for the new-option form. Switching off clears just the field's
// own flag; the marks on the lookup table stay.
void LookupTablePanel::SetAllowAdd(const QString& Value)
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field)
        return;
    if (Value != True) {
        field->Set_AllowAdd(false);
    } else {
        {
            // Fetching another table and its fields must not disturb the form's current position.
            // The inner block ends the guard's life before the field's own flag is set.
            BookmarkGuard bookmark(*form());
            const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
            // If there is no project, database or table of that name, the preparation is skipped
            // and the flag is still set afterwards.
            if (const _KWDTablePtr lookup = database ? database->Get_Table(QVariant(field->Get_LookupTable())) : nullptr) {
                lookup->Set_TableAddOption(true);
                // Fields are marked only when the current field can be updated; the table's add
                // option above does not depend on this.
                if (IsUpdatableAttr(field->Get_FieldAttributes())) {
                    QStringList names;
                    // Gathers up to eight names, two per slot. With display field #1 "Name" and
                    // filter field #2 "Region", the loop below marks those two fields and leaves
                    // existing marks on others alone.
                    for (int slot = 1; slot <= LookupSlots::Count; ++slot)
                        names << LookupSlots::DisplayField(*field, slot) << LookupSlots::FilterField(*field, slot);
                    const _KWDFieldsPtr fields = lookup->Get_Fields();
                    for (int i = 1; i <= fields->Get_Count(); ++i) {
                        const _KWDFieldPtr option = fields->Get_Item(QVariant(i));
                        if (option && names.contains(option->Get_FieldName(), Qt::CaseSensitive))
                            option->Set_AddOptionField(true);
                    }
                }
                // The message only informs; the option is switched on all the same.
                if (!field->Get_LinkFilter().trimmed().isEmpty())
                    form()->ShowNumberedMessage(25);
            }
        }
        field->Set_AllowAdd(true);
    }
    UpdateChildFieldsButton(field);
}

// The message about a lookup filter does not stop the change: the new value is stored in either
// case.
void LookupTablePanel::SetAllowSearch(const QString& Value)
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field)
        return;
    if (!field->Get_LinkFilter().trimmed().isEmpty())
        form()->ShowNumberedMessage(37);
    if (Value == True) {
        field->Set_AllowSearch(true);
        // Text search works only together with sort/search, so the user is told when that is off.
        // The stored flag is a variant, and an unset one counts as off.
        if (!field->Get_AllowSort().toBool())
            Dialogs::MessageDlg(QStringLiteral("Allow Sort/Search is disabled. This setting has no effect."),
                                mtWarning, mbOK);
    } else {
        field->Set_AllowSearch(false);
    }
}

// As with text search, a lookup filter brings up a message but does not block the change.
void LookupTablePanel::SetAllowSort(const QString& Value)
{
    const _KWDFieldPtr field = form()->GetCurrentField();
    if (!field)
        return;
    if (!field->Get_LinkFilter().trimmed().isEmpty())
        form()->ShowNumberedMessage(37);
    field->Set_AllowSort(Value == True);
    // Called after the flag is stored, so the field passed in already carries the new setting
    // along with its two current search operators.
    form()->CorrectSearchOperators(field, field->Get_FieldSearchOpr1(), field->Get_FieldSearchOpr2());
}

// ---------------------------------------------------------------- buttons

void LookupTablePanel::rowButtonClicked(VerticalGridRow* row, int)
{
    // The button index is ignored because Build gives a row one button at most, so the row name
    // alone tells what to open.
    TMainForm* window = form();
    const QString name = row->name();
    if (const int slot = SlotOf(name, DisplayField)) {
        // The captions of display fields #1 to #4 are property kinds 16 to 19.
        if (window->FieldPanelHandlers.ShowPropertyEditor)
            window->FieldPanelHandlers.ShowPropertyEditor(15 + slot);
    } else if (name == LinkFilter) {
        window->vgrLinkFilterEditPropertiesButtonClick();
    } else if (name == AutoFill) {
        window->vgrAutoFillEditPropertiesButtonClick();
    } else if (name == AllowAdd) {
        window->vgrAllowAddEditPropertiesButtonClick();
    }
}
