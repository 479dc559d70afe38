/*
 * Describes the View Tag grid as one table and creates the grid's rows from it. buildTable ties
 * most editor rows to a getter and setter of _KWDField and says how the value is stored; rows
 * keeps the finished table, and build turns each entry into a hidden grid row. The panel later
 * looks entries up with find to load and write values, so a row's behaviour is mostly decided
 * here. Table order matters, because a category must exist in the grid before the rows it holds.
 */
#include "settings/ViewTagRows.h"

#include "model/KWDField.h"

namespace ViewTagRows {

namespace {

// A row of the View Tag table.
class Make : public EditTagRows::RowMaker<Row, Make>
{
public:
    // RowMaker takes Make as a template argument so that its own setters, such as buttons and
    // clearsOnDelete, can be chained with the ones below.
    Make(const char* name, const char* caption, VgEditor editor, const QString& category,
         FieldProperty property = {})
        : RowMaker(name, caption, editor, std::move(property))
    {
        m_row.category = category;
    }
    Make& stored(Stored how) { m_row.stored = how; return *this; }
    Make& items(const QStringList& items) { m_row.items = items; return *this; }
    // Also sets the storage to Elsewhere, so the panel's edit handler does not write the row. A
    // stored call placed later in the chain would undo that.
    Make& readOnly() { m_row.readOnly = true; m_row.stored = Stored::Elsewhere; return *this; }
    // Rows that do not call this keep invalid QVariants as limits, and build passes those on as
    // they are.
    Make& range(int minimum, int maximum) { m_row.minimum = minimum; m_row.maximum = maximum; return *this; }
};

using F = _KWDField;
using namespace EditTagRows::Editors;
const QString Top;

// Each entry names its category by row name, and that category has to stand earlier: vgrWidth
// names Image, which is added just before it. Format and DTNamedFormat carry no property because
// the panel translates their values itself. Width, Height and MemoMaxLength are plain text
// editors, so they are marked WholeNumber to have the typed text checked before it is stored.
// StringFunc, DTNamedFormat, HrefFld and TooltipFld have no items because the panel fills them on
// focus.
std::vector<Row> buildTable()
{
    return {
        Make("vgrDiv", "DIV Tag Attributes", Category, Top),
        Make("vgrAlign", "Align", List, Div, PropertyOf(&F::Get_ViewAlign, &F::Set_ViewAlign))
            .items({"", "left", "center", "right", "justify"}),
        Make("vgrItalic", "Italic", Check, Div, PropertyOf(&F::Get_ViewItalic, &F::Set_ViewItalic)),
        Make("vgrBold", "Bold", Check, Div, PropertyOf(&F::Get_ViewBold, &F::Set_ViewBold)),
        Make("vgrFormat", "Format", TypedList, Div).stored(Stored::Elsewhere).items(Formats()),
        Make("vgrStringFunc", "String function", TypedList, Div,
             PropertyOf(&F::Get_StringFunction, &F::Set_StringFunction)),
        Make("vgrDTNamedFormat", "Date/Time named format ", List, Div).stored(Stored::Elsewhere),
        Make("vgrDigitNo", "No. of digits after decimal", Spin, Div, PropertyOf(&F::Get_DigitNo, &F::Set_DigitNo))
            .range(0, 999),
        Make("vgrLeadDigit", "Include leading digit", Check, Div, PropertyOf(&F::Get_LeadDigit, &F::Set_LeadDigit))
            .stored(Stored::ThreeState),
        Make("vgrUseParen", "Use ( ) for negative nos.", Check, Div, PropertyOf(&F::Get_UseParen, &F::Set_UseParen))
            .stored(Stored::ThreeState),
        Make("vgrGroupDigits", "Group digits using delimiter", Check, Div,
             PropertyOf(&F::Get_GroupDigits, &F::Set_GroupDigits))
            .stored(Stored::ThreeState),
        Make("vgrMemoReplaceCrLf", "Replace CR+LF by <BR>", Check, Div,
             PropertyOf(&F::Get_MemoReplaceCrLf, &F::Set_MemoReplaceCrLf)),
        Make("vgrMemoMaxLength", "Max length (List page)", Text, Div,
             PropertyOf(&F::Get_MemoMaxLength, &F::Set_MemoMaxLength))
            .stored(Stored::WholeNumber),
        Make("vgrImage", "IMG Tag Attributes", Category, Top),
        Make("vgrWidth", "Width", Text, Image, PropertyOf(&F::Get_ImageWidth, &F::Set_ImageWidth))
            .stored(Stored::WholeNumber),
        Make("vgrHeight", "Height", Text, Image, PropertyOf(&F::Get_ImageHeight, &F::Set_ImageHeight))
            .stored(Stored::WholeNumber),
        Make("vgrAlt", "Alt", Text, Image, PropertyOf(&F::Get_ImageAlt, &F::Set_ImageAlt)).buttons(1),
        Make("vgrViewResizeImage", "Resize image", Check, Image,
             PropertyOf(&F::Get_ViewResizeImage, &F::Set_ViewResizeImage)),
        Make("vgrHyperlink", "Hyperlink", Category, Top),
        Make("vgrHrefFld", "HREF field", List, Hyperlink, PropertyOf(&F::Get_HrefField, &F::Set_HrefField))
            .clearsOnDelete(),
        Make("vgrHrefFldOrig", "Original field value", Check, Hyperlink,
             PropertyOf(&F::Get_HrefFieldOriginal, &F::Set_HrefFieldOriginal)),
        Make("vgrTarget", "Target", TypedList, Hyperlink, PropertyOf(&F::Get_HrefTarget, &F::Set_HrefTarget))
            .items({"", "_top", "_parent", "_self", "_blank"}),
        Make("vgrAPrefix", "Prefix", TypedList, Hyperlink, PropertyOf(&F::Get_HrefPrefix, &F::Set_HrefPrefix))
            .items({"", "http://", "mailto:", "ftp://", "file:///", "news://"}),
        Make("vgrASuffix", "Suffix", Text, Hyperlink, PropertyOf(&F::Get_HrefSuffix, &F::Set_HrefSuffix)),
        Make("vgrACustomAttributes", "Custom attributes", Text, Hyperlink,
             PropertyOf(&F::Get_HrefCustomAttributes, &F::Set_HrefCustomAttributes)),
        Make("vgrTooltip", "Tooltip", Category, Top),
        Make("vgrTooltipFld", "Tooltip field", List, Tooltip, PropertyOf(&F::Get_TooltipField, &F::Set_TooltipField))
            .clearsOnDelete(),
        Make("vgrTooltipWidth", "Tooltip width", Spin, Tooltip,
             PropertyOf(&F::Get_TooltipWidth, &F::Set_TooltipWidth))
            .range(0, 99999),
        // Moves under DIV or IMG as the panel loads.
        Make("vgrViewCustomAttributes", "Custom attributes", Text, Div,
             PropertyOf(&F::Get_ViewCustomAttributes, &F::Set_ViewCustomAttributes)),
        Make("vgrViewTemplate", "Custom View Tag", Text, Top, PropertyOf(&F::Get_ViewTemplate, &F::Set_ViewTemplate))
            .readOnly()
            .buttons(2),
    };
}

} // namespace

const QStringList& Formats()
{
    // The panel compares these texts exactly when it picks the dependent rows, and loadRow shows a
    // stored format missing from this list as "None". A new or renamed format therefore needs
    // changes in both places.
    static const QStringList formats = {"None", "Currency", "Date/Time", "Number", "Percent", "String"};
    return formats;
}

const QStringList& StringFunctions()
{
    // The empty first entry lets the user choose no function; the others include the leading dot
    // as part of the text.
    static const QStringList functions = {"", ".ToLower()", ".ToString()", ".ToUpper()", ".Trim()"};
    return functions;
}

const std::vector<Row>& rows()
{
    // Built on the first call and constant afterwards, so the pointers that find returns stay
    // valid until the program ends.
    static const std::vector<Row> table = buildTable();
    return table;
}

const Row* find(const QString& name)
{
    // Case is ignored, so "VGRDIV" finds vgrDiv. Two names that differ only in case would clash,
    // and the first would win. An unknown name gives null, which callers have to test for.
    for (const Row& row : rows())
        if (row.name.compare(name, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

void build(VerticalGrid* grid)
{
    for (const Row& spec : rows()) {
        // The parent is looked up among the rows added so far, which is why a category has to
        // precede its rows in the table.
        VerticalGridRow* row = grid->addRow(grid->row(spec.category), spec.name, spec.caption, spec.editor);
        // The tag marks on the grid row itself that its text must be a whole number; all other
        // rows get 0.
        row->setTag(spec.stored == Stored::WholeNumber ? EditTagRows::WholeNumberTag : 0);
        row->setItems(spec.items);
        // Only these rows can be set to partial, the state the panel stores as -2; other check
        // boxes offer just on and off.
        row->setThreeState(spec.stored == Stored::ThreeState);
        row->setReadOnly(spec.readOnly);
        row->setClearsOnDelete(spec.clearsOnDelete);
        row->setMinimum(spec.minimum);
        row->setMaximum(spec.maximum);
        // The buttons are all alike; the panel tells them apart by the index that comes with the
        // click.
        for (int i = 0; i < spec.buttons; ++i)
            row->addButton(VgButton());
        // Which rows belong on screen depends on the view tag, so they stay hidden until
        // TabFmtTextShow or TabImageShow shows its own set.
        row->setRowVisible(false);
    }
}

} // namespace ViewTagRows
