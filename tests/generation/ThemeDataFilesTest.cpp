// The shipped theme files must fit together: values name defined variables,
// every variable reaches the style templates, and the templates compile with
// every shipped theme.
#include "support/TestFolders.h"
#include "xmlbinding/qvtheme/XMLQvthemeType.h"
#include "xmlbinding/theme/XMLThemeType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The shipped themes folder of the build (the install folder).
QString ThemesFolder()
{
    return TempInstallFolder::buildFolder() + "themes/";
}
// Placeholders the style compiler fills from the project's font instead of a theme row.
const QSet<QString> FontPlaceholders = {"ThemeBaseFontFamily", "ThemeBaseFontSize"};

QSet<QString> DefinedIds()
{
    QSet<QString> ids;
    const TXMLQvthemeType definition = LoadQvtheme(ThemesFolder() + "theme.xml");
    for (int c = 0; c < definition.Count(); ++c)
        for (int s = 0; s < definition.Get_Category(c).Count(); ++s)
            ids.insert(definition.Get_Category(c).Get_Style(s).Get_Id());
    return ids;
}

QMap<QString, QString> Values(const QString& File)
{
    QMap<QString, QString> values;
    const TXMLThemeType theme = LoadTheme(File);
    for (int i = 0; i < theme.Count(); ++i)
        values.insert(theme.Get_Style(i).Get_Id(), theme.Get_Style(i).Get_Value());
    return values;
}

QString ReadText(const QString& File)
{
    QFile file(File);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << File.toStdString();
    return QString::fromUtf8(file.readAll());
}

QString StyleTemplates()
{
    return ReadText(ThemesFolder() + "variables.scss") + "\r\n" + ReadText(ThemesFolder() + "qv.scss");
}

const QRegularExpression Placeholder(R"(\{(\w+)\})");

QStringList SelectableThemeFiles()
{
    QStringList files;
    for (const QString& name : QDir(ThemesFolder()).entryList({"*.xml"}, QDir::Files))
        if (name != "theme.xml" && name != "bootstrap.xml" && name != "adminlte.xml")
            files << ThemesFolder() + name;
    return files;
}

// Fills the placeholders the way the style compiler does for theme rows:
// a missing colour value becomes "inherit", any other missing value empty.
QString Resolve(const QString& Templates, const QMap<QString, QString>& Values)
{
    QString text = Templates;
    QRegularExpressionMatchIterator it = Placeholder.globalMatch(Templates);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        QString value = Values.value(name);
        if (value.isEmpty() && name.contains("Color"))
            value = "inherit";
        text.replace('{' + name + '}', value);
    }
    return text;
}

// Runs a compiler over Source written to a file with the given extension:
// Program, then Options, the source file and the output file. The CSS text,
// or empty with the compiler's words in Error.
QString RunCompiler(const QString& Program, const QStringList& Options, const QString& Extension,
                    const QString& Source, QString& Error)
{
    QTemporaryDir dir;
    QFile source(dir.filePath("source" + Extension));
    EXPECT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(Source.toUtf8());
    source.close();
    QProcess compiler;
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(Program, Options + QStringList{source.fileName(), dir.filePath("out.css")});
    if (!compiler.waitForFinished(60000) || compiler.exitStatus() != QProcess::NormalExit || compiler.exitCode() != 0) {
        Error = compiler.errorString() + ": " + QString::fromUtf8(compiler.readAll());
        return QString();
    }
    return ReadText(dir.filePath("out.css"));
}

// Compiles like the preview does (sassc, load path the themes folder); the CSS text or a failure.
QString Compile(const QString& Source, QString& Error)
{
    return RunCompiler("sassc", {"--load-path", ThemesFolder()}, ".scss", Source, Error);
}

QMap<QString, QString> BaseValues()
{
    QMap<QString, QString> values = Values(ThemesFolder() + "bootstrap.xml");
    values.insert(Values(ThemesFolder() + "adminlte.xml"));
    return values;
}

TEST(ThemeDataFiles, ValueFilesNameOnlyDefinedVariables)
{
    const QSet<QString> ids = DefinedIds();
    const QStringList files = SelectableThemeFiles();
    ASSERT_GE(files.size(), 3);
    for (const QString& file : files + QStringList({ThemesFolder() + "bootstrap.xml", ThemesFolder() + "adminlte.xml"}))
        for (const QString& id : Values(file).keys())
            EXPECT_TRUE(ids.contains(id)) << file.toStdString() << ": " << id.toStdString();
    EXPECT_EQ(Values(ThemesFolder() + "bootstrap.xml").keys(),
              QStringList({"ThemeBrandDanger", "ThemeBrandInfo", "ThemeBrandPrimary", "ThemeBrandSuccess", "ThemeBrandWarning"}));
    EXPECT_EQ(Values(ThemesFolder() + "adminlte.xml").keys(),
              QStringList({"ThemeAqua", "ThemeGreen", "ThemeLightBlue", "ThemeRed", "ThemeYellow"}));
}

TEST(ThemeDataFiles, TemplatesUseEveryVariableAndNothingElse)
{
    const QSet<QString> ids = DefinedIds();
    QSet<QString> used;
    QRegularExpressionMatchIterator it = Placeholder.globalMatch(StyleTemplates());
    while (it.hasNext())
        used.insert(it.next().captured(1));
    for (const QString& name : used)
        EXPECT_TRUE(ids.contains(name) || FontPlaceholders.contains(name)) << name.toStdString();
    for (const QString& id : ids)
        EXPECT_TRUE(used.contains(id)) << id.toStdString() << " is never used by the style templates";
}

TEST(ThemeDataFiles, EveryShippedThemeCompiles)
{
    for (const QString& file : SelectableThemeFiles()) {
        QMap<QString, QString> values = Values(file);
        values.insert(BaseValues());
        values.insert("ThemeBaseFontFamily", "\"Arial\", \" Helvetica\"");
        values.insert("ThemeBaseFontSize", "14");
        QString error;
        const QString css = Compile(Resolve(StyleTemplates(), values), error);
        ASSERT_FALSE(css.isEmpty()) << file.toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(css.contains("/*BEGIN_SYSTEM_STYLES*/") && css.contains("/*END_SYSTEM_STYLES*/")) << file.toStdString();
        EXPECT_TRUE(css.contains(values.value("ThemeBodyBgColor"), Qt::CaseInsensitive)) << file.toStdString();
        EXPECT_TRUE(css.contains("font-family: \"Arial\", \"Helvetica\"")) << file.toStdString();
        for (const QString& skin : {".skin-blue", ".skin-black", ".skin-purple", ".skin-green", ".skin-red", ".skin-yellow"})
            EXPECT_TRUE(css.contains(skin)) << skin.toStdString();
    }
}

// A project that holds only the base colours (every other value empty, no font
// chosen) must still compile: empty values fall back to defaults.
TEST(ThemeDataFiles, BaseColoursAloneCompile)
{
    QMap<QString, QString> values = BaseValues();
    values.insert("ThemeBaseFontFamily", "\"$font-family-sans-serif\"");
    values.insert("ThemeBaseFontSize", "14");
    QString error;
    const QString css = Compile(Resolve(StyleTemplates(), values), error);
    ASSERT_FALSE(css.isEmpty()) << error.toStdString();
    EXPECT_TRUE(css.contains("font-family: \"Helvetica Neue\", Helvetica, Arial, sans-serif"));
    EXPECT_FALSE(css.contains("solid inherit")) << "keywords never stand inside a shorthand";
}

// Compiles LESS as the generation does (lessc under node, include path the
// admin layout's folder); the CSS text or a failure.
QString CompileLess(const QString& Source, QString& Error)
{
    return RunCompiler("node",
                       {TempInstallFolder::buildFolder() + "node/node_modules/less/bin/lessc", "--no-color",
                        "--include-path=" + ThemesFolder() + "adminlte/less"},
                       ".less", Source, Error);
}

QString Without(QString Text, const QStringList& Imports)
{
    for (const QString& import : Imports)
        Text.remove(import);
    return Text;
}

// The framework's two stylesheets and the admin layout with each skin compile
// with every shipped theme once the generator has dropped their imports.
TEST(ThemeDataFiles, FrameworkAndAdminLayoutSourcesCompileWithEveryTheme)
{
    const QString variables = ReadText(ThemesFolder() + "variables.scss");
    const QString bootstrap = Without(ReadText(ThemesFolder() + "_bootstrap.scss"), {"@import \"bootstrap/variables\";"});
    const QString theme = Without(ReadText(ThemesFolder() + "bootstrap/_theme.scss"), {"@import \"variables\";"});
    const QString adminLte =
        Without(ReadText(ThemesFolder() + "adminlte/less/AdminLTE.less"),
                {"@import \"variables\";", "@import (reference) \"../../bower_components/bootstrap/less/variables\";"});
    const QStringList skins = QDir(ThemesFolder() + "adminlte/less/skins").entryList({"*.less"}, QDir::Files);
    EXPECT_EQ(skins, QStringList({"skin-black.less", "skin-blue.less", "skin-green.less", "skin-purple.less",
                                  "skin-red.less", "skin-yellow.less"}));
    for (const QString& file : SelectableThemeFiles()) {
        QMap<QString, QString> values = Values(file);
        values.insert(BaseValues());
        values.insert("ThemeBaseFontFamily", "\"Arial\"");
        values.insert("ThemeBaseFontSize", "14");
        QString error;
        EXPECT_TRUE(Compile(Resolve(variables, values) + bootstrap, error).contains(".btn-primary"))
            << file.toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(Compile(Resolve(variables, values) + theme, error).contains(".btn-danger"))
            << file.toStdString() << ": " << error.toStdString();
        const QString lessVariables = Resolve(ReadText(ThemesFolder() + "variables.less"), values);
        // All skins in one compile: each adds its own rules.
        QString source = lessVariables + "\r\n" + adminLte;
        for (const QString& skin : skins)
            source += "\n" + Without(ReadText(ThemesFolder() + "adminlte/less/skins/" + skin),
                                     {"@import \"../../../bower_components/bootstrap/less/mixins.less\";",
                                      "@import \"../../../bower_components/bootstrap/less/variables.less\";",
                                      "@import \"../variables.less\";", "@import \"../mixins.less\";"});
        const QString css = CompileLess(source, error);
        for (const QString& skin : skins)
            EXPECT_TRUE(css.contains("." + QFileInfo(skin).completeBaseName() + " .main-header"))
                << file.toStdString() << " " << skin.toStdString() << ": " << error.toStdString();
    }
    QSet<QString> used;
    QRegularExpressionMatchIterator it = Placeholder.globalMatch(ReadText(ThemesFolder() + "variables.less"));
    while (it.hasNext())
        used.insert(it.next().captured(1));
    const QSet<QString> ids = DefinedIds();
    for (const QString& name : used)
        EXPECT_TRUE(ids.contains(name)) << name.toStdString() << " in variables.less is no theme variable";
}

TEST(ThemeDataFiles, PreviewPageHoldsItsMarks)
{
    const QString page = ReadText(ThemesFolder() + "preview/qv.htm");
    for (const char* mark : {"<!--STYLE-->", "<!--STYLESHEET-->", "{ThemeSkinClass}"})
        EXPECT_TRUE(page.contains(mark)) << mark;
    // The preview rebuild reads these fixed sheets every time and stops when one is missing.
    for (const char* sheet : {"bootstrap.min.css", "AdminLTE-without-plugins.min.css", "_all-skins.min.css"})
        EXPECT_FALSE(ReadText(ThemesFolder() + "preview/" + sheet).isEmpty()) << sheet;
}

}
