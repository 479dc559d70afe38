/*
 * Works out page counts and page labels from the page numbers of a table's fields. pageNumbers
 * collects the raw numbers, which GetPageCount and IsMultiPage judge by different rules. Labels
 * are stored on the table in delimited form but shown in the settings row as comma text, so each
 * path converts between the two.
 */
#include "settings/MultiPageSettings.h"

#include "app/MainForm.h"
#include "kwd/DelimitedText.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDTable.h"
#include "platform/CommaText.h"
#include "settings/frmMultiPage.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace {
const QChar LabelSeparator = QLatin1Char('|');
const int PageNamesProperty = 15;
}

// One entry per field that can be read, repeats included; the list is empty without a table or
// fields.
QList<int> MultiPageSettings::pageNumbers(const _KWDTablePtr& Table)
{
    QList<int> pages;
    if (!Table)
        return pages;
    BookmarkGuard bookmark(*form());
    const _KWDFieldsPtr fields = Table->Get_Fields();
    const int count = fields ? fields->Get_Count() : 0;
    for (int i = 1; i <= count; ++i)
        if (const _KWDFieldPtr field = fields->Get_ItemByIndex(i))
            pages << field->Get_FieldPageNo();
    return pages;
}

int MultiPageSettings::GetPageCount(const _KWDTablePtr& Table)
{
    const QList<int> pages = pageNumbers(Table);
    int count = 0;
    // For four fields on pages 1, 3, 3 and 9, the 9 exceeds the four entries and is passed over,
    // giving 3.
    for (int page : pages)
        if (page >= 0 && page <= pages.size())
            count = std::max(count, page);
    return count;
}

bool MultiPageSettings::IsMultiPage(const _KWDTablePtr& Table)
{
    const QList<int> pages = pageNumbers(Table);
    // Two fields both on page 2 give false here, although GetPageCount returns 2.
    return QSet<int>(pages.cbegin(), pages.cend()).size() > 1;
}

QStringList MultiPageSettings::ReadPageLabels(const QString& stored)
{
    return SplitDelimitedText(stored, LabelSeparator);
}

QString MultiPageSettings::WritePageLabels(const QStringList& labels)
{
    return JoinDelimitedText(labels, LabelSeparator);
}

// Stored labels "Main" and an empty one with three pages give "Main", "Page 2", "Page 3". Labels
// beyond pageCount are dropped.
QStringList MultiPageSettings::PageLabels(const QStringList& stored, int pageCount)
{
    QStringList labels;
    for (int page = 1; page <= pageCount; ++page) {
        const QString label = page <= stored.size() ? stored.at(page - 1) : QString();
        labels << (label.isEmpty() ? QStringLiteral("Page %1").arg(page) : label);
    }
    return labels;
}

QString MultiPageSettings::MultiPageLabelsText()
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return QString();
    const int pages = GetPageCount(table);
    if (pages < 2)
        return QString();
    return ListToCommaText(PageLabels(ReadPageLabels(table->Get_TablePageCaption()), pages));
}

bool MultiPageSettings::vgrMultiPageLabelsEditPropertiesButtonClick(int AButtonIndex, QString& rowText)
{
    if (AButtonIndex == 1) {
        if (MultiPageHandlers.ShowPropertyEditor)
            MultiPageHandlers.ShowPropertyEditor(PageNamesProperty);
        // False tells the caller that rowText was not changed, even though the editor was opened.
        return false;
    }
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return false;
    auto dialog = std::make_unique<TfrmMultiPage>();
    dialog->setWindowTitle(QStringLiteral("Multi-Page - ") + table->Get_TableName());
    dialog->SetLabels(PageLabels(ReadPageLabels(table->Get_TablePageCaption()), GetPageCount(table)));
    if (!dialog->Execute())
        return false;
    const QStringList labels = dialog->Labels();
    // The table gets the delimited form and the row the comma text, both from the same list.
    table->Set_TablePageCaption(WritePageLabels(labels));
    rowText = ListToCommaText(labels);
    return true;
}
