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

// Builds one row of a field panel's row table, a setting at a time. Self
// (the panel's own builder) adds the settings only its rows have.
template <class RowType, class Self>
class RowMaker
{
public:
    Self& clearsOnDelete() { m_row.clearsOnDelete = true; return self(); }
    Self& buttons(int count) { m_row.buttons = count; return self(); }
    operator RowType() const { return m_row; }

protected:
    RowMaker(const char* name, const char* caption, VgEditor editor, FieldProperty property)
    {
        m_row.name = QString::fromLatin1(name);
        m_row.caption = QString::fromLatin1(caption);
        m_row.editor = editor;
        m_row.property = std::move(property);
    }
    Self& self() { return static_cast<Self&>(*this); }

    RowType m_row;
};

// Short names of the editors for the row tables.
namespace Editors {
constexpr VgEditor Category = VgEditor::Category;
constexpr VgEditor Text = VgEditor::Text;
constexpr VgEditor Check = VgEditor::Check;
constexpr VgEditor Spin = VgEditor::Spin;
constexpr VgEditor List = VgEditor::PickList;
constexpr VgEditor TypedList = VgEditor::EditablePickList;
} // namespace Editors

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
