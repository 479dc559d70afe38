#pragma once

#include "model/KWDFwd.h"
#include "platform/VerticalGrid.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// The rows of the Edit Tag panel (vgEditTag) as one table: each row's name,
// caption, editor and limits, the field property it shows and writes, and the
// edit tags that show it. The panel builds its grid, loads and writes rows
// from this table only.
namespace EditTagRows {

// A field property read and written as a QVariant of its own type.
struct FieldProperty
{
    std::function<QVariant(const _KWDField&)> get;
    std::function<void(_KWDField&, const QVariant&)> set;
    explicit operator bool() const { return bool(get); }
};

// The property of a getter and setter pair of _KWDField (used where
// _KWDField is complete).
template <class Field, class T>
FieldProperty PropertyOf(T (Field::*get)() const, void (Field::*set)(T))
{
    return {[get](const _KWDField& field) { return QVariant::fromValue((static_cast<const Field&>(field).*get)()); },
            [set](_KWDField& field, const QVariant& value) { (static_cast<Field&>(field).*set)(value.value<T>()); }};
}

// Rows that hold whole numbers carry this tag: typed text is stored only
// when it is one.
constexpr int WholeNumberTag = 1;

enum class WriteMode
{
    Typed,       // written as the value changes (every keystroke)
    OnEditEnd,   // written when the edit ends ("Custom value")
    Elsewhere,   // written by its own handler or by a button, never here
};

struct Row
{
    QString name;
    QString caption;
    VgEditor editor = VgEditor::Text;
    // Letters of the edit tags that show the row: T TEXT, P PASSWORD, R RADIO,
    // C CHECKBOX, S SELECT, A TEXTAREA, H HIDDEN, F FILE. Validation rows have
    // none: the validation settings decide them.
    QString tags;
    FieldProperty property;
    WriteMode write = WriteMode::Typed;
    bool wholeNumber = false;
    bool stringFieldsOnly = false;   // shown only for fields of StringTypes
    bool validation = false;
    bool readOnly = false;           // shown, changed only through its buttons
    bool clearsOnDelete = false;
    int buttons = 0;
    QString hint;
    QVariant minimum;
    QVariant maximum;
};

const std::vector<Row>& rows();
const Row* find(const QString& name);
// The letter of an upper-case edit tag in `Row::tags` ('\0' for none).
QChar tagLetter(const QString& tag);
// Whether the row shows for the upper-case edit tag on a field of the type
// (validation rows: never by this rule).
bool showsFor(const Row& row, const QString& tag, int fieldDataType);

// Builds the rows into an empty grid, all hidden.
void build(VerticalGrid* grid);

// Row names the panel's handlers refer to.
inline const QString InputAttributes = QStringLiteral("vgrInputAttributes");
inline const QString HiddenValue = QStringLiteral("vgrHiddenValue");
inline const QString EditCustomAttributes = QStringLiteral("vgrEditCustomAttributes");
inline const QString SelectMulti = QStringLiteral("vgrSelectMulti");
inline const QString FileNameFld = QStringLiteral("vgrFileNameFld");
inline const QString FileTypeFld = QStringLiteral("vgrFileTypeFld");
inline const QString FileSizeFld = QStringLiteral("vgrFileSizeFld");
inline const QString FileWidthFld = QStringLiteral("vgrFileWidthFld");
inline const QString FileHeightFld = QStringLiteral("vgrFileHeightFld");
inline const QString UploadFolder = QStringLiteral("vgrUploadFolder");
inline const QString ResizeImage = QStringLiteral("vgrResizeImage");
inline const QString Events = QStringLiteral("vgrEvents");
inline const QString LinkTable = QStringLiteral("vgrLinkTable");
inline const QString Dropdown = QStringLiteral("vgrDropdown");
inline const QString DropdownWidth = QStringLiteral("vgrDropdownWidth");
inline const QString DropdownHeight = QStringLiteral("vgrDropdownHeight");
inline const QString CheckDuplicate = QStringLiteral("vgrCheckDuplicate");
inline const QString Validation = QStringLiteral("vgrValidation");
inline const QString Validate = QStringLiteral("vgrValidate");
inline const QString ValidateRequired = QStringLiteral("vgrValidateRequired");
inline const QString PopupCalendar = QStringLiteral("vgrPopupCalendar");
inline const QString ServerValidateArgs = QStringLiteral("vgrServerValidateArgs");
inline const QString ClientValidateArgs = QStringLiteral("vgrClientValidateArgs");
inline const QString ErrorMsg = QStringLiteral("vgrErrorMsg");
inline const QString Min = QStringLiteral("vgrMin");
inline const QString Max = QStringLiteral("vgrMax");

} // namespace EditTagRows
