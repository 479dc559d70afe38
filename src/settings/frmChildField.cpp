/*
 * Edits child-field records in a grid that shows one record beside another and one property per
 * row, with the grid itself as the store. The caller supplies the choices, appends and fills
 * records, runs Execute and reads them back through Record. Choosing a lookup table in a record
 * refreshes the pick lists of the rows that name fields of that table. Closing with OK passes
 * through done, which keeps the dialog open while CheckRecords reports a problem. LinkableFields
 * and CanTakeParent are optional callbacks that supply a table's fields and judge a chosen field.
 */
#include "settings/frmChildField.h"

#include "platform/Dialogs.h"
#include "platform/MultiRecordGrid.h"
#include "settings/DialogParts.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// These names are the keys by which the grid stores and returns cell values, and the change
// handler compares against them, so code must use the constants rather than the visible captions.
const QString TfrmChildField::FieldRow = QStringLiteral("vgChildFieldField");
const QString TfrmChildField::EditTagRow = QStringLiteral("vgChildFieldEditTag");
const QString TfrmChildField::LookupTableRow = QStringLiteral("vgChildFieldLookupTable");
const QString TfrmChildField::LinkFieldRow = QStringLiteral("vgChildFieldLinkField");
const QString TfrmChildField::FilterFieldRow = QStringLiteral("vgChildFieldFilterField");

namespace {

// Slots count from 1 in row names and captions but from 0 in DisplayField, so every loop that
// copies between them shifts by one.
const int DisplaySlots = 4;

} // namespace

// Slot order counts: the same two display fields in swapped slots make the records unequal.
bool TChildFieldRecord::operator==(const TChildFieldRecord& other) const
{
    for (int i = 0; i < DisplaySlots; ++i)
        if (DisplayField[i] != other.DisplayField[i])
            return false;
    return Field == other.Field && EditTag == other.EditTag && LookupTable == other.LookupTable
           && LinkField == other.LinkField && FilterField == other.FilterField;
}

QString TfrmChildField::DisplayFieldRow(int slot)
{
    return QStringLiteral("vgChildFieldDisplayField%1").arg(slot);
}

TfrmChildField::TfrmChildField(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChildField"));
    resize(720, 420);
    auto* layout = new QVBoxLayout(this);
    buildGrid();
    layout->addWidget(vgChildField);
    DlgButtons = CreateDlgButtons(this);
    // Enter in the grid must not close the dialog.
    for (QAbstractButton* button : DlgButtons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            // Both flags must go: Qt makes push buttons in a dialog auto-default, and such a
            // button can become the default again even after setDefault(false).
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    layout->addWidget(DlgButtons);
    // Must follow buildGrid, because it hooks the menu to vgChildField.
    buildPopupMenu();
}

TfrmChildField::~TfrmChildField() = default;

void TfrmChildField::buildGrid()
{
    vgChildField = new MultiRecordGrid(this);
    vgChildField->setObjectName(QStringLiteral("vgChildField"));
    // An empty category name puts the row at the top level; the lookup and display rows below name
    // their category instead.
    vgChildField->addRow(QString(), FieldRow, QStringLiteral("Child field"));
    vgChildField->addRow(QString(), EditTagRow, QStringLiteral("Edit tag"));
    vgChildField->setItems(EditTagRow, {QString(), QStringLiteral("TEXT"), QStringLiteral("RADIO"),
                                        QStringLiteral("CHECKBOX"), QStringLiteral("SELECT")});
    const QString lookup = QStringLiteral("vgChildFieldCategory");
    vgChildField->addCategory(lookup, QStringLiteral("Lookup Table"));
    vgChildField->addRow(lookup, LookupTableRow, QStringLiteral("Table name"));
    vgChildField->addRow(lookup, LinkFieldRow, QStringLiteral("Link field"));
    const QString display = QStringLiteral("vgChildFieldDisplayFields");
    vgChildField->addCategory(display, QStringLiteral("Display Fields"));
    for (int slot = 1; slot <= DisplaySlots; ++slot)
        vgChildField->addRow(display, DisplayFieldRow(slot), QStringLiteral("Display field #%1").arg(slot));
    vgChildField->addRow(QString(), FilterFieldRow, QStringLiteral("Filter field"));
    vgChildField->setColumnWidth(0, 140);

    connect(vgChildField, &MultiRecordGrid::focusedRecordChanged, this, [this] { LoadLookupTableFields(); });
    // Uses the record the signal reports, which need not be the focused one. Changes in other rows
    // are ignored because the field lists depend on the table alone.
    connect(vgChildField, &MultiRecordGrid::valueChanged, this, [this](int record, const QString& row) {
        if (row == LookupTableRow)
            loadFieldsOf(record);
    });
}

void TfrmChildField::buildPopupMenu()
{
    ChildFieldPopupMenu = new QMenu(this);
    ChildFieldPopupMenu->setObjectName(QStringLiteral("ChildFieldPopupMenu"));
    dxBarBtnRemoveChildField = ChildFieldPopupMenu->addAction(QStringLiteral("Remove &current field"));
    dxBarBtnRemoveChildField->setObjectName(QStringLiteral("dxBarBtnRemoveChildField"));
    dxBarBtnRemoveAllChildField = ChildFieldPopupMenu->addAction(QStringLiteral("Remove &all fields"));
    dxBarBtnRemoveAllChildField->setObjectName(QStringLiteral("dxBarBtnRemoveAllChildField"));
    connect(dxBarBtnRemoveChildField, &QAction::triggered, this, [this] { RemoveCurrentField(); });
    connect(dxBarBtnRemoveAllChildField, &QAction::triggered, this, [this] { btnClearClick(); });
    vgChildField->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vgChildField, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ChildFieldPopupMenu->popup(vgChildField->viewport()->mapToGlobal(pos)); });
}

void TfrmChildField::SetParentField(const QString& name)
{
    setWindowTitle(QStringLiteral("Child Fields (Parent Field - %1)").arg(name));
}

// These two lists are shared by all records, unlike the field lists, which loadFieldsOf sets per
// record because each record may name another table.
void TfrmChildField::SetChoices(const QStringList& childFields, const QStringList& tableNames)
{
    vgChildField->setItems(FieldRow, childFields);
    vgChildField->setItems(LookupTableRow, tableNames);
}

int TfrmChildField::AppendRecord()
{
    return vgChildField->appendRecord();
}

int TfrmChildField::RecordCount() const
{
    return vgChildField->recordCount();
}

TChildFieldRecord TfrmChildField::Record(int index) const
{
    TChildFieldRecord record;
    record.Field = vgChildField->value(index, FieldRow);
    record.EditTag = vgChildField->value(index, EditTagRow);
    record.LookupTable = vgChildField->value(index, LookupTableRow);
    record.LinkField = vgChildField->value(index, LinkFieldRow);
    // Slot 1 lands in DisplayField[0] and slot 4 in DisplayField[3].
    for (int slot = 1; slot <= DisplaySlots; ++slot)
        record.DisplayField[slot - 1] = vgChildField->value(index, DisplayFieldRow(slot));
    record.FilterField = vgChildField->value(index, FilterFieldRow);
    return record;
}

void TfrmChildField::SetRecord(int index, const TChildFieldRecord& record)
{
    vgChildField->setValue(index, FieldRow, record.Field);
    vgChildField->setValue(index, EditTagRow, record.EditTag);
    vgChildField->setValue(index, LookupTableRow, record.LookupTable);
    vgChildField->setValue(index, LinkFieldRow, record.LinkField);
    for (int slot = 1; slot <= DisplaySlots; ++slot)
        vgChildField->setValue(index, DisplayFieldRow(slot), record.DisplayField[slot - 1]);
    vgChildField->setValue(index, FilterFieldRow, record.FilterField);
    // Comes last because loadFieldsOf reads the table name back from the grid. LinkableFields must
    // be set before this call, or the record's field lists start out empty.
    loadFieldsOf(index);
}

bool TfrmChildField::Execute()
{
    CentreOnMainForm(this);
    return exec() == QDialog::Accepted;
}

void TfrmChildField::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A negative focused record means none is focused; the first one is then chosen, so that
    // commands working on the current record have a target. An empty grid is left alone.
    if (vgChildField->recordCount() > 0 && vgChildField->focusedRecord() < 0)
        vgChildField->setFocusedCell(0);
    if (vgChildField->focusPolicy() != Qt::NoFocus)
        vgChildField->setFocus();
}

void TfrmChildField::LoadLookupTableFields()
{
    loadFieldsOf(vgChildField->focusedRecord());
}

// Offers the fields of the record's lookup table in six rows: link field, filter field and the
// four display fields. The range check matters because callers pass the focused record, which is
// negative when there is none.
void TfrmChildField::loadFieldsOf(int record)
{
    if (record < 0 || record >= RecordCount())
        return;
    const QString table = vgChildField->value(record, LookupTableRow);
    // Without a table name or a callback the list is empty, which also replaces the choices left
    // from an earlier table.
    const QStringList fields = table.isEmpty() || !LinkableFields ? QStringList() : LinkableFields(table);
    QStringList rows{LinkFieldRow, FilterFieldRow};
    for (int slot = 1; slot <= DisplaySlots; ++slot)
        rows << DisplayFieldRow(slot);
    for (const QString& row : rows)
        vgChildField->setRecordItems(record, row, fields);
}

// Blanks the record but keeps its column, so RecordCount and the indexes of later records stay the
// same. The reload afterwards brings the pick lists in line with the cleared table name.
void TfrmChildField::RemoveCurrentField()
{
    const int record = vgChildField->focusedRecord();
    if (record < 0)
        return;
    vgChildField->clearRecord(record);
    loadFieldsOf(record);
}

void TfrmChildField::btnClearClick()
{
    for (int record = 0; record < RecordCount(); ++record) {
        vgChildField->clearRecord(record);
        loadFieldsOf(record);
    }
    vgChildField->setFocusedCell(0);
}

// Returns the first problem found, or an empty text when the records may be accepted, and moves
// the focus to the offending cell. With the fields A, blank, B, A, the blank record is skipped and
// record 3 is reported as the duplicate, since A was noted at record 0. Names are compared with
// case. Without a CanTakeParent callback, duplicates are the sole test.
QString TfrmChildField::CheckRecords()
{
    QStringList seen;
    for (int record = 0; record < RecordCount(); ++record) {
        const QString field = vgChildField->value(record, FieldRow);
        if (field.isEmpty())
            continue;
        QString problem;
        if (seen.contains(field))
            problem = QStringLiteral("The field \"%1\" is chosen in more than one record. Choose each child field "
                                     "once.")
                          .arg(field);
        else if (CanTakeParent && !CanTakeParent(field))
            problem = QStringLiteral("The field \"%1\" already has four other parent fields, so it cannot take this "
                                     "one. Remove one of its parent fields first.")
                          .arg(field);
        if (!problem.isEmpty()) {
            vgChildField->setFocusedCell(record, FieldRow);
            return problem;
        }
        // Noted after the tests, otherwise each field would count as a duplicate of itself.
        seen << field;
    }
    return QString();
}

// Both OK and Cancel end here in Qt, which makes it the one place to hold back a close. The check
// runs for OK alone, so Cancel works even with duplicates in the grid.
void TfrmChildField::done(int result)
{
    if (result == QDialog::Accepted) {
        const QString problem = CheckRecords();
        if (!problem.isEmpty()) {
            Dialogs::MessageDlg(problem, mtError, mbOK);
            // Returning without calling the base keeps exec running. The message box took the
            // keyboard, so it goes back to the grid, where CheckRecords has already focused the
            // cell to correct.
            vgChildField->setFocus();
            return;
        }
    }
    QDialog::done(result);
}
