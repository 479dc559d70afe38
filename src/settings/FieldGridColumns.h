#pragma once

#include "model/KWDFwd.h"
#include "platform/GridColumn.h"

#include <QIcon>

#include <QList>
#include <QString>
#include <QStringList>

class _KWDField;

// The column ids of the Fields grid. Every cell of FieldGrid is reached
// through these ids, so a layout that moves or hides columns never changes
// which cell code reads or writes.
namespace FGridIdx {
inline const QString FieldNameColumn = QStringLiteral("FieldNameColumn");
inline const QString DataTypeColumn = QStringLiteral("DataTypeColumn");
inline const QString ChrMaxLenColumn = QStringLiteral("ChrMaxLenColumn");
inline const QString ExpressionColumn = QStringLiteral("ExpressionColumn");
inline const QString DisplayAsColumn = QStringLiteral("DisplayAsColumn");
inline const QString AddColumn = QStringLiteral("AddColumn");
inline const QString DefaultValueColumn = QStringLiteral("DefaultValueColumn");
inline const QString PrimaryKeyColumn = QStringLiteral("PrimaryKeyColumn");
inline const QString ListColumn = QStringLiteral("ListColumn");
inline const QString ExportColumn = QStringLiteral("ExportColumn");
inline const QString ViewColumn = QStringLiteral("ViewColumn");
inline const QString ViewAsColumn = QStringLiteral("ViewAsColumn");
inline const QString EditColumn = QStringLiteral("EditColumn");
inline const QString TitleColumn = QStringLiteral("TitleColumn");
inline const QString ReadOnlyColumn = QStringLiteral("ReadOnlyColumn");
inline const QString TagColumn = QStringLiteral("TagColumn");
inline const QString SortColumn = QStringLiteral("SortColumn");
inline const QString AggregateColumn = QStringLiteral("AggregateColumn");
inline const QString WidthColumn = QStringLiteral("WidthColumn");
inline const QString WrapColumn = QStringLiteral("WrapColumn");
inline const QString BasicSearchColumn = QStringLiteral("BasicSearchColumn");
inline const QString ExtSearchColumn = QStringLiteral("ExtSearchColumn");
inline const QString PageColumn = QStringLiteral("PageColumn");
inline const QString SearchColumn = QStringLiteral("SearchColumn");
inline const QString SrchOprColumn = QStringLiteral("SrchOprColumn");
inline const QString SrchDefaultColumn = QStringLiteral("SrchDefaultColumn");
inline const QString SrchOpr2Column = QStringLiteral("SrchOpr2Column");
inline const QString SrchDefault2Column = QStringLiteral("SrchDefault2Column");
inline const QString MultiUpdateColumn = QStringLiteral("MultiUpdateColumn");
inline const QString AutoUpdateValueColumn = QStringLiteral("AutoUpdateValueColumn");
} // namespace FGridIdx

// What each Fields-grid column is: its look, and for check columns the
// field option it shows and writes and when a field may take it.
class FieldGridColumns
{
public:
    // When a check option applies to a field.
    enum class Applies
    {
        Always,
        Updatable,            // IsUpdatableField
        UpdatableOrEditOnly,  // ... or an edit-only field (a click on Edit only)
        Searchable,
        QuickSearchable,
        KeyType,              // Primary Key: the type may be part of a key
    };

    struct CheckOption
    {
        QString columnId;
        bool (_KWDField::*get)() const = nullptr;
        void (_KWDField::*set)(bool) = nullptr;
        Applies onClick = Applies::Always;
        // Set-all over the column: edit-only fields do not count here.
        Applies onSetAll = Applies::Always;
        bool setAll = true;          // "&Select all" works on the column
        int refusedMessage = 0;      // numbered message when a click is refused
        bool viewAdvice = false;     // message 6 when switched on for a "VIEW"
    };

    struct Band
    {
        QString id;
        QString caption;
    };

    static QList<Band> bands();
    // Every column, grouped by band from left to right.
    static QList<GridColumn> columns();
    static const QList<CheckOption>& checkOptions();
    static const CheckOption* checkOption(const QString& columnId);
    // Whether an option applies to a field of that type and updatability.
    static bool applies(Applies rule, const _KWDField& field);

    // The values of the image columns, in list order.
    static QStringList viewTagValues();
    static QStringList editTagValues();
    static QStringList aggregateValues();
    // The picture of an edit or view tag value (upper case), shown by the tag
    // columns' lists and the tag bars; a null icon for none and "HIDDEN".
    static QIcon tagImage(const QString& tag);

    // The search operators a field offers: Search Opr 1 and Search Opr 2
    // (the latter starts with an empty choice and has no "BETWEEN"); both
    // empty for a field that cannot be searched.
    struct SearchOperators
    {
        QStringList first;
        QStringList second;
    };
    static SearchOperators searchOperators(const _KWDField& field);
};
