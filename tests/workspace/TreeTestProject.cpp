/*
 * Backs tree tests with a fake schema source and with project files written to a temporary
 * directory. A test calls makeForm first, which builds a main window whose model reads schemas
 * from the shared TreeTestDatabase, then passes that window to open, which writes the XML and
 * loads it. The string helpers only build the elements open embeds. Since the source reads the
 * shared database at each call, a test can change field lists or set an error after the window
 * exists.
 */
#include "TreeTestProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class TreeTestSource : public TSchemaSource
{
public:
    explicit TreeTestSource(std::shared_ptr<TreeTestDatabase> database) : m_database(std::move(database)) {}

    bool readSchema(const TSchemaConnection&, TSchemaInfo&, QString& error) override { return succeeded(error); }
    bool readObject(const TSchemaConnection&, const QString& name, TSchemaObject& object, QString& error) override
    {
        // A failed read returns before the object is touched, so the caller keeps what it passed
        // in.
        if (!succeeded(error))
            return false;
        object.name = name;
        object.type = QStringLiteral("TABLE");
        object.fields = fields(m_database->tableFields);
        return true;
    }
    bool readQuery(const TSchemaConnection&, const QString&, TSchemaObject& object, QString& error) override
    {
        if (!succeeded(error))
            return false;
        // The SQL text is ignored and only the fields are filled; name and type stay as the caller
        // set them.
        object.fields = fields(m_database->queryFields);
        return true;
    }
    bool listDatabases(const TSchemaConnection&, QStringList&, QString& error) override { return succeeded(error); }

private:
    bool succeeded(QString& error) const
    {
        // Assigned on success too, so an error left from an earlier call is cleared.
        error = m_database->failWith;
        return error.isEmpty();
    }
    static QVector<TSchemaField> fields(const QStringList& names)
    {
        QVector<TSchemaField> result;
        for (const QString& name : names) {
            TSchemaField field;
            field.name = name;
            field.dataType = 202;
            field.typeName = QStringLiteral("varchar");
            // Only the first name finds the result still empty: with id and name, id becomes the
            // key and name does not.
            field.primaryKey = result.isEmpty();
            result << field;
        }
        return result;
    }

    std::shared_ptr<TreeTestDatabase> m_database;
};

} // namespace

TreeTestProject::TreeTestProject() = default;

std::unique_ptr<TMainForm> TreeTestProject::makeForm()
{
    // The lambdas hold their own shared pointer, so the source stays valid after this object is
    // gone. Pointing the member at a new database later does not reach this form.
    auto shared = database;
    TMainForm::setModelFactory([shared] {
        return CreateCoKWD([shared]() -> std::unique_ptr<TSchemaSource> { return std::make_unique<TreeTestSource>(shared); });
    });
    auto form = std::make_unique<TMainForm>();
    // The factory is static, so it is reset to keep later forms from getting this database.
    TMainForm::setModelFactory({});
    return form;
}

void TreeTestProject::open(TMainForm& form, const QString& databaseAttributes, const QString& tables,
                           const QString& projectAttributes)
{
    // The counter gives tree1.vxp, then tree2.vxp, so a second open leaves the first file intact.
    const QString path = m_dir.filePath(QStringLiteral("tree%1.vxp").arg(++m_files));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One arg call fills all three places in a single pass, so a %1 inside the table text stays as
    // it is.
    const QString xml = QStringLiteral("<VexlonProject><Project ProjectName=\"treetest\" %3/>"
                                       "<Database %1>%2</Database></VexlonProject>")
                            .arg(databaseAttributes, tables, projectAttributes);
    file.write(xml.toUtf8());
    // Closing flushes the XML to disk before the form reads it.
    file.close();
    form.OpenProjFile(path, false);
    ASSERT_GT(ModelRoot->Get_DatabaseCount(), 0) << ModelRoot->Get_Project()->Get_ErrorText().toStdString();
}

QString TreeTestProject::table(const QString& name, const QString& type, const QString& attributes,
                               const QString& fields)
{
    return QStringLiteral("<Table TableName=\"%1\" TableType=\"%2\" Loaded=\"True\" %3>%4</Table>")
        .arg(name, type, attributes, fields);
}

QString TreeTestProject::field(const QString& name, const QString& attributes)
{
    return QStringLiteral("<Field FieldName=\"%1\" FieldSupported=\"True\" %2/>").arg(name, attributes);
}

QString TreeTestProject::everyKind()
{
    // The photo element is spelled out because field() always writes FieldSupported as True.
    const QString keyAndName = field("id", "FieldPrimaryKey=\"True\"") + field("name")
                               + QStringLiteral("<Field FieldName=\"photo\" FieldSupported=\"False\"/>");
    return table("orders", "TABLE", QString(), keyAndName) + table("customers", "TABLE", "TableGen=\"False\"", field("id"))
           + table("open_orders", "VIEW", QString(), field("id")) + table("cv_sales", "CUSTOMVIEW",
                                                                         "CustomViewSQL=\"SELECT a, b FROM t\"",
                                                                         field("a") + field("b"))
           + table("sales_report", "REPORT", QString(), field("total"))
           + table("readme", "REPORT", "ReportType=\"custom\"")
           + table("remote_items", "LINKTABLE", QString(), field("code"))
           + table("mystery", "SYNONYM", QString(), field("x"))
           + table("chart", "REPORT", "ReportType=\"chart\"", field("y"));
}
