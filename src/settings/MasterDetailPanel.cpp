/*
 * Fills a grid with the relationships of the current table and carries changes made there back to
 * ModelProject. setupMasterDetailPanel builds the grid and its buttons and has to run first; after
 * that ShowRelationships rebuilds the rows from the model. The cells of a row serve as the working
 * copy: preview lines, flag edits, moves and the dialog read them, and writes find their
 * relationship by its master and detail table names. The dialog path replaces the table's whole
 * set of relationships, with a snapshot taken beforehand so that a refused addition can be rolled
 * back.
 */
#include "settings/MasterDetailPanel.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDProject.h"
#include "model/KWDRelationship.h"
#include "model/KWDTable.h"
#include "objects/OptionControls.h"
#include "objects/frmRelationships.h"
#include "platform/CommaText.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"

#include <QAction>
#include <QDockWidget>
#include <QLayout>
#include <QToolBar>
#include <QTreeView>

namespace {

// Column ids, used both to declare the columns and as the keys for reading and writing cells. The
// hidden columns among them hold data that the other methods depend on.
const QString MasterTableColumn = QStringLiteral("MasterTable");
const QString DetailTableColumn = QStringLiteral("DetailTable");
const QString MasterFieldsColumn = QStringLiteral("MasterFields");
const QString DetailFieldsColumn = QStringLiteral("DetailFields");
const QString IdColumn = QStringLiteral("Id");
const QString IntegrityColumn = QStringLiteral("Integrity");
const QString DeleteColumn = QStringLiteral("Delete");
const QString UpdateColumn = QStringLiteral("Update");
const QString SeqColumn = QStringLiteral("Seq");
const QString Band = QStringLiteral("Relationships");
// Limits only the preview lines; the field list cells keep all the pairs, so the dialog still
// receives every one.
constexpr int PreviewLines = 10;

// Flags are kept in cells as text. IsTrue compares with exactly this "True", so the two have to
// change together.
QString TrueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool IsTrue(const GridRow* row, const QString& columnId)
{
    // The comparison is case-sensitive, and an empty or different text counts as false.
    return row->cell(columnId) == QLatin1String("True");
}

// A preview line is a child row of its relationship's row.
bool IsRecord(const GridRow* row)
{
    return row && !row->parentRow();
}

// One side of the field pairs as comma text. The master and detail lists are built in the same
// order, so entries at the same position belong together.
QString FieldList(const _KWDRelationshipPtr& relationship, bool master)
{
    QStringList fields;
    // The model numbers field pairs from 1, not 0.
    for (int i = 1; i <= relationship->Get_FieldCount(); ++i)
        fields << (master ? relationship->Get_MasterField(i) : relationship->Get_DetailField(i));
    return ListToCommaText(fields);
}

} // namespace

// An invalid or null variant gives false instead of being converted; any other value follows
// QVariant's own conversion to bool.
bool MasterDetailPanel::NullAsFalse(const QVariant& V)
{
    return V.isValid() && !V.isNull() && V.toBool();
}

void MasterDetailPanel::setupMasterDetailPanel()
{
    // Without the dock or its inner widget nothing is built: the handler is not registered and the
    // grid and action pointers stay null. The host widget must already have a layout, as the
    // toolbar and grid are added to it.
    QDockWidget* dock = form()->dpRelationships;
    QWidget* host = dock ? dock->widget() : nullptr;
    if (!host)
        return;
    form()->TablePageHandlers.ShowRelationships = [this](bool Editable) { ShowRelationships(Editable); };
    dxBarRelationships = new QToolBar(host);
    dxBarRelationships->setObjectName(QStringLiteral("dxBarRelationships"));
    dxBarBtnEditRelationships = dxBarRelationships->addAction(QStringLiteral("Modify..."));
    dxBarBtnEditRelationships->setObjectName(QStringLiteral("dxBarBtnEditRelationships"));
    dxBarBtnRelUp = dxBarRelationships->addAction(QStringLiteral("Move up"));
    dxBarBtnRelUp->setObjectName(QStringLiteral("dxBarBtnRelUp"));
    dxBarBtnRelDown = dxBarRelationships->addAction(QStringLiteral("Move down"));
    dxBarBtnRelDown->setObjectName(QStringLiteral("dxBarBtnRelDown"));
    dgRelationship = new Grid(host);
    dgRelationship->setObjectName(QStringLiteral("dgRelationship"));
    host->layout()->addWidget(dxBarRelationships);
    host->layout()->addWidget(dgRelationship);

    dgRelationship->addBand(GridBand{Band, QString()});
    const auto column = [this](const QString& id, const QString& caption, GridColumnKind kind, bool visible) {
        GridColumn c = GridColumn::make(id, caption, Band, kind, kind == GridColumnKind::Check ? 90 : 120);
        // Only the three flag columns can be edited; the text columns are filled by the code
        // alone.
        c.editable = kind == GridColumnKind::Check;
        c.movable = false;
        dgRelationship->addColumn(c);
        dgRelationship->setColumnVisible(id, visible);
    };
    column(MasterTableColumn, QStringLiteral("Master Table"), GridColumnKind::Text, true);
    column(DetailTableColumn, QStringLiteral("Detail Table"), GridColumnKind::Text, true);
    column(MasterFieldsColumn, QStringLiteral("MasterFields"), GridColumnKind::Text, false);
    column(DetailFieldsColumn, QStringLiteral("DetailFields"), GridColumnKind::Text, false);
    column(IdColumn, QStringLiteral("Id"), GridColumnKind::Text, false);
    column(IntegrityColumn, QStringLiteral("Referential Integrity"), GridColumnKind::Check, true);
    column(DeleteColumn, QStringLiteral("Cascade Delete"), GridColumnKind::Check, true);
    column(UpdateColumn, QStringLiteral("Cascade Update"), GridColumnKind::Check, true);
    column(SeqColumn, QStringLiteral("Seq"), GridColumnKind::Text, false);
    dgRelationship->setBandsVisible(false);
    dgRelationship->setRootDecorated(false);
    // Preview lines share the columns of their parent row, so the guard keeps their check cells
    // from being edited.
    dgRelationship->setEditGuard([](GridRow* row, const QString&) { return IsRecord(row); });

    // Only flag edits on a relationship row are posted from here. Writes to other columns, such as
    // the order number in moveRecord, must call tblRelationshipAfterPost themselves. The grid is
    // the context object, so the connection ends when the grid is destroyed.
    QObject::connect(dgRelationship, &Grid::cellChanged, dgRelationship, [this](GridRow* row, const QString& columnId) {
        if (IsRecord(row) && (columnId == IntegrityColumn || columnId == DeleteColumn || columnId == UpdateColumn))
            OptionControls::RunHandler([&] { tblRelationshipAfterPost(row); });
    });
    QObject::connect(dgRelationship, &Grid::focusedRowChanged, dgRelationship,
                     [this](GridRow*, GridRow*) { tvRelationshipFocusedRecordChanged(); });
    QObject::connect(dxBarBtnRelUp, &QAction::triggered, dgRelationship,
                     [this] { OptionControls::RunHandler([this] { dxBarBtnRelUpClick(); }); });
    QObject::connect(dxBarBtnRelDown, &QAction::triggered, dgRelationship,
                     [this] { OptionControls::RunHandler([this] { dxBarBtnRelDownClick(); }); });
    QObject::connect(dxBarBtnEditRelationships, &QAction::triggered, dgRelationship,
                     [this] { OptionControls::RunHandler([this] { dxBarBtnEditRelationshipsClick(); }); });
    // Runs last because it uses the grid and all three actions; it gives them a consistent
    // disabled state before the first real fill.
    ShowRelationships(false);
}

// ---------------------------------------------------------------- fill

bool MasterDetailPanel::isObjectRelationship(const _KWDRelationshipPtr& Relationship, const QString& Name) const
{
    // A table related to itself matches too, and still gives just one row. A null relationship is
    // rejected here, so callers may use it without another check once this returns true.
    return Relationship && (Relationship->Get_MasterTable() == Name || Relationship->Get_DetailTable() == Name);
}

// Reading the model writes nothing to it: the order numbers are the ids the
// model already holds.
void MasterDetailPanel::ShowRelationships(bool Editable)
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    dgRelationship->setEnabled(false);
    dgRelationship->clearRows();
    const int count = ModelProject ? ModelProject->Get_RelationshipCount() : 0;
    // Counts all the relationships of the project, not just those shown: with 5 in the project and
    // 2 in the grid the value is 6.
    tblRelationshipTag = count + 1;
    if (table) {
        const QString name = table->Get_TableName();
        for (int i = 1; i <= count; ++i) {
            const _KWDRelationshipPtr relationship = ModelProject->Get_Relationship(i);
            if (isObjectRelationship(relationship, name))
                appendRecord(i, relationship);
        }
    }
    sortBySeq();
    dgRelationship->bestFitAllColumns();
    // Rows are filled even when Editable is false; the table is then shown but cannot be changed.
    const bool enabled = Editable && table;
    dgRelationship->setEnabled(enabled);
    dxBarBtnEditRelationships->setEnabled(enabled);
    // Has to follow setEnabled, since the move buttons take their state from whether the grid is
    // enabled.
    tvRelationshipFocusedRecordChanged();
}

// Id is the relationship's position in the project at the time of the fill, while the Seq cell
// gets the id stored in the model. Ordering uses Seq only.
GridRow* MasterDetailPanel::appendRecord(int Id, const _KWDRelationshipPtr& Relationship)
{
    GridRow* row = dgRelationship->addRow();
    row->setCell(IdColumn, QString::number(Id));
    row->setCell(MasterTableColumn, Relationship->Get_MasterTable());
    row->setCell(DetailTableColumn, Relationship->Get_DetailTable());
    row->setCell(IntegrityColumn, TrueFalse(Relationship->Get_Integrity()));
    row->setCell(UpdateColumn, TrueFalse(Relationship->Get_CascadeUpdate()));
    row->setCell(DeleteColumn, TrueFalse(Relationship->Get_CascadeDelete()));
    row->setCell(SeqColumn, QString::number(Relationship->Get_Id()));
    row->setCell(MasterFieldsColumn, FieldList(Relationship, true));
    row->setCell(DetailFieldsColumn, FieldList(Relationship, false));
    // The preview text is composed from the table and field cells of this row, so they must be set
    // before this call.
    addPreviewRows(row);
    return row;
}

// Adds one child row per line of preview text. An empty text gives no child rows, because empty
// parts are skipped.
void MasterDetailPanel::addPreviewRows(GridRow* Record)
{
    const QStringList lines = tvRelationshipPreviewGetDisplayText(Record).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QTreeView* view = dgRelationship->view();
    for (const QString& line : lines.mid(0, PreviewLines)) {
        GridRow* preview = dgRelationship->addRow(Record);
        preview->setCell(MasterTableColumn, line);
        const QModelIndex index = dgRelationship->model()->indexOf(preview, 0);
        // The line sits in the first column and spans the full width; otherwise it would be cut to
        // the width of the master table column.
        view->setFirstColumnSpanned(index.row(), index.parent(), true);
    }
    view->expand(dgRelationship->model()->indexOf(Record, 0));
}

// Pairs the two field lists by position and stops at the shorter one: three master fields and two
// detail fields give two lines. The result is empty when there is no project, database or row.
QString MasterDetailPanel::tvRelationshipPreviewGetDisplayText(const GridRow* Record) const
{
    if (!ModelProject || !ModelProject->Get_Database() || !Record)
        return QString();
    const QStringList masterFields = CommaTextToList(Record->cell(MasterFieldsColumn));
    const QStringList detailFields = CommaTextToList(Record->cell(DetailFieldsColumn));
    const QString master = form()->QuotedName(Record->cell(MasterTableColumn));
    const QString detail = form()->QuotedName(Record->cell(DetailTableColumn));
    QStringList lines;
    for (int i = 0; i < qMin(masterFields.size(), detailFields.size()); ++i)
        lines << master + QLatin1Char('.') + form()->QuotedName(masterFields.at(i)) + QStringLiteral(" = ") + detail
                     + QLatin1Char('.') + form()->QuotedName(detailFields.at(i));
    return lines.join(QLatin1Char('\n'));
}

QList<GridRow*> MasterDetailPanel::RelationshipRows() const
{
    return dgRelationship->topLevelRows();
}

// Compares the numbers, not the texts, so 9 comes before 10. The move buttons depend on this
// order, since a row's neighbour is the one shown next to it.
void MasterDetailPanel::sortBySeq()
{
    dgRelationship->sortRows(nullptr, [](const GridRow* a, const GridRow* b) {
        return a->cell(SeqColumn).toInt() < b->cell(SeqColumn).toInt();
    });
}

// ---------------------------------------------------------------- write-back and order

void MasterDetailPanel::tblRelationshipAfterPost(const GridRow* Record)
{
    // Writes all three flags and the order number, whichever cell was changed. The lookup uses the
    // two table names in the cells; when it finds nothing, the model is left as it is.
    if (!ModelProject)
        return;
    const _KWDRelationshipPtr relationship =
        ModelProject->FindRelationship(Record->cell(MasterTableColumn), Record->cell(DetailTableColumn));
    if (!relationship)
        return;
    relationship->Set_Integrity(IsTrue(Record, IntegrityColumn));
    relationship->Set_CascadeUpdate(IsTrue(Record, UpdateColumn));
    relationship->Set_CascadeDelete(IsTrue(Record, DeleteColumn));
    relationship->Set_Id(Record->cell(SeqColumn).toInt());
}

// A focused preview line stands for its relationship, so the move buttons also work from there.
// Null when no row has the focus.
GridRow* MasterDetailPanel::focusedRecord() const
{
    GridRow* row = dgRelationship->focusedRow();
    return row && row->parentRow() ? row->parentRow() : row;
}

void MasterDetailPanel::tvRelationshipFocusedRecordChanged()
{
    GridRow* record = focusedRecord();
    // Position -1 turns both buttons off. Of three rows, the first can only move down, the last
    // only up and the middle one both ways.
    const int position = record ? RelationshipRows().indexOf(record) : -1;
    const bool enabled = dgRelationship->isEnabled();
    dxBarBtnRelUp->setEnabled(enabled && position > 0);
    dxBarBtnRelDown->setEnabled(enabled && position >= 0 && position < RelationshipRows().size() - 1);
}

void MasterDetailPanel::dxBarBtnRelUpClick()
{
    moveRecord(-1);
}

void MasterDetailPanel::dxBarBtnRelDownClick()
{
    moveRecord(1);
}

// Swaps the order numbers of the focused row and its neighbour; each goes to
// the model as that relationship's id.
void MasterDetailPanel::moveRecord(int Step)
{
    GridRow* record = focusedRecord();
    const QList<GridRow*> rows = RelationshipRows();
    const int position = rows.indexOf(record);
    // Covers no focused row as well as a move past either end; in both cases nothing is written.
    if (position < 0 || position + Step < 0 || position + Step >= rows.size())
        return;
    GridRow* neighbour = rows.at(position + Step);
    // Kept aside because the next line overwrites the cell. Moving a row numbered 7 above one
    // numbered 3 gives the moved row 3 and its neighbour 7; all other rows keep their numbers.
    const QString seq = record->cell(SeqColumn);
    record->setCell(SeqColumn, neighbour->cell(SeqColumn));
    tblRelationshipAfterPost(record);
    neighbour->setCell(SeqColumn, seq);
    tblRelationshipAfterPost(neighbour);
    sortBySeq();
    // Sorting changes positions, so the focus is put back on the moved row and the buttons are
    // worked out again for its new place.
    dgRelationship->setFocusedCell(record);
    tvRelationshipFocusedRecordChanged();
}

// ---------------------------------------------------------------- the dialog round trip

QList<MasterDetailPanel::Snapshot> MasterDetailPanel::snapshotOf(const QString& Name) const
{
    QList<Snapshot> saved;
    for (int i = 1; i <= ModelProject->Get_RelationshipCount(); ++i) {
        const _KWDRelationshipPtr r = ModelProject->Get_Relationship(i);
        if (!isObjectRelationship(r, Name))
            continue;
        // The values follow the order of the members of Snapshot, with Update before Delete;
        // swapping the two would compile and exchange the cascade flags.
        Snapshot s{r->Get_MasterTable(), r->Get_DetailTable(), {}, r->Get_Integrity(), r->Get_CascadeUpdate(),
                   r->Get_CascadeDelete(), r->Get_Id()};
        for (int k = 1; k <= r->Get_FieldCount(); ++k)
            s.Pairs.append({r->Get_MasterField(k), r->Get_DetailField(k)});
        saved << s;
    }
    return saved;
}

void MasterDetailPanel::removeObjectRelationships(const QString& Name)
{
    // Counts down because a deletion closes the gap behind it: after removing number 2, the former
    // number 3 becomes 2 and an upward loop would pass over it.
    for (int i = ModelProject->Get_RelationshipCount(); i >= 1; --i) {
        const _KWDRelationshipPtr r = ModelProject->Get_Relationship(i);
        if (isObjectRelationship(r, Name))
            ModelProject->DeleteRelationship(r->Get_MasterTable(), r->Get_DetailTable());
    }
}

void MasterDetailPanel::restore(const QString& Name, const QList<Snapshot>& Saved)
{
    // Clears what the failed attempt had already added, so that the saved relationships do not
    // meet half of the new set.
    removeObjectRelationships(Name);
    for (const Snapshot& s : Saved) {
        if (!ModelProject->AddRelationship(s.Master, s.Detail))
            continue;
        const _KWDRelationshipPtr r = ModelProject->FindRelationship(s.Master, s.Detail);
        if (!r)
            continue;
        for (const auto& [master, detail] : s.Pairs)
            r->AddFieldPair(master, detail);
        r->Set_Integrity(s.Integrity);
        r->Set_CascadeUpdate(s.Update);
        r->Set_CascadeDelete(s.Delete);
        // Brings back the old id and with it the row's place in the order.
        r->Set_Id(s.Id);
    }
}

void MasterDetailPanel::dxBarBtnEditRelationshipsClick()
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table || !ModelProject)
        return;
    const QString name = table->Get_TableName();
    TfrmRelationships dialog;
    dialog.SetCaption(name);
    const QList<GridRow*> records = RelationshipRows();
    for (GridRow* record : records) {
        TRelationship relationship;
        relationship.MasterTbl = record->cell(MasterTableColumn);
        relationship.DetailTbl = record->cell(DetailTableColumn);
        relationship.MasterFlds = record->cell(MasterFieldsColumn);
        relationship.DetailFlds = record->cell(DetailFieldsColumn);
        relationship.Integrity = IsTrue(record, IntegrityColumn);
        relationship.Update = IsTrue(record, UpdateColumn);
        relationship.Delete = IsTrue(record, DeleteColumn);
        relationship.Seq = record->cell(SeqColumn).toInt();
        dialog.AddLink(relationship);
    }
    // With no relationship to draw, the diagram would start empty, so the current table is placed
    // in it as the starting point.
    if (records.isEmpty())
        dialog.AddTable(name, itOriginal);
    // Cancelling ends here, before anything in the model has been touched.
    if (!dialog.Execute())
        return;
    TRelationshipList drawn;
    dialog.GetRelationships(drawn);
    // Must be taken before the removal below, since it is the sole source for restore.
    const QList<Snapshot> saved = snapshotOf(name);
    ModelProject->RefreshRelationships();
    removeObjectRelationships(name);
    for (const auto& relationship : drawn) {
        if (!ModelProject->AddRelationship(relationship->MasterTbl, relationship->DetailTbl)) {
            // The error text is read before restore makes further calls on the model, and the
            // message is shown once the grid again matches the restored state.
            const QString error = ModelProject->Get_ErrorText();
            restore(name, saved);
            ShowRelationships(true);
            Dialogs::ShowError(error.isEmpty() ? QStringLiteral("The relationship of \"%1\" and \"%2\" could not be "
                                                                "added; the relationships were left as they were.")
                                                     .arg(relationship->MasterTbl, relationship->DetailTbl)
                                               : error);
            return;
        }
        const _KWDRelationshipPtr added = ModelProject->FindRelationship(relationship->MasterTbl, relationship->DetailTbl);
        if (!added)
            continue;
        const QStringList masterFields = CommaTextToList(relationship->MasterFlds);
        const QStringList detailFields = CommaTextToList(relationship->DetailFlds);
        // Extra fields on the longer side have no partner and are not added.
        for (int k = 0; k < qMin(masterFields.size(), detailFields.size()); ++k)
            added->AddFieldPair(masterFields.at(k), detailFields.at(k));
        added->Set_Integrity(relationship->Integrity);
        added->Set_CascadeUpdate(relationship->Update);
        added->Set_CascadeDelete(relationship->Delete);
    }
    // Refills from the model instead of from the dialog's list, so the grid shows what was
    // actually stored. The Modify button is enabled only while the panel is editable, hence true.
    ShowRelationships(true);
}
