/*
 * Tests the binding for the SQL statement file, where a statement has a table, fields and a text
 * with :name placeholders, and data types give one spelling per database kind. The first test
 * cross-checks the file under the build folder by collecting the known ids and matching the
 * placeholders against them. The others use small documents to cover lookup by id, missing parts,
 * load errors and values written and read back.
 */
#include "support/TestFolders.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/sql/XMLSqlType.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Attribute keys passed to Get_Kind; a data type that is blank for one of them fails the first
// test.
const char* const KindKeys[] = {"mysql", "oracle", "mssql", "postgresql", "access"};

// What the callers ask for must be in the shipped file: the statements, the
// field ids they read back, and every placeholder of a statement must be its
// table, one of its fields or a data type given for every kind.
TEST(XMLSqlType, ShippedStatementsUseOnlyTheirOwnIdsAndTypesOfEveryKind)
{
    const TXMLSqlType sql = LoadSqlDocument(TempInstallFolder::buildFolder() + "src/sql.xml");
    QSet<QString> types;
    const TXMLSqlDatatypeTypeList datatypes = sql.Get_Datatypes();
    for (int i = 0; i < datatypes.Count(); ++i) {
        const TXMLSqlDatatypeType type = datatypes.Get_Item(i);
        types.insert(type.Get_Id());
        for (const char* kind : KindKeys)
            EXPECT_FALSE(type.Get_Kind(kind).trimmed().isEmpty()) << type.Get_Id().toStdString() << " " << kind;
    }
    // Lists the fields that must be present for a statement; extra fields in the file are
    // accepted. AuditTrail names none, so only the general checks apply to it.
    struct Wanted { const char* id; QStringList fields; };
    const Wanted wanted[] = {
        {"AuditTrail", {}},
        {"UserLevels", {"UserLevelID", "UserLevelName"}},
        {"UserLevelPermissions", {"TableName", "UserLevelID", "Permission"}},
    };
    // A name starts with a letter or underscore, so ":5" is not taken as a placeholder. In ":T (:F
    // :Int)" the captures are T, F and Int, without the colon.
    static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (const Wanted& w : wanted) {
        const TXMLSqlStatementType statement = sql.FindStatement(w.id);
        ASSERT_FALSE(statement.IsNull()) << w.id;
        // Starts with the table's id because the statement refers to its table by a placeholder
        // too.
        QSet<QString> ids{statement.Get_Table().Get_Id()};
        for (int i = 0; i < statement.FieldCount(); ++i) {
            const TXMLSqlNameType field = statement.Get_Field(i);
            EXPECT_FALSE(field.Get_Name().isEmpty() || field.Get_Desc().isEmpty()) << w.id;
            ids.insert(field.Get_Id());
        }
        for (const QString& field : w.fields)
            EXPECT_TRUE(ids.contains(field)) << w.id << " " << field.toStdString();
        EXPECT_FALSE(statement.Get_Table().Get_Name().isEmpty()) << w.id;
        auto it = placeholder.globalMatch(statement.Get_Sql());
        int count = 0;
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            EXPECT_TRUE(ids.contains(name) || types.contains(name)) << w.id << " uses :" << name.toStdString();
            ++count;
        }
        // Requires more placeholders than fields: with two fields at least three are needed.
        // Repeated names count each time, so this is a lower bound and does not prove that every
        // field is used.
        EXPECT_GT(count, statement.FieldCount()) << w.id;
    }
}

TEST(XMLSqlType, AnyRootAndMissingPartsReadAsEmpty)
{
    TempInstallFolder folder;
    // The root is deliberately not named sql, there is no datatypes element, id A occurs twice,
    // and B has neither table nor text.
    folder.writeFile("src/sql.xml", "<catalogue><statements>"
                                    "<statement id='A'><table desc='T' name='t1' id='T'/><sql>x</sql></statement>"
                                    "<statement id='A'><table id='Second'/></statement>"
                                    "<statement id='B'/>"
                                    "</statements></catalogue>");
    const TXMLSqlType sql = LoadSqlDocument(folder.path() + "src/sql.xml");
    EXPECT_EQ(sql.Get_Datatypes().Count(), 0);
    ASSERT_EQ(sql.Get_Statements().Count(), 3);
    EXPECT_EQ(sql.FindStatement("A").Get_Table().Get_Id(), "T") << "the first statement of an id counts";
    EXPECT_TRUE(sql.FindStatement("a").IsNull()) << "ids are matched exactly";
    EXPECT_TRUE(sql.FindStatement("").IsNull());
    const TXMLSqlStatementType b = sql.FindStatement("B");
    // Statement B is found, yet its parts are absent: the table is a null binding and the field
    // count is zero, with no exception.
    EXPECT_TRUE(b.Get_Table().IsNull());
    EXPECT_FALSE(b.HasSql());
    EXPECT_EQ(b.FieldCount(), 0);
}

TEST(XMLSqlType, MissingOrMalformedFilesNameTheFile)
{
    TempInstallFolder folder;
    // The statements element is never closed before the root's end tag, so parsing fails; the
    // second path in the loop has no file at all.
    folder.writeFile("src/broken.xml", "<sql><statements><statement id='A'></statements></sql>");
    for (const char* file : {"src/broken.xml", "src/none.xml"}) {
        const QString path = folder.path() + file;
        try {
            LoadSqlDocument(path);
            // Records a failure without leaving the test, so the second file is still tried if the
            // first one loads.
            ADD_FAILURE() << file << " loaded";
        } catch (const EXMLFileError& error) {
            EXPECT_EQ(error.FileName(), path);
            EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
        }
    }
}

TEST(XMLSqlType, WrittenValuesReadBack)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray("<sql><statements><statement/></statements><datatypes><datatype/>"
                                               "</datatypes></sql>")));
    const TXMLSqlType sql(document.documentElement());
    // The bindings are handles on shared DOM nodes, so edits through this copy show up when the
    // statement is looked up again through sql, although sql itself is const.
    TXMLSqlStatementType statement = sql.Get_Statements().Get_Item(0);
    statement.Set_Id("S");
    statement.Set_Sql("CREATE TABLE :T (:F :Int)");
    // The second call must replace the first text; the count of sql elements below would be 2 if
    // it appended instead.
    statement.Set_Sql("CREATE TABLE :T (:F :Int, :G :Int)");
    TXMLSqlNameType field = statement.AddField();
    field.Set_Id("F");
    field.Set_Name("f");
    field.Set_Desc("Field");
    TXMLSqlDatatypeType type = sql.Get_Datatypes().Get_Item(0);
    type.Set_Id("Int");
    type.Set_Kind("mysql", "INT");
    EXPECT_EQ(sql.FindStatement("S").Get_Sql(), "CREATE TABLE :T (:F :Int, :G :Int)");
    EXPECT_EQ(statement.DOMElement().elementsByTagName("sql").count(), 1);
    EXPECT_EQ(sql.FindStatement("S").Get_Field(0).Get_Name(), "f");
    EXPECT_EQ(type.Get_Kind("mysql"), "INT");
    EXPECT_TRUE(type.HasKind("mysql"));
    // A kind that was never set reports false here and reads as empty text below, so HasKind can
    // be asked before the text is used.
    EXPECT_FALSE(type.HasKind("oracle"));
    EXPECT_FALSE(type.HasKind(""));
    EXPECT_EQ(type.Get_Kind("oracle"), "");
}

}
