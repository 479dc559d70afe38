// The custom settings dialog: rows from settings documents, tick marks,
// search, rows from XML nodes and its help.

#include "QStringPrint.h"

#include "app/Globals.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "objects/frmSetting.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "xmlbinding/EXMLFileError.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const char* EditorName(VgEditor editor)
{
    switch (editor) {
    case VgEditor::Category: return "category";
    case VgEditor::Text: return "text";
    case VgEditor::Check: return "check";
    case VgEditor::PickList: return "list";
    case VgEditor::EditablePickList: return "typed list";
    case VgEditor::Spin: return "spin";
    case VgEditor::Float: return "float";
    case VgEditor::Color: return "colour";
    case VgEditor::Font: return "font";
    }
    return "?";
}

// One line per row: "[Caption] name" for categories, else
// "  name 'caption' tag editor (items) {min..max} image =value".
QStringList Describe(const VerticalGrid* grid)
{
    QStringList lines;
    for (const VerticalGridRow* row : grid->rows()) {
        if (row->isCategory()) {
            lines << QStringLiteral("[%1] %2").arg(row->caption(), row->name());
            continue;
        }
        QString line = QStringLiteral("%1%2 '%3' %4 %5")
                           .arg(row->parentRow() ? QStringLiteral("  ") : QString(), row->name(), row->caption())
                           .arg(row->tag())
                           .arg(QString::fromLatin1(EditorName(row->editor())));
        if (!row->items().isEmpty())
            line += QStringLiteral(" (%1)").arg(row->items().join(QLatin1Char('|')));
        if (row->minimum().isValid() || row->maximum().isValid())
            line += QStringLiteral(" {%1..%2}").arg(row->minimum().toString(), row->maximum().toString());
        if (TfrmSetting::RowImage(row) >= 0)
            line += QStringLiteral(" img%1").arg(TfrmSetting::RowImage(row));
        if (!row->isNull())
            line += QStringLiteral(" =") + row->valueText();
        lines << line;
    }
    return lines;
}

QString Document(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\"?><qv-setting name=\"t\" version=\"1\">") + body
           + QStringLiteral("</qv-setting>");
}

class SettingsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.eraseSection("Settings\\General");
        ModelRoot = CreateCoKWD();
        ModelRoot->NewProject("settings");
        ModelProject = ModelRoot->Get_Project();
    }
    void TearDown() override
    {
        store.eraseSection("Settings\\General");
        ModelProject.reset();
        ModelRoot.reset();
    }

    SettingsStore store;
};

} // namespace

TEST_F(SettingsDialog, DocumentsBecomeRowsWithTheirEditorsTagsAndValues)
{
    store.writeString("Settings\\General", "Size", "12");
    store.writeString("Settings\\General", "Shown", "True");
    ModelRoot->SetSetting("Title", "My Shop");
    ModelRoot->SetSetting("Strict", "0");
    struct Case
    {
        const char* what;
        bool checkboxes;
        const char* body;
        QStringList rows;
    };
    const Case cases[] = {
        {"one unnamed section: top-level rows, no values from elsewhere", false,
         "<section><setting name='A' id='A' value='x'/><setting name='B' id='B' type='integer'/></section>",
         {"A 'A' 0 text", "B 'B' 3 spin"}},
        {"several sections: categories named without '-' and blanks", false,
         "<section name='Site - Options'><setting name='Size' id='Size' type='INTEGER' min='1' max='99.5'/></section>"
         "<section name='Other'><setting name='Img' id='Img' type='IMAGE'/></section>",
         {"[Site - Options] SiteOptions", "  Size 'Size' 3 spin {1..99}", "[Other] Other", "  Img 'Img' 2 text"}},
        {"a repeated section and a repeated id are ignored", false,
         "<section name='Other'><setting name='First' id='A'/></section>"
         "<section name='Other'><setting name='Second' id='B'/></section>"
         "<section name='More'><setting name='Again' id='a'/><setting name='C' id='C'/></section>",
         {"[Other] Other", "  A 'First' 0 text", "[More] More", "  C 'C' 0 text"}},
        {"hidden 0 and false show; 1, yes and empty hide", false,
         "<section><setting name='a' id='a' hidden='0'/><setting name='b' id='b' hidden='FALSE'/>"
         "<setting name='c' id='c' hidden='1'/><setting name='d' id='d' hidden='yes'/>"
         "<setting name='e' id='e' hidden=''/></section>",
         {"a 'a' 0 text", "b 'b' 0 text"}},
        {"General values come from the settings store, not the document", false,
         "<section name='General'><setting name='Size' id='Size' type='INTEGER' value='5'/>"
         "<setting name='Missing' id='Missing' type='INTEGER' value='5'/>"
         "<setting name='Shown' id='Shown' type='Boolean'/><setting name='Off' id='Off' type='BOOLEAN'/></section>"
         "<section name='Project'><setting name='Title' id='Title'/></section>",
         {"[General] General", "  Size 'Size' 3 spin =12", "  Missing 'Missing' 3 spin",
          "  Shown 'Shown' 4 check =True", "  Off 'Off' 4 check", "[Project] Project", "  Title 'Title' 0 text =My Shop"}},
        {"Project booleans: stored text, else the default", false,
         "<section name='Project'><setting name='On' id='On' type='BOOLEAN' value='1'/>"
         "<setting name='Off' id='Off' type='BOOLEAN' value='0'/>"
         "<setting name='Strict' id='Strict' type='BOOLEAN' value='1'/></section>",
         {"On 'On' 4 check =True", "Off 'Off' 4 check =False", "Strict 'Strict' 4 check =False"}},
        {"options: commas or blanks separate, quotes keep items whole", false,
         "<section><setting name='a' id='a' options='one,two,three' type='INTEGER'/>"
         "<setting name='b' id='b' options='big one,small two'/>"
         "<setting name='c' id='c' options='\"big one\",\"small two\"'/></section>",
         {"a 'a' 0 list (one|two|three)", "b 'b' 0 list (big|one|small|two)", "c 'c' 0 list (big one|small two)"}},
        {"fonts pick installed families, other types are text", false,
         "<section><setting name='f' id='f' type='font'/><setting name='d' id='d' type='DOUBLE'/></section>",
         {"f 'f' 0 font", "d 'd' 0 text"}},
        {"check-box mode: unticked rows, booleans as a list", true,
         "<section name='Locale'><setting name='On' id='On' type='BOOLEAN' value='1'/>"
         "<setting name='N' id='N' type='INTEGER'/></section>",
         {"On 'On' 4 list (True|False) img0 =True", "N 'N' 3 spin img0"}},
    };
    for (const Case& c : cases) {
        TfrmSetting dialog;
        dialog.LoadFromFile(Document(QString::fromLatin1(c.body)), c.checkboxes);
        EXPECT_EQ(Describe(dialog.vgSetting), c.rows) << c.what;
        EXPECT_EQ(dialog.CheckboxMode(), c.checkboxes) << c.what;
        EXPECT_EQ(dialog.rSourceTable, nullptr) << c.what;
    }
}

TEST_F(SettingsDialog, ADocumentThatCannotNameItsRowsFailsWithoutTouchingTheGrid)
{
    struct Case
    {
        const char* body;
        const char* named;
    };
    const Case cases[] = {
        {"<section><setting name='ok' id='ok'/><setting name='x' id='2fast'/></section>", "\"2fast\""},
        {"<section><setting name='x' id='with blank'/></section>", "\"with blank\""},
        {"<section name='A'><setting id='a'/></section><section name='B+C'><setting id='b'/></section>", "\"B+C\""},
        {"<section name='A'><setting id='a'/></section><section><setting id='b'/></section>", "\"\""},
        {"<section name='A B'/><section name='A-B'/>", "\"A-B\""},
        {"<section><setting name='n' id='n' type='INTEGER' min='low'/></section>", "\"low\""},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        const QString file = folder.filePath("custom.xml");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(Document(QString::fromLatin1(c.body)).toUtf8());
        out.close();
        TfrmSetting dialog;
        const QStringList before = Describe(dialog.vgSetting);
        try {
            dialog.LoadFromFile(file, false);
            ADD_FAILURE() << c.body << " loaded";
        } catch (const EXMLFileError& error) {
            EXPECT_TRUE(error.Message().contains(file)) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QString::fromLatin1(c.named))) << error.Message().toStdString();
        }
        EXPECT_EQ(Describe(dialog.vgSetting), before) << c.body;
        EXPECT_NE(dialog.rSourceTable, nullptr);
    }
    TfrmSetting dialog;
    EXPECT_THROW(dialog.LoadFromFile("<?xml version='1.0'?><qv-setting><section>", false), EXMLFileError);
    EXPECT_THROW(dialog.LoadFromFile(folder.filePath("missing.xml"), false), EXMLFileError);
    EXPECT_THROW(dialog.LoadFromFile("<?XML version='1.0'?><theme/>", false), EXMLFileError);
}
