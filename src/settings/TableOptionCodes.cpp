/*
 * Translates between the codes the model stores and the texts the option grids show, for return
 * pages, pager style, sort type and export type. The item lists and both directions of a
 * translation draw on the same constants, so a text offered in a list maps back to the code it
 * stands for. Nothing here touches a grid or the model: TablePage asks for texts when it fills
 * rows and for codes when it stores an edit.
 */
#include "settings/TableOptionCodes.h"

#include <QPair>
#include <QVector>

#include <algorithm>

namespace {

const QVector<QPair<QString, QString>>& returnPages()
{
    static const QVector<QPair<QString, QString>> pages = {
        {QStringLiteral("_LIST"), QStringLiteral("List Page")},     {QStringLiteral("_VIEW"), QStringLiteral("View Page")},
        {QStringLiteral("_EDIT"), QStringLiteral("Edit Page")},     {QStringLiteral("_DELETE"), QStringLiteral("Delete Page")},
        {QStringLiteral("_ADD"), QStringLiteral("Add Page")},
    };
    return pages;
}

const QString NumericPage = QStringLiteral("NumericPage");
const QString NextPrev = QStringLiteral("NextPrev");
const QString NoSort = QStringLiteral("None");
const QString SingleColumn = QStringLiteral("Single column");
const QString MultipleColumn = QStringLiteral("Multiple column");
const QString AllPages = QStringLiteral("All pages");

} // namespace

const QString TableOptionCodes::SelectedRecords = QStringLiteral("Selected records");
const QString TableOptionCodes::CurrentPage = QStringLiteral("Current page");

void TableOptionCodes::PageCodeToCaption(const QString& Code, QString& Caption)
{
    // Copying the input first makes it the fallback: "done.php" matches no code and comes back as
    // it is, while "_list" becomes "List Page".
    Caption = Code;
    for (const auto& [code, caption] : returnPages())
        if (Code.compare(code, Qt::CaseInsensitive) == 0)
            Caption = caption;
}

void TableOptionCodes::PageCaptionToCode(const QString& Caption, QString& Code)
{
    Code = Caption;
    // Captions are compared with exact case, unlike codes: "Add Page" gives "_ADD", but "add page"
    // passes through as typed.
    for (const auto& [code, caption] : returnPages())
        if (Caption == caption)
            Code = code;
}

QStringList TableOptionCodes::ReturnPageCaptions()
{
    QStringList captions;
    for (const auto& page : returnPages())
        captions << page.second;
    // The pages are declared as list, view, edit, delete, add; sorting gives Add, Delete, Edit,
    // List, View.
    std::sort(captions.begin(), captions.end());
    return captions;
}

QStringList TableOptionCodes::PagerStyleItems()
{
    return {NumericPage, NextPrev};
}

QString TableOptionCodes::PagerStyleText(int style)
{
    return style == 1 ? NumericPage : style == 2 ? NextPrev : QString();
}

bool TableOptionCodes::PagerStyleValue(const QString& text, int& style)
{
    // An unknown text leaves style untouched, so a caller must test the result before using it.
    if (text == NumericPage)
        style = 1;
    else if (text == NextPrev)
        style = 2;
    else
        return false;
    return true;
}

QStringList TableOptionCodes::SortTypeItems()
{
    return {NoSort, SingleColumn, MultipleColumn};
}

QString TableOptionCodes::SortTypeText(int sortType)
{
    return sortType == 0 ? NoSort : sortType == 2 ? MultipleColumn : SingleColumn;
}

int TableOptionCodes::SortTypeValue(const QString& text)
{
    // The fallback is 1 here and "Single column" in SortTypeText, so an unknown value lands on the
    // same choice in both directions.
    return text == NoSort ? 0 : text == MultipleColumn ? 2 : 1;
}

QStringList TableOptionCodes::ExportTypeItems()
{
    return {AllPages, CurrentPage, SelectedRecords};
}

QString TableOptionCodes::ExportTypeText(const QString& stored)
{
    if (stored == QLatin1String("ALL"))
        return AllPages;
    if (stored == QLatin1String("PAGE"))
        return CurrentPage;
    if (stored == QLatin1String("SELECTED"))
        return SelectedRecords;
    return QString();
}

QString TableOptionCodes::ExportTypeValue(const QString& text)
{
    if (text == AllPages)
        return QStringLiteral("ALL");
    if (text == CurrentPage)
        return QStringLiteral("PAGE");
    if (text == SelectedRecords)
        return QStringLiteral("SELECTED");
    return QString();
}
