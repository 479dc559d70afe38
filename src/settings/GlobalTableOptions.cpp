/*
 * Compares a table's page options with the project-wide values and copies those values into the
 * table, driven by one list of entries that each hold a name, a comparison and a copy step.
 * SameAsGlobalOptions walks that list directly and stops at the first difference.
 * CopyGlobalOptions first gathers what the copy steps need to know about the table, then walks
 * CopyOrder and finds each entry by its name. A new option therefore needs an entry in the list
 * and the same name in CopyOrder, or it is compared but not copied.
 */
#include "settings/GlobalTableOptions.h"

#include "model/KWDProject.h"
#include "model/KWDTable.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Facts about the receiving table that a copy step cannot read from the project. CopyGlobalOptions
// fills it once and passes the same values to each step.
struct CopyContext
{
    bool report = false;
    bool hasKeyFields = false;
};

// One table option with its project-wide value.
struct GlobalOption
{
    // The key that CopyOrder uses; it must match the name there exactly, including case.
    const char* name;
    // Empty for an option that is copied but not compared, so test it before calling: calling an
    // empty std::function throws.
    std::function<bool(const _KWDTable&, const _KWDProject&)> same;
    // Must be set in each entry, because CopyGlobalOptions calls it without a test.
    std::function<void(_KWDTable&, const _KWDProject&, const CopyContext&)> copy;
};

// The # operator turns the table member into the entry's name, so GLOBAL_OPTION(TopPager,
// PagingAtTop) is found as "TopPager" and pairs Get_TopPager with Get_PagingAtTop. The two names
// often differ, and the table's one comes first.
#define GLOBAL_OPTION(TableMember, ProjectMember)                                                            \
    GlobalOption                                                                                             \
    {                                                                                                        \
        #TableMember, [](const _KWDTable& t, const _KWDProject& p) { return t.Get_##TableMember() == p.Get_##ProjectMember(); }, \
            [](_KWDTable& t, const _KWDProject& p, const CopyContext&) { t.Set_##TableMember(p.Get_##ProjectMember()); }      \
    }

// An export a report never offers: copied as off for reports.
#define NON_REPORT_EXPORT(TableMember, ProjectMember)                                                        \
    GlobalOption                                                                                             \
    {                                                                                                        \
        #TableMember, [](const _KWDTable& t, const _KWDProject& p) { return t.Get_##TableMember() == p.Get_##ProjectMember(); }, \
            [](_KWDTable& t, const _KWDProject& p, const CopyContext& c) {                                   \
                t.Set_##TableMember(!c.report && p.Get_##ProjectMember());                                   \
            }                                                                                                \
    }

const std::vector<GlobalOption>& options()
{
    // Built on the first call and kept for the rest of the run, so the references that option()
    // hands out stay valid.
    static const std::vector<GlobalOption> all = {
        GLOBAL_OPTION(RecPerPage, RecordsPerPage),
        GLOBAL_OPTION(PageSizes, SelectablePageSizes),
        GLOBAL_OPTION(PagerStyle, PagerStyle),
        GLOBAL_OPTION(TopPager, PagingAtTop),
        GLOBAL_OPTION(BottomPager, PagingAtBottom),
        GLOBAL_OPTION(MultiDelete, MultipleDelete),
        GLOBAL_OPTION(MultiColumn, RecordsPerRow),
        GLOBAL_OPTION(SortType, SortType),
        GLOBAL_OPTION(LinksOnLeft, LinksOnLeft),
        GLOBAL_OPTION(LinkButton, UseButtonsAsLinks),
        GLOBAL_OPTION(ListOptionBtnDropdown, LinksButtonDropdown),
        GLOBAL_OPTION(ExportOptionBtnDropdown, ExportButtonDropdown),
        GLOBAL_OPTION(PagerBtnDropdown, PagingButtonDropdown),
        NON_REPORT_EXPORT(ExportXML, ExportXml),
        NON_REPORT_EXPORT(ExportCSV, ExportCsv),
        GLOBAL_OPTION(ExportEmail, ExportEmail),
        GlobalOption{"ExportType",
                     [](const _KWDTable& t, const _KWDProject& p) { return t.Get_ExportType() == p.Get_ExportType(); },
                     [](_KWDTable& t, const _KWDProject& p, const CopyContext& c) {
                         const QString type = p.Get_ExportType();
                         // Only "SELECTED" depends on key fields: with hasKeyFields false it is
                         // stored as "PAGE", with true it stays "SELECTED", and any other type
                         // passes through unchanged.
                         const bool needsKeys = type == QLatin1String("SELECTED");
                         t.Set_ExportType(needsKeys && !c.hasKeyFields ? QStringLiteral("PAGE") : type);
                     }},
        GLOBAL_OPTION(ViewPagePager, ViewPagePaging),
        GLOBAL_OPTION(EditPagePager, EditPagePaging),
        GLOBAL_OPTION(ViewPageExport, ViewPageExport),
        GLOBAL_OPTION(ListPageExport, ListPageExport),
        GLOBAL_OPTION(ExportPrint, ExportPrint),
        NON_REPORT_EXPORT(ExportHTML, ExportHtml),
        GLOBAL_OPTION(ExportWord, ExportWord),
        GLOBAL_OPTION(ExportExcel, ExportExcel),
        GLOBAL_OPTION(ExportPDF, ExportPdf),
        // Taken over but never compared: it has no row of its own here.
        GlobalOption{"TableInlineDelete", nullptr,
                     [](_KWDTable& t, const _KWDProject& p, const CopyContext&) {
                         t.Set_TableInlineDelete(p.Get_InlineDelete());
                     }},
    };
    return all;
}

#undef GLOBAL_OPTION
#undef NON_REPORT_EXPORT

const GlobalOption& option(const char* name)
{
    for (const GlobalOption& each : options())
        if (qstrcmp(each.name, name) == 0)
            return each;
    // Reached when CopyOrder holds a name without an entry. The options before it in the order
    // have already been copied by then.
    throw std::logic_error(std::string("No table option ") + name);
}

// The order options are taken over in; the export choices a report lacks come last.
const char* const CopyOrder[] = {
    "RecPerPage",   "PageSizes",    "PagerStyle",       "TopPager",      "BottomPager",  "MultiDelete",
    "MultiColumn",  "SortType",     "LinksOnLeft",      "TableInlineDelete", "ExportPrint", "ExportWord",
    "ExportExcel",  "ExportEmail",  "ExportType",       "ViewPagePager", "ViewPageExport", "LinkButton",
    "ListOptionBtnDropdown", "ExportOptionBtnDropdown", "PagerBtnDropdown", "EditPagePager", "ListPageExport",
    "ExportPDF",    "ExportXML",    "ExportCSV",        "ExportHTML",
};

} // namespace

bool GlobalTableOptions::SameAsGlobalOptions(const _KWDTable& Table, const _KWDProject& Project)
{
    // Entries without a comparison are passed over, so they cannot make a table count as
    // different.
    for (const GlobalOption& each : options())
        if (each.same && !each.same(Table, Project))
            return false;
    return true;
}

void GlobalTableOptions::CopyGlobalOptions(_KWDTable& Table, const _KWDProject& Project, bool HasKeyFields)
{
    // Both facts are settled before the first copy step runs; key fields are the caller's to
    // determine, as the table is not asked for them here.
    CopyContext context;
    context.report = Table.Get_TableType() == QLatin1String("REPORT");
    context.hasKeyFields = HasKeyFields;
    for (const char* name : CopyOrder)
        option(name).copy(Table, Project, context);
}
