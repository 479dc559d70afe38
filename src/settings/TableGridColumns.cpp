/*
 * Holds the fixed description of the Tables grid: its bands, its columns, and for each check
 * column the model getter and setter behind it. Small builders create the columns, and columns()
 * lists them in order. A separate option table, built once on first use, is searched by column id;
 * TableGridClick uses it to write options and choose advice. The two lists meet only through the
 * ids, so a new check column needs an entry in both. The remaining functions hold the rules for
 * groups, linked options and search type texts.
 */
#include "settings/TableGridColumns.h"

#include "model/KWDTable.h"

namespace {

using namespace TblGridIdx;
using Fill = TableGridColumns::ReportFill;
using Advice = TableGridColumns::SettingAdvice;

// The base for check and pick columns as well, which then replace the kind. The band must be an id
// from bands(), not its caption.
GridColumn textColumn(const QString& id, const QString& caption, const QString& band, int width = 64)
{
    return GridColumn::make(id, caption, band, GridColumnKind::Text, width);
}

// Check cells are switched by the grid's click handler, never by the grid.
GridColumn checkColumn(const QString& id, const QString& caption, const QString& band, int width = 64)
{
    GridColumn column = textColumn(id, caption, band, width);
    column.kind = GridColumnKind::Check;
    column.editable = false;
    // TableGridClick derives the new value by inverting the cell text, so that text must still be
    // the old one when the click reaches it. With both flags off, the cell and the model change
    // together in writeOption.
    column.toggleOnClick = false;
    return column;
}

GridColumn buttonColumn(const QString& id, const QString& caption, const QString& band, int width = 64)
{
    return GridColumn::make(id, caption, band, GridColumnKind::Button, width);
}

GridColumn pickColumn(const QString& id, const QString& caption, const QString& band, const QStringList& items,
                      int width = 64)
{
    GridColumn column = textColumn(id, caption, band, width);
    // The items are the only difference from a text column besides the kind; the texts are what
    // the user sees, and for the search type they are translated by searchTypeValue.
    column.kind = GridColumnKind::PickList;
    column.items = items;
    return column;
}

// Takes the column by value and returns the changed copy, so it can wrap another builder inside
// the list in columns(). Copy, for instance, starts 30 wide with a minimum of 20.
GridColumn withMinimum(GridColumn column, int minWidth)
{
    column.minWidth = minWidth;
    return column;
}

// The two flags decide whether message 6 is shown for a single view and for a whole view group.
// Both are off by default, as is the advice about a project setting, so entries name them only
// where they apply.
TableGridColumns::CheckOption option(const QString& id, bool (_KWDTable::*get)() const,
                                     void (_KWDTable::*set)(bool), Fill fill, bool member6 = false,
                                     bool group6 = false, Advice advice = Advice::None)
{
    TableGridColumns::CheckOption o;
    o.columnId = id;
    o.get = get;
    o.set = set;
    o.reportFill = fill;
    o.viewAdviceOnMember = member6;
    o.viewAdviceOnGroup = group6;
    o.settingAdvice = advice;
    return o;
}

// This table is the only link between a column id and the model. The names on the two sides do not
// always match: the Quick column works on TableBasicSearch, Advanced on TableSearch, and Requires
// Search Criteria on TableShowBlankListPage. Check the pair of pointers, not the names, when
// changing an entry.
QList<TableGridColumns::CheckOption> makeCheckOptions()
{
    using T = _KWDTable;
    // The getter and setter in an entry must belong to the same option, because the compiler
    // accepts any pair with these signatures. The order matters only for the lists derived from
    // it, since lookups go by id. Grid Add is the one entry whose two view flags differ.
    return {
        option(TableGenerateColumn, &T::Get_TableGen, &T::Set_TableGen, Fill::Same),
        option(TableAddColumn, &T::Get_TableAdd, &T::Set_TableAdd, Fill::Gated, true, true),
        option(TableCopyColumn, &T::Get_TableCopy, &T::Set_TableCopy, Fill::Gated, true, true),
        option(TableDelColumn, &T::Get_TableDelete, &T::Set_TableDelete, Fill::Gated, true, true),
        option(TableEditColumn, &T::Get_TableEdit, &T::Set_TableEdit, Fill::Gated, true, true),
        option(TableInlineAddColumn, &T::Get_TableInlineAdd, &T::Set_TableInlineAdd, Fill::Gated, true, true),
        option(TableInlineCopyColumn, &T::Get_TableInlineCopy, &T::Set_TableInlineCopy, Fill::Gated, true, true),
        option(TableInlineEditColumn, &T::Get_TableInlineEdit, &T::Set_TableInlineEdit, Fill::Gated, true, true),
        option(TableViewColumn, &T::Get_TableView, &T::Set_TableView, Fill::False),
        option(TableDefaultColumn, &T::Get_TableDefault, &T::Set_TableDefault, Fill::Same),
        option(TableAuditTrailColumn, &T::Get_TableAuditTrail, &T::Set_TableAuditTrail, Fill::Gated, false, false,
               Advice::AuditTrail),
        option(TableEmailOnAddColumn, &T::Get_TableSendMailOnAdd, &T::Set_TableSendMailOnAdd, Fill::Gated, false,
               false, Advice::Email),
        option(TableEmailOnDeleteColumn, &T::Get_TableSendMailOnDelete, &T::Set_TableSendMailOnDelete, Fill::Gated,
               false, false, Advice::Email),
        option(TableEmailOnEditColumn, &T::Get_TableSendMailOnEdit, &T::Set_TableSendMailOnEdit, Fill::Gated, false,
               false, Advice::Email),
        option(TableCaptchaColumn, &T::Get_TableAddCaptcha, &T::Set_TableAddCaptcha, Fill::Gated, false, false,
               Advice::Captcha),
        option(TableAddConfirmColumn, &T::Get_TableAddConfirm, &T::Set_TableAddConfirm, Fill::Gated),
        option(TableEditCaptchaColumn, &T::Get_TableEditCaptcha, &T::Set_TableEditCaptcha, Fill::Gated, false, false,
               Advice::Captcha),
        option(TableEditConfirmColumn, &T::Get_TableEditConfirm, &T::Set_TableEditConfirm, Fill::Gated),
        option(TableQuickSearchColumn, &T::Get_TableBasicSearch, &T::Set_TableBasicSearch, Fill::False),
        option(TableExtSearchColumn, &T::Get_TableExtendedBasicSearch, &T::Set_TableExtendedBasicSearch,
               Fill::False),
        option(TableAdvSearchColumn, &T::Get_TableSearch, &T::Set_TableSearch, Fill::False),
        option(TableModalSearchColumn, &T::Get_TableModalSearch, &T::Set_TableModalSearch, Fill::False),
        option(TableHighlightSearchColumn, &T::Get_TableSearchHighlight, &T::Set_TableSearchHighlight, Fill::False),
        option(TableGridAddColumn, &T::Get_TableGridAdd, &T::Set_TableGridAdd, Fill::Gated, true, false),
        option(TableGridEditColumn, &T::Get_TableGridEdit, &T::Set_TableGridEdit, Fill::Gated, true, true),
        option(TableDetailAddColumn, &T::Get_TableDetailAdd, &T::Set_TableDetailAdd, Fill::Gated, true, true),
        option(TableDetailEditColumn, &T::Get_TableDetailEdit, &T::Set_TableDetailEdit, Fill::Gated, true, true),
        option(TableDetailViewColumn, &T::Get_TableDetailView, &T::Set_TableDetailView, Fill::Same),
        option(TableMultipleDetailColumn, &T::Get_TableShowMultipleDetails, &T::Set_TableShowMultipleDetails,
               Fill::Same),
        option(TableDetailCountColumn, &T::Get_TableDetailShowCount, &T::Set_TableDetailShowCount, Fill::Same),
        option(TableSeqNoColumn, &T::Get_TableDisplayRowCount, &T::Set_TableDisplayRowCount, Fill::Same),
        option(TableSearchCriteriaColumn, &T::Get_TableShowBlankListPage, &T::Set_TableShowBlankListPage,
               Fill::False),
        option(TableMultiUpdateColumn, &T::Get_TableMultiUpdate, &T::Set_TableMultiUpdate, Fill::Gated, true, true),
        option(TableMultiUpdateConfirmColumn, &T::Get_TableMultiUpdateConfirm, &T::Set_TableMultiUpdateConfirm,
               Fill::Gated),
        option(TableCheckConflictsColumn, &T::Get_TableCheckConcurrentUpdate, &T::Set_TableCheckConcurrentUpdate,
               Fill::Gated),
        option(TableModalAddColumn, &T::Get_TableModalAdd, &T::Set_TableModalAdd, Fill::False),
        option(TableModalEditColumn, &T::Get_TableModalEdit, &T::Set_TableModalEdit, Fill::False),
        option(TableModalUpdateColumn, &T::Get_TableModalUpdate, &T::Set_TableModalUpdate, Fill::False),
        option(TableModalViewColumn, &T::Get_TableModalView, &T::Set_TableModalView, Fill::False),
        option(TableInlineDeleteColumn, &T::Get_TableInlineDelete, &T::Set_TableInlineDelete, Fill::False),
    };
}

// Shared by the list items and searchTypeText, so the text shown for a stored value is always one
// of the choices. searchTypeValue recognizes the first two by their opening word, so rewording
// them means changing it too.
const QString AnyWord = QStringLiteral("Any word");
const QString AllWords = QStringLiteral("All words");
const QString ExactMatch = QStringLiteral("Exact match");

} // namespace

QList<TableGridColumns::Band> TableGridColumns::bands()
{
    // The first text is the id that columns refer to, the second is the caption. They differ for
    // three bands, for example "AuditTrail" and "Audit Trail", and a column must use the form
    // without the space.
    return {{"Table", "Table"},
            {"General", "General"},
            {"List", "List"},
            {"View", "View"},
            {"Add", "Add"},
            {"Delete", "Delete"},
            {"Edit", "Edit"},
            {"MultiUpdate", "Multi-Update"},
            {"Search", "Search"},
            {"AuditTrail", "Audit Trail"},
            {"EmailNotification", "Email Notification"}};
}

QList<GridColumn> TableGridColumns::columns()
{
    // The name cell is the key by which TableGridClick finds the object of a row, so it cannot be
    // edited; the column also stays in its place and in view.
    GridColumn name = textColumn(TableNameColumn, "Table Name", "Table", 80);
    name.editable = false;
    name.movable = false;
    name.hideable = false;

    GridColumn sort = buttonColumn(TableSortColumn, "Sort", "General");
    // The text in the Sort cell cannot be typed over; only the button remains for changing it.
    sort.textEditable = false;

    // Group rows hold no default: their empty cell is inactive, not partial.
    GridColumn defaultColumn = checkColumn(TableDefaultColumn, "Default", "General", 49);
    defaultColumn.emptyShowsPartial = false;

    // Starts as a text column and becomes a spin column limited to 1 through 999, so zero fields
    // per row cannot be chosen.
    GridColumn fieldsPerRow = textColumn(TableExtSearchFldPerRowColumn, "Fields per Row", "Search");
    fieldsPerRow.kind = GridColumnKind::Spin;
    fieldsPerRow.minimum = 1;
    fieldsPerRow.maximum = 999;

    // Captions are not unique: "Modal" appears in five bands and "Confirm" in three, so only the
    // id identifies a column. Columns of one band need not be neighbours here either; those of
    // Add, for example, are spread over the list.
    return {
        name,
        checkColumn(TableGenerateColumn, "Generate", "General", 47),
        buttonColumn(TableCaptionColumn, "Caption", "General", 45),
        checkColumn(TableAddColumn, "Add", "Add", 31),
        withMinimum(checkColumn(TableCopyColumn, "Copy", "Add", 30), 20),
        checkColumn(TableDelColumn, "Delete", "Delete", 31),
        checkColumn(TableEditColumn, "Edit", "Edit"),
        checkColumn(TableInlineAddColumn, "Inline Add", "List"),
        checkColumn(TableInlineCopyColumn, "Inline Copy", "List"),
        checkColumn(TableInlineEditColumn, "Inline Edit", "List"),
        checkColumn(TableViewColumn, "View", "View"),
        pickColumn(TableSearchColumn, "Search", "Search", {"NONE", "BASIC", "ADVANCED", "BOTH"}, 47),
        withMinimum(buttonColumn(TableFilterColumn, "Filter", "General", 80), 50),
        sort,
        defaultColumn,
        checkColumn(TableAuditTrailColumn, "Audit Trail", "AuditTrail"),
        checkColumn(TableEmailOnAddColumn, "On Add", "EmailNotification"),
        checkColumn(TableEmailOnDeleteColumn, "On Delete", "EmailNotification"),
        checkColumn(TableEmailOnEditColumn, "On Edit", "EmailNotification"),
        checkColumn(TableCaptchaColumn, "CAPTCHA", "Add"),
        checkColumn(TableAddConfirmColumn, "Confirm", "Add"),
        checkColumn(TableEditCaptchaColumn, "CAPTCHA", "Edit"),
        checkColumn(TableEditConfirmColumn, "Confirm", "Edit"),
        checkColumn(TableQuickSearchColumn, "Quick", "Search"),
        textColumn(TableQuickSearchDefColumn, "Default value", "Search"),
        pickColumn(TableQuickSearchTypeColumn, "Search type", "Search", searchTypeItems()),
        checkColumn(TableExtSearchColumn, "Extended", "Search"),
        fieldsPerRow,
        checkColumn(TableAdvSearchColumn, "Advanced", "Search"),
        checkColumn(TableModalSearchColumn, "Modal", "Search"),
        checkColumn(TableHighlightSearchColumn, "Highlight", "Search"),
        withMinimum(checkColumn(TableGridAddColumn, "Grid Add", "List"), 20),
        checkColumn(TableGridEditColumn, "Grid Edit", "List"),
        checkColumn(TableDetailAddColumn, "Detail Add", "List"),
        checkColumn(TableDetailEditColumn, "Detail Edit", "List"),
        checkColumn(TableDetailViewColumn, "Detail View", "List"),
        checkColumn(TableMultipleDetailColumn, "Multiple Detail Tables", "List"),
        checkColumn(TableDetailCountColumn, "Detail Record Count", "List"),
        checkColumn(TableSeqNoColumn, "Sequence No.", "List"),
        checkColumn(TableSearchCriteriaColumn, "Requires Search Criteria", "List"),
        checkColumn(TableMultiUpdateColumn, "Multi-Update", "MultiUpdate"),
        checkColumn(TableMultiUpdateConfirmColumn, "Confirm", "MultiUpdate"),
        checkColumn(TableCheckConflictsColumn, "Check Conflicts", "Edit"),
        checkColumn(TableModalAddColumn, "Modal", "Add"),
        checkColumn(TableModalEditColumn, "Modal", "Edit"),
        checkColumn(TableModalUpdateColumn, "Modal", "MultiUpdate"),
        checkColumn(TableModalViewColumn, "Modal", "View"),
        checkColumn(TableInlineDeleteColumn, "Inline (Modal)", "Delete"),
    };
}

const QList<TableGridColumns::CheckOption>& TableGridColumns::checkOptions()
{
    // Built on the first call and never changed afterwards, so the pointers handed out by
    // checkOption stay valid while the program runs. Building it here also avoids depending on the
    // order in which global objects are initialized.
    static const QList<CheckOption> options = makeCheckOptions();
    return options;
}

// Serves as a lookup and as a test: null means the column is no check column, as for Caption or
// Filter. The id must match exactly.
const TableGridColumns::CheckOption* TableGridColumns::checkOption(const QString& columnId)
{
    for (const CheckOption& o : checkOptions())
        if (o.columnId == columnId)
            return &o;
    return nullptr;
}

QStringList TableGridColumns::checkColumns()
{
    QStringList ids;
    // Default is left out because at most one object may hold it, so setting it for a whole group
    // makes no sense. New entries in the option table are included here without further change.
    for (const CheckOption& o : checkOptions())
        if (o.columnId != TableDefaultColumn)
            ids << o.columnId;
    return ids;
}

// Matches the columns placed in the "General" band, but is kept as a separate list. A column added
// to that band is refused for reports and custom files until it is named here too.
QStringList TableGridColumns::generalColumns()
{
    return {TableGenerateColumn, TableCaptionColumn, TableDefaultColumn, TableFilterColumn, TableSortColumn};
}

// Keeps the rule that Copy is never on without Add, both for the normal and the inline pair. Copy
// on brings Add on, and Add off takes Copy off. The other two directions return nothing: Add on
// leaves Copy as it is, and Copy off leaves Add on. One step is enough, because the returned
// column has no link of its own in the same direction.
QString TableGridColumns::linkedColumn(const QString& columnId, bool on)
{
    if (on) {
        if (columnId == TableCopyColumn)
            return TableAddColumn;
        if (columnId == TableInlineCopyColumn)
            return TableInlineAddColumn;
    } else {
        if (columnId == TableAddColumn)
            return TableCopyColumn;
        if (columnId == TableInlineAddColumn)
            return TableInlineCopyColumn;
    }
    return QString();
}

// Anything other than "OR" and "AND", including an empty value, is shown as an exact match, so the
// cell is never blank.
QString TableGridColumns::searchTypeText(const QString& stored)
{
    if (stored == QLatin1String("OR"))
        return AnyWord;
    if (stored == QLatin1String("AND"))
        return AllWords;
    return ExactMatch;
}

QStringList TableGridColumns::searchTypeItems()
{
    return {AnyWord, AllWords, ExactMatch};
}

// Looks only at the first letters and ignores case, so "any word" and "Any" both give "OR".
QString TableGridColumns::searchTypeValue(const QString& text)
{
    if (text.startsWith(QLatin1String("Any"), Qt::CaseInsensitive))
        return QStringLiteral("OR");
    if (text.startsWith(QLatin1String("All"), Qt::CaseInsensitive))
        return QStringLiteral("AND");
    // Exact match has no stored word of its own. The empty result reads back through
    // searchTypeText as "Exact match", so all three choices survive the round trip.
    return QString();
}
