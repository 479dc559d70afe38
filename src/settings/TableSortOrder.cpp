/*
 * Turns the sort positions stored in an object's fields into one line of text and hands it to the
 * Tables grid through the SortOrderText handler.
 */
#include "settings/TableSortOrder.h"

#include "app/MainForm.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDTable.h"

namespace {
const int SortPositions = 6;
}

void TableSortOrder::setupTableSortOrder()
{
    form()->TableGridHandlers.SortOrderText = [this](const _KWDTablePtr& table) {
        QString text;
        GetSortOrder(table, text);
        return text;
    };
}

void TableSortOrder::GetSortOrder(const _KWDTablePtr& Table, QString& S) const
{
    QString quoteStart;
    QString quoteEnd;
    // Without an object the quotes stay empty; SortOrderOf then returns before it uses them.
    if (Table)
        form()->GetSQLQuote(quoteStart, quoteEnd);
    S = SortOrderOf(Table, quoteStart, quoteEnd);
}

// Each position takes the first field, in field order, that holds it.
QString TableSortOrder::SortOrderOf(const _KWDTablePtr& Table, const QString& QuoteStart, const QString& QuoteEnd)
{
    const _KWDFieldsPtr fields = Table ? Table->Get_Fields() : nullptr;
    if (!fields)
        return QString();
    const int count = fields->Get_Count();
    QStringList parts;
    // Positions run in the outer loop, so the text follows them and not the field order: with A at
    // position 2 and B at 1, B comes first. A position no field holds adds nothing, not even a
    // comma.
    for (int position = 1; position <= SortPositions; ++position)
        for (int i = 1; i <= count; ++i) {
            const _KWDFieldPtr field = fields->Get_Item(QVariant(i));
            if (field && field->Get_SortSequence() == position) {
                parts << DatabaseKinds::QuoteName(field->Get_FieldName(), QuoteStart, QuoteEnd) + QLatin1Char(' ')
                             + field->Get_SortDirection();
                break;
            }
        }
    return parts.join(QStringLiteral(", "));
}
