/*
 * Holds the fixed table of edit tag rows and answers questions from it: which rows exist, which
 * field property each one reads and writes, and which edit tags show it. Each tag is reduced to
 * one letter, and a row lists the letters it belongs to. build turns the table into hidden grid
 * rows; showsFor later tells by tag and data type which of them to show. Grid rows and table rows
 * are tied together by name alone, through find.
 */
#include "settings/EditTagRows.h"

#include "model/KWDField.h"
#include "settings/FieldTypes.h"

namespace EditTagRows {

namespace {

// T is deduced from the getter and the setter together, so both must use exactly the same type. A
// getter returning QString with a setter taking a const reference would not compile.
template <class T>
FieldProperty property(T (_KWDField::*get)() const, void (_KWDField::*set)(T))
{
    return PropertyOf(get, set);
}

// A row of the Edit Tag table.
class Make : public RowMaker<Row, Make>
{
public:
    // A row without a property, such as a category, gets an empty one, which loading and writing
    // test for before they use it.
    Make(const char* name, const char* caption, VgEditor editor, const char* tags, FieldProperty property = {})
        : RowMaker(name, caption, editor, std::move(property))
    {
        m_row.tags = QString::fromLatin1(tags);
    }
    // Each setter returns the maker itself, so calls can be chained. Those inherited from RowMaker
    // return Make as well, which is why hint can follow clearsOnDelete.
    Make& wholeNumber() { m_row.wholeNumber = true; return *this; }
    Make& stringFieldsOnly() { m_row.stringFieldsOnly = true; return *this; }
    Make& validation() { m_row.validation = true; return *this; }
    Make& write(WriteMode mode) { m_row.write = mode; return *this; }
    // A read-only row is also marked as written elsewhere, so a change of its value is not stored
    // through its property. A write call later in the chain would undo that.
    Make& readOnly() { m_row.readOnly = true; m_row.write = WriteMode::Elsewhere; return *this; }
    Make& hint(const char* text) { m_row.hint = QString::fromLatin1(text); return *this; }
    Make& minimum(int value) { m_row.minimum = value; return *this; }
    Make& maximum(int value) { m_row.maximum = value; return *this; }
};

using F = _KWDField;
using namespace Editors;

// These are the same eight letters that tagLetter gives out, one for each edit tag; a new tag has
// to be added in both places.
const char* const AllTags = "TPRCSAHF";

std::vector<Row> buildTable()
{
    // The order here is the order in the grid, and so also decides which visible row gets the
    // focus after a load. Names must differ even when case is ignored, while captions may repeat,
    // as Size and Multiple do. The letters are read one by one: "TPF" shows a row for TEXT,
    // PASSWORD and FILE. Validation rows have no letters, since showsFor refuses them anyway.
    return {
        Make("vgrInputAttributes", "INPUT Tag Attributes", Category, "TPRCHF"),
        Make("vgrInputTagSize", "Size", Text, "TPF", property(&F::Get_InputTagSize, &F::Set_InputTagSize)).wholeNumber(),
        Make("vgrInputTagMaxLen", "Maxlength", Text, "TP", property(&F::Get_InputTagMaxLen, &F::Set_InputTagMaxLen))
            .wholeNumber(),
        Make("vgrEditCustomAttributes", "Custom attributes", Text, AllTags,
             property(&F::Get_EditCustomAttributes, &F::Set_EditCustomAttributes)),
        Make("vgrHiddenValue", "Custom value", Text, "H", property(&F::Get_HiddenValue, &F::Set_HiddenValue))
            .write(WriteMode::OnEditEnd),
        Make("vgrCheckPwdStrength", "Check password strength", Check, "P",
             property(&F::Get_CheckPasswordStrength, &F::Set_CheckPasswordStrength)),
        Make("vgrGenPwd", "Generate password", Check, "P", property(&F::Get_GeneratePassword, &F::Set_GeneratePassword)),
        Make("vgrTAAttributes", "TEXTAREA Tag Attributes", Category, "A"),
        Make("vgrTACols", "Cols", Text, "A", property(&F::Get_TextAreaCols, &F::Set_TextAreaCols)).wholeNumber(),
        Make("vgrTARows", "Rows", Text, "A", property(&F::Get_TextAreaRows, &F::Set_TextAreaRows)).wholeNumber(),
        Make("vgrSelectAttributes", "SELECT Tag Attributes", Category, "S"),
        Make("vgrSelectSize", "Size", Spin, "S", property(&F::Get_SelectSize, &F::Set_SelectSize))
            .wholeNumber()
            .minimum(1)
            .hint("Number of visible rows"),
        Make("vgrSelectMulti", "Multiple", Check, "S", property(&F::Get_SelectMultiple, &F::Set_SelectMultiple))
            .stringFieldsOnly()
            .hint("Allow multiple selections"),
        Make("vgrFileUpload", "File Upload ", Category, "F"),
        Make("vgrFileUploadMultiple", "Multiple", Check, "F", property(&F::Get_UploadMultiple, &F::Set_UploadMultiple))
            .stringFieldsOnly(),
        Make("vgrFileNameFld", "File name field", List, "F", property(&F::Get_FileNameField, &F::Set_FileNameField))
            .clearsOnDelete()
            .hint("File name field (Optional field to store the file name of the uploaded file)"),
        Make("vgrFileTypeFld", "File type field", List, "F", property(&F::Get_FileTypeField, &F::Set_FileTypeField))
            .clearsOnDelete()
            .hint("File type field (Recommended field to store the file type of the uploaded file)"),
        Make("vgrFileSizeFld", "File size field", List, "F", property(&F::Get_FileSizeField, &F::Set_FileSizeField))
            .clearsOnDelete()
            .hint("File size field (Optional field to store the file size of the uploaded file)"),
        Make("vgrFileWidthFld", "Image width field", List, "F",
             property(&F::Get_ImageWidthField, &F::Set_ImageWidthField))
            .clearsOnDelete()
            .hint("Image width field (Optional field to store the width of the uploaded image obtained by "
                  "JavaScript)"),
        Make("vgrFileHeightFld", "Image height field", List, "F",
             property(&F::Get_ImageHeightField, &F::Set_ImageHeightField))
            .clearsOnDelete()
            .hint("Image height field (Optional field to store the height of the uploaded image obtained by "
                  "JavaScript)"),
        Make("vgrUploadFolder", "Upload folder", Text, "F", property(&F::Get_UploadFolder, &F::Set_UploadFolder))
            .hint("Upload folder (relative to application root)"),
        Make("vgrResizeImage", "Resize image", Check, "F", property(&F::Get_ResizeImage, &F::Set_ResizeImage)),
        Make("vgrResizeWidth", "Resize width", Text, "F", property(&F::Get_ResizeWidth, &F::Set_ResizeWidth))
            .wholeNumber(),
        Make("vgrResizeHeight", "Resize height", Text, "F", property(&F::Get_ResizeHeight, &F::Set_ResizeHeight))
            .wholeNumber(),
        Make("vgrAllowedFileExt", "Allowed file types", Text, "F",
             property(&F::Get_AllowedFileExt, &F::Set_AllowedFileExt)),
        Make("vgrMaxFileSize", "Max file size (bytes)", Spin, "F", property(&F::Get_MaxFileSize, &F::Set_MaxFileSize)),
        Make("vgrMaxFileCount", "Max number of files", Spin, "F", property(&F::Get_MaxFileCount, &F::Set_MaxFileCount)),
        Make("vgrEvents", "Client side events", Text, AllTags).readOnly().buttons(1),
        Make("vgrLinkTable", "Use lookup table", Check, "TRCSH").write(WriteMode::Elsewhere)
            .hint("Check to use table, uncheck to use static values"),
        Make("vgrModalLookup", "Use modal dialog for lookup", Check, "TRCSH",
             property(&F::Get_ModalLookup, &F::Set_ModalLookup)),
        Make("vgrModalLookupPageSize", "Modal lookup page size", Spin, "TRCSH",
             property(&F::Get_ModalLookupPageSize, &F::Set_ModalLookupPageSize))
            .maximum(99999),
        Make("vgrTAEditor", "Use HTML editor", Check, "A", property(&F::Get_UseHtmlEditor, &F::Set_UseHtmlEditor))
            .hint("Use DHTML Editor (Requires IE 5.5+)"),
        Make("vgrForceSelection", "Force selection", Check, "T",
             property(&F::Get_ForceSelection, &F::Set_ForceSelection)),
        Make("vgrRepeatColumns", "Repeat columns", Spin, "RC", property(&F::Get_RepeatColumns, &F::Set_RepeatColumns))
            .wholeNumber()
            .maximum(99)
            .hint("No. of options per row"),
        Make("vgrDropdown", "Use dropdown", Check, "RCS", property(&F::Get_UseDropdown, &F::Set_UseDropdown)),
        Make("vgrDropdownWidth", "Dropdown min-width (px)", Spin, "TRCS",
             property(&F::Get_DropdownWidth, &F::Set_DropdownWidth))
            .maximum(99999),
        Make("vgrDropdownHeight", "Dropdown max-height (px)", Spin, "TRCS",
             property(&F::Get_DropdownHeight, &F::Set_DropdownHeight))
            .maximum(99999),
        Make("vgrOptionTemplate", "Option template", Text, "TRCS",
             property(&F::Get_OptionTemplate, &F::Set_OptionTemplate))
            .readOnly()
            .buttons(1),
        Make("vgrCheckDuplicate", "Check duplicate", Check, "",
             property(&F::Get_CheckDuplicate, &F::Set_CheckDuplicate))
            .validation(),
        Make("vgrValidation", "Validation", Category, "").validation(),
        Make("vgrValidate", "Validate", List, "").validation().write(WriteMode::Elsewhere),
        Make("vgrValidateRequired", "Required", Check, "",
             property(&F::Get_ValidateRequired, &F::Set_ValidateRequired))
            .validation(),
        Make("vgrPopupCalendar", "Use date/time picker", Check, "",
             property(&F::Get_PopupCalendar, &F::Set_PopupCalendar))
            .validation()
            .hint("Use popup calendar (requires IE5+/NS6+)"),
        Make("vgrServerValidateArgs", "Arguments (server-side)", Text, "",
             property(&F::Get_ServerValidateArgs, &F::Set_ServerValidateArgs))
            .validation(),
        Make("vgrClientValidateArgs", "Arguments (client-side)", Text, "",
             property(&F::Get_ClientValidateArgs, &F::Set_ClientValidateArgs))
            .validation(),
        Make("vgrErrorMsg", "Error message", Text, "", property(&F::Get_ErrorMsg, &F::Set_ErrorMsg))
            .validation()
            .buttons(1),
        Make("vgrMin", "Min", Text, "", property(&F::Get_ValidateMin, &F::Set_ValidateMin)).validation(),
        Make("vgrMax", "Max", Text, "", property(&F::Get_ValidateMax, &F::Set_ValidateMax)).validation(),
        Make("vgrEditTemplate", "Custom Edit Tag", Text, "TPRCSAF",
             property(&F::Get_EditTemplate, &F::Set_EditTemplate))
            .readOnly()
            .buttons(2),
    };
}

} // namespace

const std::vector<Row>& rows()
{
    // The table is built on the first call and is constant afterwards, so pointers and references
    // to its rows stay valid while the program runs.
    static const std::vector<Row> table = buildTable();
    return table;
}

// Case is ignored, and the first match wins. An unknown name gives null, which callers have to
// expect for grid rows that are not in the table.
const Row* find(const QString& name)
{
    for (const Row& row : rows())
        if (row.name.compare(name, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

QChar tagLetter(const QString& tag)
{
    // The two lists are matched by position, so they must be kept in the same order. SELECT is at
    // index 4 and gives S; TEXTAREA is at index 5 and gives A, because T already stands for TEXT.
    static const QStringList tags = {"TEXT", "PASSWORD", "RADIO", "CHECKBOX", "SELECT", "TEXTAREA", "HIDDEN", "FILE"};
    static const QString letters = QStringLiteral("TPRCSAHF");
    const int index = int(tags.indexOf(tag));
    // The lookup is case-sensitive: "text" is not found and gives the null character, which
    // LoadEditTag takes as no such tag.
    return index < 0 ? QChar() : letters.at(index);
}

bool showsFor(const Row& row, const QString& tag, int fieldDataType)
{
    const QChar letter = tagLetter(tag);
    // Validation rows are refused whatever the tag, so they are never shown through this test.
    // Custom Edit Tag lacks the letter H, for example, and therefore does not appear for HIDDEN.
    if (row.validation || letter.isNull() || !row.tags.contains(letter))
        return false;
    // Some rows depend on the data type too: the Multiple row of SELECT appears only when the
    // field's type is among the string types.
    return !row.stringFieldsOnly || StringTypes.contains(fieldDataType);
}

// Call this once per grid, since each call adds the whole table again.
void build(VerticalGrid* grid)
{
    for (const Row& spec : rows()) {
        // Every row is added without a parent, categories included, so a category is shown by its
        // own letters and not because of the rows below it.
        VerticalGridRow* row = grid->addRow(nullptr, spec.name, spec.caption, spec.editor);
        row->setHint(spec.hint);
        // The tag marks whole-number rows on the grid row itself, so they can be told apart
        // without a lookup in the table.
        row->setTag(spec.wholeNumber ? WholeNumberTag : 0);
        row->setReadOnly(spec.readOnly);
        row->setClearsOnDelete(spec.clearsOnDelete);
        row->setMinimum(spec.minimum);
        row->setMaximum(spec.maximum);
        // Buttons are added in order, and the index of the one clicked is what the panel hands on
        // to its click handler.
        for (int i = 0; i < spec.buttons; ++i)
            row->addButton(VgButton());
        // Rows start hidden; nothing appears until an edit tag has been loaded.
        row->setRowVisible(false);
    }
}

} // namespace EditTagRows
