#pragma once

#include <QList>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <stdexcept>

// One column as the schema reader found it.
struct SchemaField
{
    QString Name;
    int DataType = 0;           // ADO DataTypeEnum code (AdoDataType.h)
    QString NativeTypeName;     // the server's own type text, e.g. "varchar(40)"
    int NativeType = 0;         // MySQL protocol type code, PostgreSQL type oid, else 0
    int Size = 0;               // characters of texts, bytes of fixed types, precision of numerics
    int Precision = 0;
    int Scale = 0;
    bool Nullable = true;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    bool Generated = false;     // computed by the server from other columns
    bool ReadOnly = false;      // the server takes no value for it (a view's computed column, tsvector)
    bool UpdatableKnown = false; // whether the server said if a view's column takes values
    bool InsertRefused = false; // a view's column the server takes on no INSERT (UPDATE may)
    bool UpdateRefused = false; // a view's column the server takes on no UPDATE (INSERT may)
    QString DefaultValue;       // the default as the server stores it; empty when none
    bool HasDefault = false;    // the server fills the column when an INSERT leaves it out
                                // (also where DefaultValue is empty: DEFAULT '')
};

// A table or view with its columns in column order.
struct SchemaObject
{
    QString Name;
    bool IsView = false;
    QList<SchemaField> Fields;
    QStringList PrimaryKeys;    // in key order
    QString ReadError;          // why the columns cannot be read (a view whose tables changed)
    const SchemaField* field(const QString& name) const;
};

// A catalogue query failed; the text is the server's message (no credentials).
class ESchemaReadError : public std::runtime_error
{
public:
    explicit ESchemaReadError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Reads the tables, views and columns of an open connection. PostgreSQL,
// MySQL/MariaDB and SQLite are read from their catalogues in a few queries
// (native drivers or ODBC alike); any other source through Qt's generic
// record(), one object at a time. Failing queries throw ESchemaReadError.
class SchemaReader
{
public:
    enum Dialect { PostgreSQL, MySQL, SQLite, Generic };

    // An empty schema means the connection's default (PostgreSQL's current
    // schema, MySQL's current database).
    explicit SchemaReader(const QSqlDatabase& db, const QString& schema = QString());
    // Reads in the given dialect's way; Generic reads any source through
    // Qt's own metadata, one object at a time.
    SchemaReader(const QSqlDatabase& db, const QString& schema, Dialect dialect);

    Dialect dialect() const { return m_dialect; }
    // Product name of the server, e.g. "PostgreSQL", "MySQL", "SQLite".
    QString dbmsName() const { return m_dbmsName; }
    // The schema actually read.
    QString schema();

    QStringList tableNames();
    QStringList viewNames();
    // Every table, then every view, sorted by name.
    QList<SchemaObject> readAll();
    // One table or view, its name matched exactly or else ignoring case; an
    // empty Name when it does not exist.
    SchemaObject readObject(const QString& name);

    // The databases of the server (empty where the source has no such list)
    // and the schemas of the current database (empty where it has none).
    QStringList databaseNames();
    QStringList schemaNames();

    // The identifier quotes of the source ("\"", "`"; empty when unknown).
    QString quoteStart() const { return m_quoteStart; }
    QString quoteEnd() const { return m_quoteEnd; }

    // Name enclosed in Start and End. When both are the same single quote
    // character, that character is doubled inside; otherwise every End is
    // doubled. With both empty the name comes back unchanged.
    static QString quoteIdentifier(const QString& name, const QString& start, const QString& end);
    // A name that means the same in a statement with or without quotes:
    // ASCII letters, digits and underscores, not starting with a digit.
    static bool isPlainIdentifier(const QString& name);

private:
    struct ObjectEntry { QString name; bool isView; };
    QList<ObjectEntry> objectList(const QString& onlyName = QString());
    QList<SchemaObject> readObjects(const QString& onlyName);
    void readCatalogueColumns(QList<SchemaObject>& objects, const QString& onlyName);
    void readPostgreSQLColumns(QList<SchemaObject>& objects, const QString& onlyName);
    void readMySQLColumns(QList<SchemaObject>& objects, const QString& onlyName);
    void readMySQLViewUpdatability(QList<SchemaObject>& objects, const QString& onlyName);
    void probeMySQLViewColumns(SchemaObject& view);
    void readSQLiteViewTriggers(SchemaObject& view);
    int postgreSQLVersion();
    void readSQLiteColumns(SchemaObject& object);
    void readGenericColumns(SchemaObject& object);
    void readPrimaryKeys(QList<SchemaObject>& objects, const QString& onlyName);
    void noteUnreadableViews(QList<SchemaObject>& objects);
    QString quoted(const QString& name) const;
    void setGenericQuotes();
    QStringList primaryKeyColumns(const QString& table) const;
    class Params;
    // A catalogue statement: the fixed SELECT, filtered to the schema and to one
    // object when onlyName is set (values never pasted in), in the given order.
    QSqlQuery catalogue(const char* select, const char* schemaColumn, const char* nameColumn,
                        const QString& onlyName, const char* orderBy);

    QSqlDatabase m_db;
    QString m_schema;
    Dialect m_dialect = Generic;
    QString m_dbmsName;
    QString m_quoteStart;
    QString m_quoteEnd;
    int m_postgreSQLVersion = -1;
};
