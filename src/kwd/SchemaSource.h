#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

// What the model needs from a database: the connection values of Connect (as
// the program passed them), and the schema read through them. The reader is
// the schema-reading part of the model server (kwd/SchemaReader); the model
// reaches it only through TSchemaSource, so the server works, and is tested,
// without caring how a database kind is read.

struct TSchemaConnection
{
    QString dbName;
    QString dbType;           // "ACCESS", "ODBC", "CONNECTIONSTRING" or the kind text ("MySQL", ...)
    QString dbPath;
    QString dbPhyPath;
    bool dbUseServerMappath = false;
    QString dbConnStr;
    QString dbSchema;
    QString dbHost;
    QString dbPort;
    QString dbUid;
    QString dbPwd;            // never logged, never put in error texts
    QString dbSid;
    QString dbConnectMethod;
    QString url;
    QString encoding;
};

struct TSchemaField
{
    QString name;
    int dataType = 0;         // ADO DataTypeEnum code
    int nativeType = 0;
    QString typeName;
    int size = 0;
    int attributes = 0;       // ADO field attribute bits (4 updatable, 8 unknown updatable)
    bool notNull = false;
    bool primaryKey = false;
    bool supported = true;
    bool autoIncrement = false; // numbered by the database
    bool generated = false;     // computed by the database from other columns
    bool hasDefault = false;    // the database fills it when an INSERT leaves it out
    bool insertRefused = false; // a view's column the database takes on Edit only (or on neither)
    bool updateRefused = false; // a view's column the database takes on Add only (or on neither)
    QString expression;       // column expression of a query
};

struct TSchemaObject
{
    QString name;
    QString type;             // "TABLE" or "VIEW"
    QString schemaName;
    QString viewSql;          // SELECT of a view, when the database tells it
    QVector<TSchemaField> fields;
    QStringList primaryKeys;  // the key's columns in key order; empty: taken from the fields' flags
    QString readError;        // the server's message where the columns cannot be read (a broken view)
};

struct TSchemaInfo
{
    QString dbmsName;
    QString serverVersion;
    QString quoteStart;
    QString quoteEnd;
    QVector<TSchemaObject> objects;
};

class TSchemaSource
{
public:
    virtual ~TSchemaSource() = default;

    // Reads every table and view with its fields. False with a reason in error.
    virtual bool readSchema(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error) = 0;
    // Reads the tables and views by name and type only (no fields), for
    // projects that load tables on demand. The default reads everything and
    // drops the fields.
    virtual bool readObjectNames(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error)
    {
        if (!readSchema(connection, schema, error))
            return false;
        for (TSchemaObject& object : schema.objects)
            object.fields.clear();
        return true;
    }
    // Reads one object (table or view) again. False with a reason in error.
    virtual bool readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object,
                            QString& error) = 0;
    // Reads the columns a SELECT statement returns (custom views, reports).
    virtual bool readQuery(const TSchemaConnection& connection, const QString& sql, TSchemaObject& object,
                           QString& error) = 0;
    // Names of the databases on a server (database kind text, server, port, user, password).
    virtual bool listDatabases(const TSchemaConnection& connection, QStringList& names, QString& error) = 0;
    // True after a read the user cancelled: nothing read so far in the
    // command may change the project.
    virtual bool cancelled() const { return false; }
};

using TSchemaSourceFactory = std::function<std::unique_ptr<TSchemaSource>()>;
// One read on a schema source: true, or false with the reason in the text.
using TSchemaRead = std::function<bool(TSchemaSource&, QString&)>;
