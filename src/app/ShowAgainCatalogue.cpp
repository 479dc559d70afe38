/*
 * Holds the table of numbered message texts and looks entries up by number. The table is built on
 * the first call of Texts() and never changes afterwards, so the references and pointers handed
 * out stay good until the program's statics are destroyed. The expression reminders share their
 * wording through small helpers, which also serve labels outside the table. Nothing here shows a
 * message or tracks which ones are silenced.
 */
#include "app/ShowAgainCatalogue.h"

namespace {
// As a namespace-scope object this may be constructed after the statics of other source files, so
// their initialisers must not call Texts(), whose table is put together with it.
const QString CrLf = QStringLiteral("\r\n");

// The label replaces %1 here, unlike the %s in some table entries, which stays until the message
// is raised. "Filter" gives "Make sure that 'Filter' is a valid C# expression." and then the
// sentence on quoting.
QString csExpression(const QString& label)
{
    return QStringLiteral("Make sure that '%1' is a valid C# expression. If it is a string, it must be double-quoted.")
        .arg(label);
}

// Allows single quotes as well, since JavaScript takes either kind around a string while C# keeps
// single quotes for one character.
QString jsExpression(const QString& label)
{
    return QStringLiteral("Make sure that '%1' is a valid JavaScript expression. If it is a string, it must be "
                          "single-quoted or double-quoted.")
        .arg(label);
}

// The two sentences that follow the expression text of the validation arguments.
QString argumentSentences(const QString& side)
{
    // Only the first sentence takes the side: "client" gives "client-side validation function". No
    // line break is put in front, so the caller adds its own.
    return QStringLiteral("The arguments are used for %1-side validation function and are applicable to Regular "
                          "Expression or custom validation functions only.")
               .arg(side) +
           CrLf + QStringLiteral("If validating by Regular Expression, the argument must be the pattern to match.");
}

// Buttons come last and default to a lone OK; only 26 and 42 pass Yes and No. raisedBy is read as
// Latin-1, so characters outside that set would come out garbled.
TShowAgainText entry(int id, TMsgDlgType kind, const QString& text, const char* raisedBy,
                     TMsgDlgButtons buttons = mbOK)
{
    // The braces fill TShowAgainText by position, so this order has to follow its members.
    return {id, kind, buttons, text, QString::fromLatin1(raisedBy)};
}

// Entries with different numbers may stand in any order, but the relative position of entries
// sharing a number is their variant. For 40, the text about a single table comes first (variant 0)
// and the one for the site options second (variant 1). Numbers left out, such as 1, 5 and 8, have
// no message.
std::vector<TShowAgainText> buildTexts()
{
    // A semicolon separates the places when several raise the same message. These labels end up in
    // RaisedBy, which the lookups below do not read.
    const char* tableFieldGrids = "Tables grid check columns; Fields grid check columns";
    const char* fieldChecks = "Fields grid check columns";
    const char* expressionHints = "Fields grid editing; Tables grid";
    const char* panelHints = "table filter; View Tag panel; field property row buttons";
    // Some texts occur under two numbers, "Default value" under 10 and 43 and "Custom attributes"
    // under 35 and 36; silencing goes by number, so switching one off leaves the other showing.
    // The raiser has to supply two arguments for 9 and 27 and one for 12.
    return {
        entry(2, mtWarning, "Please make sure the primary key is unique.", fieldChecks),
        entry(3, mtError, "This field should not be used as primary key.", fieldChecks),
        entry(4, mtError, "This field is not updatable.", fieldChecks),
        entry(6, mtInformation,
              "Databases usually do not allow updates to a view, you need to perform updates on the individual "
              "tables.\r\nAlthough selecting this checkbox will force generation of the "
              "Add/Copy/Delete/Edit/Multi-Update pages,\r\nthese pages will not work if the view is not updatable "
              "or cannot be updated like a regular table.",
              tableFieldGrids),
        entry(7, mtWarning, "If no primary key is defined, only add/list/search page will be generated.", fieldChecks),
        entry(9, mtWarning,
              "Data types not matching. Data type of current field is %s but that of the selected \"link "
              "field\"\r\nis %s. Lookup may not work properly.",
              "field property row buttons"),
        entry(10, mtInformation, csExpression("Default value"), expressionHints),
        entry(11, mtInformation, csExpression("Custom value"), panelHints),
        entry(12, mtWarning,
              "The selected parent field '%s' has not been properly setup. Please make sure that the parent field "
              "uses\r\nlookup table. If it uses 'TEXT' Edit Tag, also make sure that 'Force selection' is enabled.",
              "field property row buttons"),
        entry(13, mtWarning,
              "Make sure you have entered the \"Upload folder\" setting in the ASP.NET -> General Options tab "
              "(global)\r\nor the \"Upload folder\" setting in the Edit Tag panel (field-specific). This path should "
              "be a subfolder\r\nrelative to wwwroot, e.g. \"uploads/\". The ASP.NET user must have read/write "
              "permission\r\nto the folder.",
              "field panels by Edit Tag"),
        entry(18, mtInformation, "The setting is not applicable to reports.", "Tables grid check columns"),
        entry(19, mtInformation, csExpression("Filter"), panelHints),
        entry(23, mtWarning,
              "Make sure you have enter both sender and recipient email addresses in the ASP.NET -> Email Settings "
              "tab.",
              "Tables grid check columns"),
        entry(24, mtWarning,
              "By default the Audit Trail feature writes audit record to a file, make sure you have entered the "
              "\"Audit trail folder\"\r\nsetting in the ASP.NET -> General Options tab. This path should be a "
              "subfolder relative to wwwroot,\r\ne.g. \"logs/\". The Web server user must have read/write permission "
              "to the folder.",
              "Tables grid check columns"),
        entry(25, mtInformation,
              "If you use filter for the lookup table, make sure the new option added by user will not be excluded "
              "by the filter.",
              "lookup table panel"),
        entry(26, mtWarning,
              "No tables are selected to generate. The default page will have no table to display.\r\nDo you want "
              "to continue?",
              "generation: file selection", mbYes | mbNo),
        entry(27, mtWarning,
              "Data types not matching. The data type of User ID field is %s but that of Parent User ID field\r\nis "
              "%s. Please make sure they are both string or both numeric.",
              "security options"),
        entry(28, mtWarning, "Note that this feature supports GIF, JPEG and PNG images only.",
              "field panels by Edit Tag; View Tag panel"),
        entry(29, mtInformation,
              "Please select at least one field for Multi-Update in Field Setup page or \r\nthis page will not be "
              "generated.",
              "Tables grid check columns"),
        entry(32, mtWarning,
              "This feature requires CAPTCHA extension, click Tools -> Extensions from the main menu to "
              "enable.\r\nAlso see 'Third-party Tools' in the help file.",
              "Tables grid check columns"),
        entry(33, mtInformation,
              "Note that data stored in your database must be in unicode or utf-8 for multi-language to work "
              "properly.\r\nProject charset must be 'utf-8' and code page must be '65001'.\r\n\r\nTo select "
              "languages, click Tools->Languages.",
              "language files"),
        entry(34, mtInformation, csExpression("Upload folder"), panelHints),
        entry(35, mtInformation, csExpression("Custom attributes"), panelHints),
        entry(36, mtInformation, csExpression("Custom attributes"), panelHints),
        entry(37, mtWarning, "Allow Search/Sort does not support lookup table filter.", "lookup table panel"),
        entry(38, mtInformation,
              csExpression("Arguments (server-side)") + CrLf + argumentSentences(QStringLiteral("server")),
              "View Tag panel"),
        entry(39, mtInformation,
              jsExpression("Arguments (client-side)") + CrLf + argumentSentences(QStringLiteral("client")),
              "View Tag panel"),
        entry(40, mtWarning,
              "This table has no primary key, 'Selected records' export type is not applicable. Export type will be "
              "changed to 'Current page'.",
              "table option panel"),
        entry(40, mtWarning,
              "Note that 'Selected records' export type is not applicable to tables without primary key. Export "
              "type for those tables\r\nwill be changed to 'Current page' automatically.",
              "site options"),
        entry(41, mtWarning,
              "Note that this feature requires PDF Export extension, click Tools->Extensions from the main menu to "
              "enable.",
              "table option panel; site options"),
        entry(42, mtConfirmation,
              "The database supports views. It is recommended that you always use database views whenever "
              "possible.\r\nDo you want to create a database view instead of Custom View?",
              "custom views", mbYes | mbNo),
        entry(43, mtInformation, csExpression("Default value"), expressionHints),
        entry(44, mtInformation, csExpression("Search default value"), expressionHints),
        entry(45, mtInformation, csExpression("Search default value 2"), expressionHints),
        entry(47, mtWarning, "This field is not updatable. Edit Tag will be used in search forms only.",
              "field panels by Edit Tag"),
        entry(48, mtInformation,
              "Upload folder is unspecified. If you use file upload, please specify an upload folder and setup write "
              "permission.",
              "generation: checks before the run"),
        entry(49, mtInformation, "The setting is not applicable to Custom Files.", "Tables grid check columns"),
    };
}
}

const std::vector<TShowAgainText>& ShowAgainCatalogue::Texts()
{
    static const std::vector<TShowAgainText> texts = buildTexts();
    return texts;
}

const TShowAgainText* ShowAgainCatalogue::Find(int Id, int Variant)
{
    int seen = 0;
    for (const TShowAgainText& text : Texts()) {
        // The count advances only on entries whose number matches, because && stops at a false
        // left side. Find(40, 1) meets the first 40 with seen at 0, raises it to 1 and goes on,
        // then returns the second. Find(2, 1) runs out of matches and ends in null, as does a
        // negative variant.
        if (text.Id == Id && seen++ == Variant)
            return &text;
    }
    return nullptr;
}

// Asking for variant 0 is enough, as a number with further variants has that one too. A number the
// user could silence may still have no message: 5 gives false.
bool ShowAgainCatalogue::HasMessage(int Id)
{
    return Find(Id) != nullptr;
}

// Uses the same sentence as the table's C# entries, so a change to that wording reaches both.
QString ShowAgainCatalogue::ExpressionHintText(const QString& Label)
{
    return csExpression(Label);
}
