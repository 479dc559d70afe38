/*
 * Describes the Fields grid as data: its bands and columns, the field option behind each check
 * column, the rules for when an option may change, and the operators offered for searching. Small
 * builders set the common column and option values, which the tables then vary. FieldGridClick
 * finds the option of a clicked column with checkOption, tests its rule with applies, and then
 * calls the setter stored in it, except for Primary Key, which it switches itself. Column ids tie
 * the two tables together, so a check column without an option entry would ignore clicks.
 */
#include "settings/FieldGridColumns.h"

#include "app/ImageLists.h"
#include "model/KWDField.h"
#include "settings/FieldTypes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>

#include <algorithm>

namespace {

using namespace FGridIdx;
using Applies = FieldGridColumns::Applies;

// Band ids, which columns name as their band and bands() pairs with captions. Id and caption are
// separate texts: "ListPage" is the id of the band captioned "List Page".
const QString FieldBand = QStringLiteral("Field");
const QString GeneralBand = QStringLiteral("General");
const QString ListBand = QStringLiteral("ListPage");
const QString ViewBand = QStringLiteral("ViewPage");
const QString EditBand = QStringLiteral("EditPage");
const QString AddBand = QStringLiteral("AddPage");
const QString MultiUpdateBand = QStringLiteral("MultiUpdatePage");
const QString SearchBand = QStringLiteral("AdvancedSearchPage");

GridColumn textColumn(const QString& id, const QString& caption, const QString& band, int width = 80)
{
    return GridColumn::make(id, caption, band, GridColumnKind::Text, width);
}

GridColumn readOnlyColumn(const QString& id, const QString& caption, const QString& band, int width = 64)
{
    GridColumn column = textColumn(id, caption, band, width);
    column.editable = false;
    return column;
}

// Check cells are switched by the grid's click handler, never by the grid;
// the column stays "editable" so its boxes are drawn active.
GridColumn checkColumn(const QString& id, const QString& caption, const QString& band)
{
    GridColumn column = GridColumn::make(id, caption, band, GridColumnKind::Check, 48);
    column.toggleOnClick = false;
    return column;
}

GridColumn listColumn(const QString& id, const QString& caption, const QString& band, GridColumnKind kind,
                      int rows = 15)
{
    GridColumn column = GridColumn::make(id, caption, band, kind, 80);
    column.dropDownRows = rows;
    return column;
}

// An image list opens its list on request only (double click, F2, Enter).
GridColumn imageColumn(const QString& id, const QString& caption, const QString& band, const QStringList& values,
                       QIcon (*imageOf)(const QString&), int rows = 15)
{
    GridColumn column = listColumn(id, caption, band, GridColumnKind::ImageList, rows);
    column.items = values;
    // Images run parallel to the items, one for each value. A value without a picture still adds
    // an empty icon, or the later pictures would shift to the wrong values.
    for (const QString& value : values)
        column.itemImages.append(imageOf(value));
    column.immediateEditor = false;
    // The widest value shows whole with its picture, whatever width a stored
    // layout holds.
    const QFontMetrics metrics(QApplication::font());
    int widest = 0;
    for (const QString& value : values)
        widest = std::max(widest, metrics.horizontalAdvance(value));
    // With a widest text of 90 pixels and an average character of 7, the minimum is 90 + 16 + 21 =
    // 127, which also replaces the default width of 80. With a widest text of 30 the minimum is 67
    // and the width stays 80.
    column.minWidth = widest + 16 + 3 * metrics.averageCharWidth();
    column.width = std::max(column.width, column.minWidth);
    return column;
}

FieldGridColumns::CheckOption option(const QString& id, bool (_KWDField::*get)() const, void (_KWDField::*set)(bool),
                                     Applies onClick = Applies::Always, int refused = 0, bool viewAdvice = false)
{
    FieldGridColumns::CheckOption o;
    o.columnId = id;
    o.get = get;
    o.set = set;
    o.onClick = onClick;
    // Set-all is stricter than a click for one rule. A field that is edit-only but not updatable
    // can have Edit switched by a click, while set-all passes over it. The other rules are the
    // same for both.
    o.onSetAll = onClick == Applies::UpdatableOrEditOnly ? Applies::Updatable : onClick;
    // Zero means that a refused click gives no message.
    o.refusedMessage = refused;
    o.viewAdvice = viewAdvice;
    return o;
}

QList<FieldGridColumns::CheckOption> makeCheckOptions()
{
    using F = _KWDField;
    FieldGridColumns::CheckOption key =
        option(PrimaryKeyColumn, &F::Get_FieldPrimaryKey, &F::Set_FieldPrimaryKey, Applies::KeyType, 3);
    // Set-all calls just the field's setter. A key change must also update the table's key-field
    // list, which only the click path does, so Primary Key is kept out of set-all.
    key.setAll = false;
    // The number after a rule is the message for a refused click. The three search options have a
    // rule but no number, so a click on an unsuitable type does nothing visible. The final true
    // asks for advice when the option is switched on in a view.
    return {
        key,
        option(ListColumn, &F::Get_FieldList, &F::Set_FieldList),
        option(ExportColumn, &F::Get_FieldExport, &F::Set_FieldExport),
        option(SortColumn, &F::Get_FieldSort, &F::Set_FieldSort),
        option(ViewColumn, &F::Get_FieldView, &F::Set_FieldView),
        option(EditColumn, &F::Get_FieldEdit, &F::Set_FieldEdit, Applies::UpdatableOrEditOnly, 4, true),
        option(AddColumn, &F::Get_FieldAdd, &F::Set_FieldAdd, Applies::Updatable, 4, true),
        option(SearchColumn, &F::Get_FieldSearch, &F::Set_FieldSearch, Applies::Searchable),
        option(BasicSearchColumn, &F::Get_FieldQuickSearch, &F::Set_FieldQuickSearch, Applies::QuickSearchable),
        option(ExtSearchColumn, &F::Get_FieldExtSearch, &F::Set_FieldExtSearch, Applies::Searchable),
        option(ReadOnlyColumn, &F::Get_FieldReadOnly, &F::Set_FieldReadOnly),
        option(WrapColumn, &F::Get_FieldWrap, &F::Set_FieldWrap),
        option(MultiUpdateColumn, &F::Get_FieldMultiUpdate, &F::Set_FieldMultiUpdate, Applies::Updatable, 4, true),
    };
}

const QStringList Comparisons = {"=", "<>", "<", "<=", ">", ">="};
const QString Between = QStringLiteral("BETWEEN");
const QStringList TextMatches = {"LIKE", "NOT LIKE", "STARTS WITH", "ENDS WITH"};

// A lookup field searched through its display value compares as text.
bool searchesAsText(const _KWDField& field)
{
    // All four conditions are needed; a lookup that lacks its link field or display field is
    // compared by the field's own type. An integer field with a complete, sortable lookup gets
    // LIKE and the other text matches.
    return !field.Get_LookupTable().isEmpty() && !field.Get_LinkField().isEmpty()
           && !field.Get_DisplayField1().isEmpty() && field.Get_AllowSort().toBool();
}

} // namespace

QList<FieldGridColumns::Band> FieldGridColumns::bands()
{
    return {{FieldBand, "Field"},
            {GeneralBand, "General"},
            {ListBand, "List Page"},
            {ViewBand, "View Page"},
            {EditBand, "Edit Page"},
            {AddBand, "Add Page"},
            {MultiUpdateBand, "Multi-Update Page"},
            {SearchBand, "Advanced Search Page"}};
}

QList<GridColumn> FieldGridColumns::columns()
{
    // FieldGridClick finds a row's field by the text of this cell, so it must hold the plain field
    // name. The column is read-only and can be neither moved nor hidden.
    GridColumn name = readOnlyColumn(FieldNameColumn, "Field Name", FieldBand, 120);
    name.movable = false;
    name.hideable = false;

    GridColumn page = listColumn(PageColumn, "Page No.", GeneralBand, GridColumnKind::Spin);
    page.width = 56;
    page.minimum = 0;
    page.maximum = 99;

    // Columns stand grouped by band, in the order of bands(). Captions are no keys, as "Default
    // Value" and "Default value" are two different columns; code must go by the ids.
    return {
        name,
        // General
        readOnlyColumn(DataTypeColumn, "Data Type", GeneralBand, 120),
        readOnlyColumn(ChrMaxLenColumn, "Size", GeneralBand, 48),
        readOnlyColumn(ExpressionColumn, "Expression", GeneralBand, 80),
        GridColumn::make(DisplayAsColumn, "Caption", GeneralBand, GridColumnKind::Button, 80),
        checkColumn(PrimaryKeyColumn, "Primary Key", GeneralBand),
        page,
        listColumn(AutoUpdateValueColumn, "Auto-Update Value", GeneralBand, GridColumnKind::PickList),
        // List Page
        checkColumn(ListColumn, "List", ListBand),
        checkColumn(ExportColumn, "Export", ListBand),
        checkColumn(SortColumn, "Sort", ListBand),
        imageColumn(AggregateColumn, "Aggregate", ListBand, aggregateValues(), &FieldGridColumns::aggregateImage),
        textColumn(WidthColumn, "Width", ListBand, 48),
        checkColumn(WrapColumn, "Wrap", ListBand),
        checkColumn(BasicSearchColumn, "Quick Search", ListBand),
        checkColumn(ExtSearchColumn, "Ext. Search", ListBand),
        // View Page
        checkColumn(ViewColumn, "View", ViewBand),
        imageColumn(ViewAsColumn, "View Tag", ViewBand, viewTagValues(), &FieldGridColumns::tagImage),
        // Edit Page
        checkColumn(EditColumn, "Edit", EditBand),
        GridColumn::make(TitleColumn, "Title", EditBand, GridColumnKind::Button, 80),
        checkColumn(ReadOnlyColumn, "Read Only", EditBand),
        imageColumn(TagColumn, "Edit Tag", EditBand, editTagValues(), &FieldGridColumns::tagImage, 10),
        // Add Page
        checkColumn(AddColumn, "Add", AddBand),
        textColumn(DefaultValueColumn, "Default Value", AddBand),
        // Multi-Update Page
        checkColumn(MultiUpdateColumn, "Multi-Update", MultiUpdateBand),
        // Advanced Search Page
        checkColumn(SearchColumn, "Search", SearchBand),
        listColumn(SrchOprColumn, "Search Opr 1", SearchBand, GridColumnKind::PickList),
        textColumn(SrchDefaultColumn, "Default value", SearchBand, 80),
        listColumn(SrchOpr2Column, "Search Opr 2", SearchBand, GridColumnKind::PickList),
        textColumn(SrchDefault2Column, "Default value 2", SearchBand, 80),
    };
}

const QList<FieldGridColumns::CheckOption>& FieldGridColumns::checkOptions()
{
    // Built once and kept until the program ends, so the pointers that checkOption returns into
    // this list stay valid.
    static const QList<CheckOption> options = makeCheckOptions();
    return options;
}

const FieldGridColumns::CheckOption* FieldGridColumns::checkOption(const QString& columnId)
{
    for (const CheckOption& o : checkOptions())
        if (o.columnId == columnId)
            return &o;
    // Columns without a check option, such as Width, end here, and callers rely on the null to
    // ignore them.
    return nullptr;
}

bool FieldGridColumns::applies(Applies rule, const _KWDField& field)
{
    const int type = field.Get_FieldDataType();
    switch (rule) {
    case Applies::Always:
        return true;
    case Applies::Updatable:
        return IsUpdatableField(field);
    case Applies::UpdatableOrEditOnly:
        // An edit-only field passes even when it is not updatable.
        return IsUpdatableField(field) || field.Get_FieldEditOnly();
    case Applies::Searchable:
        return IsSearchableType(type);
    case Applies::QuickSearchable:
        return IsQuickSearchableType(type);
    case Applies::KeyType:
        return KeyTypes.contains(type);
    }
    // Reached only by a value outside the enumeration, which then applies to no field. Without a
    // default case, a compiler can warn when a new rule is not handled above.
    return false;
}

QStringList FieldGridColumns::viewTagValues()
{
    return {"FORMATTED TEXT", "IMAGE"};
}

QStringList FieldGridColumns::editTagValues()
{
    return {"", "TEXT", "PASSWORD", "RADIO", "CHECKBOX", "SELECT", "TEXTAREA", "FILE", "HIDDEN"};
}

QIcon FieldGridColumns::tagImage(const QString& tag)
{
    using I = ImageLists;
    // One table serves the view tags and the edit tags, as their names do not overlap. The lookup
    // is case-sensitive.
    static const QHash<QString, int> images = {
        {"TEXT", I::TextTagImage},         {"PASSWORD", I::PasswordTagImage}, {"RADIO", I::RadioTagImage},
        {"CHECKBOX", I::CheckboxTagImage}, {"SELECT", I::SelectTagImage},     {"TEXTAREA", I::TextAreaTagImage},
        {"FILE", I::FileTagImage},         {"FORMATTED TEXT", I::FormattedTextTagImage},
        {"IMAGE", I::ImageTagImage},
    };
    const auto found = images.constFind(tag);
    // The empty tag and HIDDEN have no entry and get an empty icon.
    return found == images.constEnd() ? QIcon() : ImageLists::mainImage(*found);
}

QIcon FieldGridColumns::aggregateImage(const QString& aggregate)
{
    // The picture is chosen by position in aggregateValues: the empty value gives 0, COUNT gives 2
    // and an unknown text -1. Reordering that list would therefore change which picture each value
    // gets.
    return ImageLists::aggregateImage(int(aggregateValues().indexOf(aggregate)));
}

QStringList FieldGridColumns::aggregateValues()
{
    return {"", "TOTAL", "COUNT", "AVERAGE"};
}

// Gives the choices for both search operator columns. A nullable integer without a lookup gets
// USER SELECT, the six comparisons, BETWEEN, IS NULL and IS NOT NULL first; its second list starts
// with a blank and leaves out BETWEEN. A type that cannot be searched gets no operators.
FieldGridColumns::SearchOperators FieldGridColumns::searchOperators(const _KWDField& field)
{
    const int type = field.Get_FieldDataType();
    if (!IsSearchableType(type))
        return {};
    QStringList list;
    // Booleans are tested first, so a boolean field keeps just these two comparisons even when it
    // has a complete lookup.
    if (BooleanTypes.contains(type))
        list = QStringList{"=", "<>"};
    else if (StringTypes.contains(type) || searchesAsText(field))
        list = Comparisons + QStringList{Between} + TextMatches;
    else
        list = Comparisons + QStringList{Between};
    list.prepend(QStringLiteral("USER SELECT"));
    // The null tests are offered only where the field can hold null.
    if (!field.Get_FieldNotNull())
        list << QStringLiteral("IS NULL") << QStringLiteral("IS NOT NULL");
    // The second list is copied after the null tests are added, so it carries them too.
    QStringList second = list;
    second.removeAll(Between);
    second.prepend(QString());
    return {list, second};
}
