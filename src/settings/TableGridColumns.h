#pragma once

#include "model/KWDFwd.h"
#include "platform/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

class _KWDTable;

// The column ids of the Tables grid. Every cell of TableGrid is reached
// through these ids, so a layout that moves or hides columns never changes
// which cell code reads or writes.
namespace TblGridIdx {
inline const QString TableNameColumn = QStringLiteral("TableNameColumn");
inline const QString TableGenerateColumn = QStringLiteral("TableGenerateColumn");
inline const QString TableCaptionColumn = QStringLiteral("TableCaptionColumn");
inline const QString TableAddColumn = QStringLiteral("TableAddColumn");
inline const QString TableCopyColumn = QStringLiteral("TableCopyColumn");
inline const QString TableDelColumn = QStringLiteral("TableDelColumn");
inline const QString TableEditColumn = QStringLiteral("TableEditColumn");
inline const QString TableInlineAddColumn = QStringLiteral("TableInlineAddColumn");
inline const QString TableInlineCopyColumn = QStringLiteral("TableInlineCopyColumn");
inline const QString TableInlineEditColumn = QStringLiteral("TableInlineEditColumn");
inline const QString TableViewColumn = QStringLiteral("TableViewColumn");
inline const QString TableSearchColumn = QStringLiteral("TableSearchColumn");
inline const QString TableFilterColumn = QStringLiteral("TableFilterColumn");
inline const QString TableSortColumn = QStringLiteral("TableSortColumn");
inline const QString TableDefaultColumn = QStringLiteral("TableDefaultColumn");
inline const QString TableAuditTrailColumn = QStringLiteral("TableAuditTrailColumn");
inline const QString TableEmailOnAddColumn = QStringLiteral("TableEmailOnAddColumn");
inline const QString TableEmailOnDeleteColumn = QStringLiteral("TableEmailOnDeleteColumn");
inline const QString TableEmailOnEditColumn = QStringLiteral("TableEmailOnEditColumn");
inline const QString TableCaptchaColumn = QStringLiteral("TableCaptchaColumn");
inline const QString TableAddConfirmColumn = QStringLiteral("TableAddConfirmColumn");
inline const QString TableEditCaptchaColumn = QStringLiteral("TableEditCaptchaColumn");
inline const QString TableEditConfirmColumn = QStringLiteral("TableEditConfirmColumn");
inline const QString TableQuickSearchColumn = QStringLiteral("TableQuickSearchColumn");
inline const QString TableQuickSearchDefColumn = QStringLiteral("TableQuickSearchDefColumn");
inline const QString TableQuickSearchTypeColumn = QStringLiteral("TableQuickSearchTypeColumn");
inline const QString TableExtSearchColumn = QStringLiteral("TableExtSearchColumn");
inline const QString TableExtSearchFldPerRowColumn = QStringLiteral("TableExtSearchFldPerRowColumn");
inline const QString TableAdvSearchColumn = QStringLiteral("TableAdvSearchColumn");
inline const QString TableModalSearchColumn = QStringLiteral("TableModalSearchColumn");
inline const QString TableHighlightSearchColumn = QStringLiteral("TableHighlightSearchColumn");
inline const QString TableGridAddColumn = QStringLiteral("TableGridAddColumn");
inline const QString TableGridEditColumn = QStringLiteral("TableGridEditColumn");
inline const QString TableDetailAddColumn = QStringLiteral("TableDetailAddColumn");
inline const QString TableDetailEditColumn = QStringLiteral("TableDetailEditColumn");
inline const QString TableDetailViewColumn = QStringLiteral("TableDetailViewColumn");
inline const QString TableMultipleDetailColumn = QStringLiteral("TableMultipleDetailColumn");
inline const QString TableDetailCountColumn = QStringLiteral("TableDetailCountColumn");
inline const QString TableSeqNoColumn = QStringLiteral("TableSeqNoColumn");
inline const QString TableSearchCriteriaColumn = QStringLiteral("TableSearchCriteriaColumn");
inline const QString TableMultiUpdateColumn = QStringLiteral("TableMultiUpdateColumn");
inline const QString TableMultiUpdateConfirmColumn = QStringLiteral("TableMultiUpdateConfirmColumn");
inline const QString TableCheckConflictsColumn = QStringLiteral("TableCheckConflictsColumn");
inline const QString TableModalAddColumn = QStringLiteral("TableModalAddColumn");
inline const QString TableModalEditColumn = QStringLiteral("TableModalEditColumn");
inline const QString TableModalUpdateColumn = QStringLiteral("TableModalUpdateColumn");
inline const QString TableModalViewColumn = QStringLiteral("TableModalViewColumn");
inline const QString TableInlineDeleteColumn = QStringLiteral("TableInlineDeleteColumn");
} // namespace TblGridIdx

// What each Tables-grid column is: its look, and for check columns the
// option of _KWDTable it shows and writes, how report rows show it, and the
// advice a switch to True brings.
class TableGridColumns
{
public:
    // How a check cell of a report or custom-file row is filled.
    enum class ReportFill
    {
        Same,       // the model's value
        Gated,      // the model's value while the row is editable, else "False"
        False       // always "False" for objects of type "REPORT"
    };
    // Show-again advice owed to a project setting that is still blank.
    enum class SettingAdvice
    {
        None,
        Email,      // 23: sender or recipient address
        AuditTrail, // 24: audit trail folder
        Captcha     // 32: the CAPTCHA extension
    };

    struct CheckOption
    {
        QString columnId;
        bool (_KWDTable::*get)() const = nullptr;
        void (_KWDTable::*set)(bool) = nullptr;
        ReportFill reportFill = ReportFill::Same;
        bool viewAdviceOnMember = false;   // 6 for views and custom views
        bool viewAdviceOnGroup = false;    // 6 for the "Views" and "Custom Views" groups
        SettingAdvice settingAdvice = SettingAdvice::None;
    };

    struct Band
    {
        QString id;
        QString caption;
    };

    static QList<Band> bands();
    // Every column in design order.
    static QList<GridColumn> columns();
    // Every check column with its option (Default included).
    static const QList<CheckOption>& checkOptions();
    static const CheckOption* checkOption(const QString& columnId);

    // The check columns a group row sets for all its members (all but Default).
    static QStringList checkColumns();
    // The only columns that apply to reports and custom files.
    static QStringList generalColumns();

    // The option linked to a switch: switching columnId to `on` also sets
    // the returned column to the same value; empty when there is none.
    static QString linkedColumn(const QString& columnId, bool on);

    // "Search type" list texts and the values stored for them.
    static QString searchTypeText(const QString& stored);
    static QString searchTypeValue(const QString& text);
    static QStringList searchTypeItems();
};
