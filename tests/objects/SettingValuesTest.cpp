// Where a settings file row's value comes from: the user's settings store
// for "General", the project (then the document's default) for "Locale" and
// "Project", nowhere for any other section.

#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "objects/SettingValues.h"
#include "platform/SettingsStore.h"
#include "xmlbinding/qvsetting/XMLQvsettingType.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Wraps the attributes in the smallest document that has one section with one setting and reads it
// through the XML binding. The cases write attributes in single quotes, which XML allows, to avoid
// escapes.
TXMLSettingType settingOf(const QString& attributes)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent("<qv-setting><section><setting " + attributes + "/></section></qv-setting>"));
    return GetQvsetting(document).Get_Section(0).Get_Setting(0);
}

// Gives a missing value a text of its own, so that it cannot be mistaken for an empty one.
QString shown(const std::optional<QVariant>& value)
{
    return value ? value->toString() : QStringLiteral("<none>");
}

} // namespace

// The word float stands for the Double kind, and a type that is empty or unknown counts as text
// instead of failing.
TEST(SettingValues, TypesAreReadIgnoringCase)
{
    EXPECT_EQ(SettingKindOf("Boolean"), TSettingKind::Boolean);
    EXPECT_EQ(SettingKindOf("float"), TSettingKind::Double);
    EXPECT_EQ(SettingKindOf("INTEGER"), TSettingKind::Integer);
    EXPECT_EQ(SettingKindOf("Image"), TSettingKind::Image);
    EXPECT_EQ(SettingKindOf(""), TSettingKind::Text);
    EXPECT_EQ(SettingKindOf("colour"), TSettingKind::Text);
}

TEST(SettingValues, GeneralValuesComeFromTheUsersSettingsStoreOnly)
{
    SettingsStore store;
    // Emptied first, so that nothing already in the store can answer for the id Missing.
    store.eraseSection("Settings\\General");
    store.writeString("Settings\\General", "Size", " 12 ");
    store.writeString("Settings\\General", "Lowest", QString::number(INT_MIN));
    store.writeString("Settings\\General", "Ratio", "2.5");
    store.writeString("Settings\\General", "Word", "twelve");
    store.writeString("Settings\\General", "Empty", "");
    struct Case
    {
        const char* attributes;
        const char* shown;
    };
    // The stored 12 wins over the document's 5 and loses the blanks around it. A stored text that
    // is empty counts as no value, the same as a missing one.
    const Case cases[] = {
        {"id='Size' type='INTEGER' value='5'", "12"},
        {"id='Lowest' type='INTEGER'", "-2147483648"},   // a value like any other
        {"id='Word' type='INTEGER'", "<none>"},           // text that is no whole number
        {"id='Missing' type='INTEGER' value='5'", "<none>"},  // the document's default is not used here
        {"id='Ratio' type='Float'", "2.5"},
        {"id='Word' type='DOUBLE'", "<none>"},
        {"id='Word'", "twelve"},
        {"id='Empty'", "<none>"},
    };
    // The project is passed as null, so a General value has to be found without one.
    for (const Case& c : cases)
        EXPECT_EQ(shown(SettingValueOf("General", settingOf(c.attributes), nullptr)), c.shown) << c.attributes;
    store.eraseSection("Settings\\General");
}

TEST(SettingValues, ProjectValuesFallBackToTheDocumentsDefault)
{
    const _KWDPtr root = CreateCoKWD();
    root->NewProject("settings");
    root->SetSetting("BodyTitle", "My Shop");
    struct Case
    {
        const char* section;
        const char* attributes;
        const char* shown;
    };
    // The section decides before the id does: BodyTitle is set in the project, yet Other and the
    // empty section give nothing. Boolean defaults come back as the texts True and False, with 1
    // and yes both counting as true; a QVariant holding a bool would show as true in small
    // letters.
    const Case cases[] = {
        {"Project", "id='BodyTitle' value='Default'", "My Shop"},
        {"Project", "id='NotSet' value='Default'", "Default"},
        {"Locale", "id='NotSet' type='BOOLEAN' value='1'", "True"},
        {"Project", "id='NotSet' type='boolean' value='0'", "False"},
        {"Project", "id='NotSet' type='BOOLEAN' value='yes'", "True"},
        {"Project", "id='NotSet'", "<none>"},
        {"Other", "id='BodyTitle' value='Default'", "<none>"},
        {"", "id='BodyTitle'", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(SettingValueOf(c.section, settingOf(c.attributes), root)), c.shown)
            << c.section << " " << c.attributes;
}
