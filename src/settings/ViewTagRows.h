#pragma once

#include "platform/VerticalGrid.h"
#include "settings/EditTagRows.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The rows of the View Tag panel (vgViewTag): how the field shows on list and
// view pages, as formatted text in a DIV or as an image, each with a
// hyperlink, a tooltip and a custom view tag. Categories hold their rows; the
// panel builds, loads and writes rows from this table only.
namespace ViewTagRows {

using EditTagRows::FieldProperty;
using EditTagRows::PropertyOf;

// How a row's value is stored in its field property.
enum class Stored
{
    AsHeld,        // integer, text or Boolean as the row holds it
    WholeNumber,   // typed text, stored only when it is a whole number
    ThreeState,    // checked -1, unchecked 0, partial -2
    Elsewhere,     // by the panel's own handler or a button, never here
};

struct Row
{
    QString name;
    QString caption;
    VgEditor editor = VgEditor::Text;
    QString category;   // the category row holding it; empty at the top level
    FieldProperty property;
    Stored stored = Stored::AsHeld;
    QStringList items;  // fixed items; rows filled on focus have none here
    bool readOnly = false;
    bool clearsOnDelete = false;
    int buttons = 0;
    QVariant minimum;
    QVariant maximum;
};

const std::vector<Row>& rows();
const Row* find(const QString& name);
// Builds the rows into an empty grid, all hidden.
void build(VerticalGrid* grid);

// The Format row's choices, and the string functions offered.
const QStringList& Formats();
const QStringList& StringFunctions();

// Row names the panel's handlers refer to.
inline const QString Div = QStringLiteral("vgrDiv");
inline const QString Align = QStringLiteral("vgrAlign");
inline const QString Italic = QStringLiteral("vgrItalic");
inline const QString Bold = QStringLiteral("vgrBold");
inline const QString Format = QStringLiteral("vgrFormat");
inline const QString StringFunc = QStringLiteral("vgrStringFunc");
inline const QString DTNamedFormat = QStringLiteral("vgrDTNamedFormat");
inline const QString DigitNo = QStringLiteral("vgrDigitNo");
inline const QString LeadDigit = QStringLiteral("vgrLeadDigit");
inline const QString UseParen = QStringLiteral("vgrUseParen");
inline const QString GroupDigits = QStringLiteral("vgrGroupDigits");
inline const QString MemoReplaceCrLf = QStringLiteral("vgrMemoReplaceCrLf");
inline const QString MemoMaxLength = QStringLiteral("vgrMemoMaxLength");
inline const QString Image = QStringLiteral("vgrImage");
inline const QString Width = QStringLiteral("vgrWidth");
inline const QString Height = QStringLiteral("vgrHeight");
inline const QString Alt = QStringLiteral("vgrAlt");
inline const QString ViewResizeImage = QStringLiteral("vgrViewResizeImage");
inline const QString Hyperlink = QStringLiteral("vgrHyperlink");
inline const QString HrefFld = QStringLiteral("vgrHrefFld");
inline const QString HrefFldOrig = QStringLiteral("vgrHrefFldOrig");
inline const QString Target = QStringLiteral("vgrTarget");
inline const QString APrefix = QStringLiteral("vgrAPrefix");
inline const QString ASuffix = QStringLiteral("vgrASuffix");
inline const QString ACustomAttributes = QStringLiteral("vgrACustomAttributes");
inline const QString Tooltip = QStringLiteral("vgrTooltip");
inline const QString TooltipFld = QStringLiteral("vgrTooltipFld");
inline const QString TooltipWidth = QStringLiteral("vgrTooltipWidth");
inline const QString ViewCustomAttributes = QStringLiteral("vgrViewCustomAttributes");
inline const QString ViewTemplate = QStringLiteral("vgrViewTemplate");

} // namespace ViewTagRows
