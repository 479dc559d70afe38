/*
 * Defines the rows of the two option grids as constant tables and builds them in two passes:
 * addRows creates categories and rows in table order, then a setup function looks rows up by name
 * to add items, limits, buttons and read-only flags. The row names are the link to the rest:
 * TablePage finds rows by them, KeyOfRow turns some into model keys, and the CheckOption lists tie
 * others to a getter and setter of the table. A renamed row must therefore be changed in its
 * table, its setup, the lists here and TablePage together.
 */
#include "settings/TableOptionRows.h"

#include "model/KWDTable.h"
#include "platform/VerticalGrid.h"
#include "settings/TableGridColumns.h"
#include "settings/TableOptionCodes.h"

#include <QStringList>

namespace {

// One row of a grid; a category row starts a group that the rows after it
// belong to.
struct RowSpec
{
    // The lookup key for grid->row(). In the first grid the prefix also has meaning: a name
    // starting with "vgrTbl" is read and written through the model property named by KeyOfRow.
    const char* name;
    const char* caption;
    VgEditor editor;
    // Rows that give no hint get an empty one, which addRows sets like the others.
    const char* hint = "";
};

constexpr VgEditor Category = VgEditor::Category;
constexpr VgEditor Check = VgEditor::Check;
constexpr VgEditor Text = VgEditor::Text;
constexpr VgEditor List = VgEditor::PickList;

// Order matters: a row joins the last category above it, so moving a line across a category line
// moves it to another group. TablePage shows and hides whole categories for reports, which makes
// the grouping more than layout. The "vgrTable..." names differ from "vgrTbl..." on purpose of
// binding: the former have no model key and need their own code in TablePage.
const RowSpec TableRows[] = {
    {"vgrTableGeneral", "General", Category},
    {"vgrTableName", "Name", Text},
    {"vgrTblGen", "Generate", Check},
    {"vgrTblCaption", "Caption", Text},
    {"vgrTblFilter", "Filter", Text},
    {"vgrTableSort", "Sort", Text},
    {"vgrOutputFolder", "Output folder", Text},
    {"vgrIncludeFiles", "Include common files", Check},
    {"vgrTblDefault", "Default", Check},
    {"vgrTableList", "List Page", Category},
    {"vgrTblInlineAdd", "Inline Add", Check},
    {"vgrTblInlineCopy", "Inline Copy", Check},
    {"vgrTblInlineEdit", "Inline Edit", Check},
    {"vgrTblGridAdd", "Grid Add", Check},
    {"vgrTblGridEdit", "Grid Edit", Check},
    {"vgrTblDetailAdd", "Master/Detail Add (as Detail)", Check,
     "Enable Grid Add in Master/Detail Add (as the detail table)"},
    {"vgrTblDetailEdit", "Master/Detail Edit (as Detail)", Check,
     "Enable Grid Edit in Master/Detail Edit (as the detail table)"},
    {"vgrTblDetailView", "Master/Detail View (as Detail)", Check},
    {"vgrTblShowMultipleDetails", "Multiple detail tables", Check},
    {"vgrTblDetailShowCount", "Detail record count", Check},
    {"vgrTblShowBlankListPage", "Requires search criteria", Check},
    {"vgrTblDisplayRowCount", "Sequence number", Check},
    {"vgrTableSearch", "Search", Category},
    {"vgrTblBasicSearch", "Quick", Check},
    {"vgrTblBasicSearchDefault", "Default value (Quick)", Text, "Default value (for Quick Search)"},
    {"vgrBasicSearchType", "Default search type (Quick)", List, "Default search type (for Quick Search)"},
    {"vgrTblExtendedBasicSearch", "Extended", Check},
    {"vgrTblExtSearchFldPerRow", "Fields per row (Extended)", VgEditor::Spin, "Fields per row (for Extended Search)"},
    {"vgrTblSearch", "Advanced", Check},
    {"vgrTblModalSearch", "Modal dialog (Advanced) ", Check},
    {"vgrTblSearchHighlight", "Highlight", Check},
    {"vgrTableView", "View Page", Category},
    {"vgrTblView", "View", Check},
    {"vgrTblModalView", "Modal dialog", Check},
    {"vgrTableAdd", "Add Page", Category},
    {"vgrTblAdd", "Add", Check},
    {"vgrTblCopy", "Copy", Check},
    {"vgrTblAddCaptcha", "CAPTCHA", Check},
    {"vgrTblAddConfirm", "Confirm", Check},
    {"vgrTblModalAdd", "Modal dialog", Check},
    {"vgrTableDelete", "Delete Page", Category},
    {"vgrTblDelete", "Delete", Check},
    {"vgrTblInlineDelete", "Inline delete (Modal dialog)", Check},
    {"vgrTableEdit", "Edit Page", Category},
    {"vgrTblEdit", "Edit", Check},
    {"vgrTblEditCaptcha", "CAPTCHA", Check},
    {"vgrTblEditConfirm", "Confirm", Check},
    {"vgrTblCheckConcurrentUpdate", "Check conflicts", Check},
    {"vgrTblModalEdit", "Modal dialog", Check},
    {"vgrTableMultiUpdate", "Multi-Update Page", Category},
    {"vgrTblMultiUpdate", "Multi-Update", Check},
    {"vgrTblMultiUpdateConfirm", "Confirm", Check},
    {"vgrTblModalUpdate", "Modal dialog", Check},
    {"vgrAuditTrail", "Audit Trail", Category},
    {"vgrTblAuditTrail", "Audit Trail", Check},
    {"vgrEmailNotify", "Email Notification", Category},
    {"vgrTblSendMailOnAdd", "On Add", Check},
    {"vgrTblSendMailOnEdit", "On Edit", Check},
    {"vgrTblSendMailOnDelete", "On Delete", Check},
    {"vgrMultiPage", "Multi-Page", Category},
    {"vgrTblMultiPageType", "Multi-Page Type", List},
    {"vgrMultiPageLabels", "Page labels", Text},
    {"vgrTblMultiPageAdd", "Add page", Check},
    {"vgrTblMultiPageEdit", "Edit page", Check},
    {"vgrTblMultiPageView", "View page", Check},
    {"vgrRegisterMultiPage", "Registration page", Check},
    {"vgrTblMultiPageSearch", "Search page", Check},
    {"vgrReturnPages", "Return Pages", Category},
    {"vgrReturnOnAdd", "After add", List},
    {"vgrReturnOnEdit", "After edit", List},
    {"vgrReturnOnRegister", "After registration", List},
};

// None of these names starts with "vgrTbl", so KeyOfRow gives no key for them. A check row added
// here needs an entry in checkOptions or reportExports to be filled and stored, and another kind
// of row needs its own lines in fillOptionRows and writeOptionRow.
const RowSpec OptionRows[] = {
    {"vgrPaging", "Paging", Category},
    {"vgrPagerStyle", "Paging section style", List},
    {"vgrTopPager", "Paging section at top", Check},
    {"vgrBottomPager", "Paging section at bottom", Check},
    {"vgrExport", "Export", Category},
    {"vgrExportPrint", "Print", Check},
    {"vgrExportCSV", "CSV", Check},
    {"vgrExportHTML", "HTML", Check},
    {"vgrExportExcel", "Excel", Check},
    {"vgrExportWord", "Word", Check},
    {"vgrExportXML", "XML", Check},
    {"vgrExportPDF", "PDF", Check},
    {"vgrExportEmail", "Email", Check},
    {"vgrExportOptionBtnDropdown", "Use button dropdown", Check},
    {"vgrListPageOptions", "List Page", Category},
    {"vgrRecPerPage", "Records per page", VgEditor::Spin},
    {"vgrPageSizes", "Selectable page sizes", Text,
     "Specify the selectable page sizes as comma separated values (e.g. 10,20,50,100)"},
    {"vgrLinksOnLeft", "Links on left side", Check},
    {"vgrLinkButton", "Use buttons as links", Check},
    {"vgrListOptionBtnDropdown", "Use button dropdown for links", Check},
    {"vgrPagerBtnDropdown", "Use button dropdown in paging section", Check},
    {"vgrMultiDelete", "Multiple delete", Check, "Delete multiple records at one time"},
    {"vgrSortType", "Sort type", List},
    {"vgrMultiColumn", "Multiple column", VgEditor::EditablePickList, "Show multiple records per row"},
    {"vgrListPageExport", "Export", Check},
    {"vgrExportType", "Export type", List},
    {"vgrViewPageOptions", "View Page", Category},
    {"vgrViewPagePager", "Paging section", Check, "Enable paging section in View page"},
    {"vgrViewPageExport", "Export", Check, "Enable export in View page"},
    {"vgrEditPageOptions", "Edit Page", Category},
    {"vgrEditPagePager", "Paging section", Check},
};

// Taking the array by reference lets N be deduced, so a table can grow without a separate count to
// maintain.
template <size_t N>
void addRows(VerticalGrid* grid, VerticalGridRow* top, const RowSpec (&specs)[N])
{
    // Rows listed before the first category would hang directly under top; both tables start with
    // a category, so this is just the starting value.
    VerticalGridRow* category = top;
    for (const RowSpec& spec : specs) {
        const QString name = QString::fromLatin1(spec.name);
        const QString caption = QString::fromUtf8(spec.caption);
        // Categories go under top, not under the previous category, which keeps the groups side by
        // side and one level deep.
        VerticalGridRow* row = spec.editor == Category ? grid->addCategory(name, caption, top)
                                                       : grid->addRow(category, name, caption, spec.editor);
        // From here on the following rows belong to this category, until the next category line
        // replaces it.
        if (spec.editor == Category)
            category = row;
        row->setHint(QString::fromUtf8(spec.hint));
    }
}

VgButton glyphButton(const QString& hint)
{
    VgButton button;
    button.caption = QStringLiteral("Aa");
    button.hint = hint;
    return button;
}

// Must run after addRows, because the rows are fetched by name and used without a null test.
void setupTableRows(VerticalGrid* grid)
{
    // Applied to the check rows of this grid alone; setupOptionRows leaves the null state of its
    // check rows as the grid made it.
    for (VerticalGridRow* row : grid->editorRows())
        if (row->editor() == Check)
            row->setNullCheck(VgNullCheck::Unchecked);
    // The name is shown but not edited here: TablePage has no branch that stores it, and compares
    // its text with the current table's name to see which table is on show.
    grid->row("vgrTableName")->setReadOnly(true);
    grid->row("vgrTblCaption")->addButton(glyphButton(QStringLiteral("Multi-language captions")));
    grid->row("vgrTblFilter")->addButton(VgButton());
    VerticalGridRow* sort = grid->row("vgrTableSort");
    // The sort text is changed through the button's editor, which hands its result back to the
    // row; typing into it would store nothing.
    sort->setReadOnly(true);
    sort->addButton(VgButton());
    // The row still exists and is filled with the table's folder, and fillTableRows hides it again
    // on each fill.
    grid->row("vgrOutputFolder")->setRowVisible(false);
    grid->row("vgrBasicSearchType")->setItems(TableGridColumns::searchTypeItems());
    VerticalGridRow* perRow = grid->row("vgrTblExtSearchFldPerRow");
    perRow->setMinimum(1);
    perRow->setMaximum(999);
    // The tag sends edits of this row through the whole-number check in TablePage before the model
    // is written. It is the one row that carries it.
    perRow->setTag(TableOptionRows::WholeNumberTag);
    grid->row("vgrTblMultiPageType")
        ->setItems({QStringLiteral("Tabs"), QStringLiteral("Pills"), QStringLiteral("Accordion")});
    VerticalGridRow* labels = grid->row("vgrMultiPageLabels");
    labels->setReadOnly(true);
    // The order of the two buttons matters, since TablePage passes the clicked index on to the
    // form to tell them apart.
    labels->addButton(VgButton());
    labels->addButton(glyphButton(QStringLiteral("Multi-language page names")));
    // The three rows share one list of captions; TablePage converts the picked caption back to its
    // code when storing.
    for (const char* name : {"vgrReturnOnAdd", "vgrReturnOnEdit", "vgrReturnOnRegister"})
        grid->row(QString::fromLatin1(name))->setItems(TableOptionCodes::ReturnPageCaptions());
}

// Like setupTableRows, this needs the rows to exist already. The item texts come from
// TableOptionCodes so that a picked text can be translated back.
void setupOptionRows(VerticalGrid* grid)
{
    grid->row("vgrPagerStyle")->setItems(TableOptionCodes::PagerStyleItems());
    VerticalGridRow* perPage = grid->row("vgrRecPerPage");
    perPage->setMinimum(-1);
    // This is the largest 32-bit signed int, the upper end of what the toInt call in TablePage can
    // parse.
    perPage->setMaximum(2147483647);
    grid->row("vgrSortType")->setItems(TableOptionCodes::SortTypeItems());
    // The choices are plain digits because writeOptionRow parses the row's text as a whole number:
    // "12" is stored as 12.
    grid->row("vgrMultiColumn")
        ->setItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                    QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("12")});
    grid->row("vgrExportType")->setItems(TableOptionCodes::ExportTypeItems());
}

} // namespace

void TableOptionRows::BuildTableRows(VerticalGrid* grid)
{
    addRows(grid, nullptr, TableRows);
    setupTableRows(grid);
}

void TableOptionRows::BuildTableOptionRows(VerticalGrid* grid)
{
    // Added without a category and ahead of the groups. Greying the categories for global settings
    // therefore leaves this switch usable, and the user can turn it off again.
    grid->addRow(nullptr, QStringLiteral("vgrTableOptionsUseGlobal"), QStringLiteral("Use global settings"), Check);
    addRows(grid, nullptr, OptionRows);
    setupOptionRows(grid);
}

QString TableOptionRows::KeyOfRow(const QString& rowName)
{
    // Dropping the three characters "vgr" leaves the key: "vgrTblFilter" gives "TblFilter".
    // "vgrTableSort" has "Tab" where the prefix has "Tbl", so it gives an empty key and is not
    // bound.
    return rowName.startsWith(QLatin1String("vgrTbl")) ? rowName.mid(3) : QString();
}

// Pairs row names with member function pointers, so fillOptionRows and writeOptionRow handle these
// rows by one loop and one lookup instead of a branch per option. The list is static because
// checkOption hands out pointers into it.
const QList<TableOptionRows::CheckOption>& TableOptionRows::checkOptions()
{
    using T = _KWDTable;
    static const QList<CheckOption> options = {
        {QStringLiteral("vgrTopPager"), &T::Get_TopPager, &T::Set_TopPager},
        {QStringLiteral("vgrBottomPager"), &T::Get_BottomPager, &T::Set_BottomPager},
        {QStringLiteral("vgrLinksOnLeft"), &T::Get_LinksOnLeft, &T::Set_LinksOnLeft},
        {QStringLiteral("vgrMultiDelete"), &T::Get_MultiDelete, &T::Set_MultiDelete},
        {QStringLiteral("vgrViewPagePager"), &T::Get_ViewPagePager, &T::Set_ViewPagePager},
        {QStringLiteral("vgrEditPagePager"), &T::Get_EditPagePager, &T::Set_EditPagePager},
        {QStringLiteral("vgrViewPageExport"), &T::Get_ViewPageExport, &T::Set_ViewPageExport},
        {QStringLiteral("vgrListPageExport"), &T::Get_ListPageExport, &T::Set_ListPageExport},
        {QStringLiteral("vgrExportPrint"), &T::Get_ExportPrint, &T::Set_ExportPrint},
        {QStringLiteral("vgrExportWord"), &T::Get_ExportWord, &T::Set_ExportWord},
        {QStringLiteral("vgrExportExcel"), &T::Get_ExportExcel, &T::Set_ExportExcel},
        {QStringLiteral("vgrExportPDF"), &T::Get_ExportPDF, &T::Set_ExportPDF},
        {QStringLiteral("vgrExportEmail"), &T::Get_ExportEmail, &T::Set_ExportEmail},
        {QStringLiteral("vgrExportOptionBtnDropdown"), &T::Get_ExportOptionBtnDropdown, &T::Set_ExportOptionBtnDropdown},
        {QStringLiteral("vgrLinkButton"), &T::Get_LinkButton, &T::Set_LinkButton},
        {QStringLiteral("vgrListOptionBtnDropdown"), &T::Get_ListOptionBtnDropdown, &T::Set_ListOptionBtnDropdown},
        {QStringLiteral("vgrPagerBtnDropdown"), &T::Get_PagerBtnDropdown, &T::Set_PagerBtnDropdown},
        {QStringLiteral("vgrTableOptionsUseGlobal"), &T::Get_TableOptionsUseGlobal, &T::Set_TableOptionsUseGlobal},
    };
    return options;
}

// Kept apart because the fill differs: for a report these rows get an empty value instead of the
// getter's result. Storing does not differ, so checkOption searches both lists.
const QList<TableOptionRows::CheckOption>& TableOptionRows::reportExports()
{
    using T = _KWDTable;
    static const QList<CheckOption> options = {
        {QStringLiteral("vgrExportHTML"), &T::Get_ExportHTML, &T::Set_ExportHTML},
        {QStringLiteral("vgrExportXML"), &T::Get_ExportXML, &T::Set_ExportXML},
        {QStringLiteral("vgrExportCSV"), &T::Get_ExportCSV, &T::Set_ExportCSV},
    };
    return options;
}

// A linear search through both lists. The result points into a static list, so the caller must not
// delete it, and it stays valid after the call.
const TableOptionRows::CheckOption* TableOptionRows::checkOption(const QString& rowName)
{
    for (const QList<CheckOption>* list : {&checkOptions(), &reportExports()})
        for (const CheckOption& option : *list)
            if (option.row == rowName)
                return &option;
    // Null tells the caller that the row is no check option, such as a category or a text row.
    return nullptr;
}

// These are the five categories of OptionRows. ShowTableOptions greys or frees them on each fill,
// so a new category that follows the global settings has to be named here too.
QStringList TableOptionRows::globalCategories()
{
    return {QStringLiteral("vgrPaging"), QStringLiteral("vgrExport"), QStringLiteral("vgrListPageOptions"),
            QStringLiteral("vgrViewPageOptions"), QStringLiteral("vgrEditPageOptions")};
}

// A subset of globalCategories without paging and export. Those two follow when useGlobalChanged
// ends by refilling the page.
QStringList TableOptionRows::pageCategories()
{
    return {QStringLiteral("vgrListPageOptions"), QStringLiteral("vgrViewPageOptions"),
            QStringLiteral("vgrEditPageOptions")};
}
