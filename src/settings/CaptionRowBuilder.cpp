/*
 * Fills a grid with the translatable texts of one property kind. Build picks a branch for objects,
 * site texts or the menu, and the branches walk the model and add rows with one cell for each
 * language. A cell shows the stored phrase, or else the model's own text. Each translated row also
 * gets an entry in FCells and carries its index, so the phrase it stands for can be found again
 * from the row. Rows that only group others are given no index.
 */
#include "settings/CaptionRowBuilder.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDLanguage.h"
#include "model/KWDMenuItem.h"
#include "model/KWDMenus.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "settings/CaptionKinds.h"
#include "settings/UserValues.h"

#include <optional>

namespace {

// Text that reads the same with or without surrounding double quotes.
QString Unquoted(QString Text)
{
    // Takes off one pair at most: a 1 in quotes becomes a bare 1, while a lone quote character is
    // shorter than 2 and stays.
    if (Text.size() >= 2 && Text.startsWith(QLatin1Char('"')) && Text.endsWith(QLatin1Char('"')))
        Text = Text.mid(1, Text.size() - 2);
    return Text;
}

// The phrase, or the fallback where none is stored.
template <class Fallback>
QString OrElse(const QString& Phrase, const Fallback& fallback)
{
    // The fallback is a function so that the model is read only when the phrase is empty. An empty
    // stored phrase counts as none.
    return Phrase.isEmpty() ? fallback() : Phrase;
}

} // namespace

TCaptionRowBuilder::TCaptionRowBuilder(Grid& AGrid, const QList<TLangProp>& ALanguages, TCaptionCells& ACells)
    : FGrid(AGrid), FLanguages(ALanguages), FCells(ACells),
      FLanguage(ModelProject ? ModelProject->Get_Language() : nullptr)
{
    for (int j = 1; j <= FLanguages.size(); ++j)
        FLanguageColumns << LanguageColumn(j);
}

// Phrase is called once for each language before this returns, so callers can hand in lambdas that
// hold their locals by reference.
template <class PhraseOf>
GridRow* TCaptionRowBuilder::AddTranslatedRow(GridRow* Parent, const QString& Text, const TCellProp& Cell,
                                              const PhraseOf& Phrase)
{
    GridRow* row = FGrid.addRow(Parent);
    row->setCell(NameColumn(), Text);
    for (int j = 0; j < FLanguages.size(); ++j)
        row->setCell(FLanguageColumns.at(j), Phrase(FLanguages.at(j).Id));
    // Taken before the append, so it is the index the new entry gets: with 4 entries stored the
    // row carries 4. Swapping the two lines would point each row one past its entry.
    row->setUserData(int(FCells.size()));
    FCells << Cell;
    return row;
}

// Adds to what the grid and FCells hold and clears neither. Without a project, or for a number
// that is no kind, it adds no rows.
void TCaptionRowBuilder::Build(int AId)
{
    if (!FLanguage)
        return;
    if (CaptionKinds::IsObjectKind(AId)) {
        // Each type is a pass over the whole table list, so the rows come grouped in this order.
        for (const char* type : {"TABLE", "VIEW", "CUSTOMVIEW", "REPORT", "LINKTABLE"})
            AddTableNodes(QString::fromLatin1(type), AId);
    } else if (AId == 7 || AId == 8) {
        AddSiteNode(AId);
    } else if (AId == 9) {
        AddMenuNodes();
    }
}

void TCaptionRowBuilder::AddTableNodes(const QString& Type, int AId)
{
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    if (!database)
        return;
    const QString key = CaptionKinds::Key(AId);
    for (int i = 1; i <= database->Get_TableCount(); ++i) {
        const _KWDTablePtr table = database->Get_TableByIndex(i);
        if (!table || table->Get_TableType() != Type || !table->Get_Loaded())
            continue;
        if (AId == CaptionKinds::PageNameKind && !MainForm->IsMultiPage(table))
            continue;
        const QString name = table->Get_TableName();
        GridRow* row = nullptr;
        // For table captions the table's own row takes the translations; for other kinds it is a
        // plain heading, even where no field or page row follows.
        if (AId == 1) {
            row = AddTranslatedRow(nullptr, name, {name, QString(), key}, [&](const QString& lang) {
                return OrElse(FLanguage->GetTablePhrase(lang, name, key),
                              [&] { return table->GetPropertyValue(key).toString(); });
            });
        } else {
            row = FGrid.addRow();
            row->setCell(NameColumn(), name);
            if (CaptionKinds::IsFieldKind(AId))
                AddFieldNodes(row, table, AId);
            else if (AId == CaptionKinds::PageNameKind)
                AddPageNodes(row, table, MainForm->GetPageCount(table));
        }
        row->setImage(ImageLists::mainImage(MainForm->ObjectImageIndex(table)));
    }
}

void TCaptionRowBuilder::AddFieldNodes(GridRow* Parent, const _KWDTablePtr& Table, int AId)
{
    const _KWDFieldsPtr fields = Table->Get_Fields();
    if (!fields)
        return;
    const QString tableName = Table->Get_TableName();
    const QString key = CaptionKinds::Key(AId);
    const QIcon fieldImage = ImageLists::mainImage(ImageLists::FieldImage);
    for (int i = 1; i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr field = fields->Get_ItemByIndex(i);
        const QString fieldName = field->Get_FieldName();
        GridRow* row = nullptr;
        if (AId == CaptionKinds::UserValueKind) {
            // Tested before the row is added, so a field without user values leaves no empty
            // heading.
            if (DecodeUserValues(field->Get_UserValues()).isEmpty())
                continue;
            row = FGrid.addRow(Parent);
            row->setCell(NameColumn(), fieldName);
            AddUserValueNodes(row, tableName, field);
        } else {
            std::optional<QString> ownText;   // read once, for the first language without a phrase
            row = AddTranslatedRow(Parent, fieldName, {tableName, fieldName, key}, [&](const QString& lang) {
                return OrElse(FLanguage->GetFieldPhrase(lang, tableName, fieldName, key), [&] {
                    // The optional tells "not read yet" from "read and empty", so an empty
                    // property too is read only once for all languages.
                    if (!ownText)
                        ownText = field->GetPropertyValue(key).toString();
                    return *ownText;
                });
            });
        }
        row->setImage(fieldImage);
    }
}

// The user values are numbered as the User Values panel keeps them: empty
// entries do not count, every other one does.
void TCaptionRowBuilder::AddUserValueNodes(GridRow* Parent, const QString& TableName, const _KWDFieldPtr& Field)
{
    const QString fieldName = Field->Get_FieldName();
    const TUserValues values = DecodeUserValues(Field->Get_UserValues());
    // A phrase hangs on the value's place, not its text: the second value uses FldTagCaption2, and
    // removing the first one moves the others to other keys.
    for (int k = 1; k <= values.size(); ++k) {
        const TUserValue& value = values.at(k - 1);
        const QString key = CaptionKinds::UserValueKey(k);
        AddTranslatedRow(Parent, Unquoted(value.Value), {TableName, fieldName, key},
                         [&](const QString& lang) {
                             return OrElse(FLanguage->GetFieldPhrase(lang, TableName, fieldName, key),
                                           [&] { return value.Label; });
                         });
    }
}

void TCaptionRowBuilder::AddPageNodes(GridRow* Parent, const _KWDTablePtr& Table, int PageCount)
{
    const QString tableName = Table->Get_TableName();
    for (int k = 1; k <= PageCount; ++k) {
        const QString key = CaptionKinds::PageNameKey(k);
        const QString pageText = QStringLiteral("Page %1").arg(k);
        AddTranslatedRow(Parent, pageText, {tableName, QString(), key}, [&](const QString& lang) {
            // Three steps for page 2: the phrase under TblPageCaption2, then the table's property
            // of that name, then the text "Page 2".
            return OrElse(FLanguage->GetTablePhrase(lang, tableName, key), [&] {
                return OrElse(Table->GetPropertyValue(key).toString(), [&] { return pageText; });
            });
        });
    }
}

void TCaptionRowBuilder::AddSiteNode(int AId)
{
    const QString key = CaptionKinds::Key(AId);
    // A site text belongs to no table or field, so both stay empty and the key alone names it.
    AddTranslatedRow(nullptr, CaptionKinds::Caption(AId), {QString(), QString(), key},
                     [&](const QString& lang) {
                         return OrElse(FLanguage->GetProjectPhrase(lang, key),
                                       [&] { return ModelRoot->GetSetting(key).toString(); });
                     });
}

void TCaptionRowBuilder::AddMenuNodes()
{
    const _KWDMenusPtr menus = ModelRoot->Get_Menus();
    if (!menus)
        return;
    // Hidden items are dropped first. A child is reached only through its parent's row, so what
    // hangs below a hidden item gets no row either.
    QList<_KWDMenuItemPtr> shown;
    for (int i = 1; i <= ModelProject->Get_MenuItemCount(); ++i) {
        const _KWDMenuItemPtr item = menus->Get_Item(i);
        if (item && item->Get_Show())
            shown << item;
    }
    QSet<int> added;
    for (const _KWDMenuItemPtr& item : std::as_const(shown))
        if (item->Get_ParentId() == -1)
            AddMenuRow(nullptr, item, shown, added);
}

void TCaptionRowBuilder::AddMenuChildNodes(GridRow* Parent, int ParentId, const QList<_KWDMenuItemPtr>& Items,
                                           QSet<int>& Added)
{
    for (const _KWDMenuItemPtr& item : Items)
        if (item->Get_ParentId() == ParentId)
            AddMenuRow(Parent, item, Items, Added);
}

void TCaptionRowBuilder::AddMenuRow(GridRow* Parent, const _KWDMenuItemPtr& Item,
                                    const QList<_KWDMenuItemPtr>& Items, QSet<int>& Added)
{
    const int id = Item->Get_Id();
    if (Added.contains(id))
        return;
    // Noted before the children are added: done after, a loop in the parent ids would never end.
    // Two items with one id give one row.
    Added.insert(id);
    // Menu phrases are looked up by item id, so the id as text stands where other rows have the
    // property key.
    const QString idText = QString::number(id);
    const QString text = Item->Get_Text();
    GridRow* row = AddTranslatedRow(Parent, text, {QString(), QString(), idText},
                                    [&](const QString& lang) {
                                        return OrElse(FLanguage->GetMenuPhrase(lang, idText, QStringLiteral("MenuText")),
                                                      [&] { return text; });
                                    });
    AddMenuChildNodes(row, id, Items, Added);
}
