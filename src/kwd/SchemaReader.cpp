#include "kwd/SchemaReader.h"

#include "kwd/AdoDataType.h"
#include "kwd/AdoTypeMap.h"
#include "kwd/SqliteViewTriggers.h"
#include "kwd/ViewWriteProbe.h"
#include "platform/OdbcInfo.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace {

// Runs a catalogue statement with bound values; fails with the server's text.
void requireOpen(const QSqlDatabase& db)
{
    if (!db.isOpen())
        throw ESchemaReadError(QStringLiteral("The database connection is not open."));
}

QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    requireOpen(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        const QString text = query.lastError().text().trimmed();
        throw ESchemaReadError(text.isEmpty() ? QStringLiteral("Reading the database schema failed.") : text);
    }
    return query;
}

QStringList firstColumn(QSqlQuery query)
{
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Whether a catalogue's default value declares one: a default of NULL itself
// fills nothing (SQLite and MariaDB write it as NULL, PostgreSQL with a cast,
// "NULL::character varying").
bool declaresDefault(const QVariant& value)
{
    static const QRegularExpression null(QStringLiteral("^\\s*NULL\\s*(::.*)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return !value.isNull() && value.isValid() && !null.match(value.toString()).hasMatch();
}

int clampedInt(const QVariant& value)
{
    const qlonglong n = value.toLongLong();
    return int(qBound<qlonglong>(0, n, qlonglong(std::numeric_limits<int>::max())));
}

SchemaReader::Dialect dialectOf(const QString& driver, const QString& dbms)
{
    if (driver == QLatin1String("QPSQL") || dbms.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return SchemaReader::PostgreSQL;
    if (driver == QLatin1String("QMYSQL") || dbms.contains(QLatin1String("MySQL"), Qt::CaseInsensitive)
        || dbms.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive))
        return SchemaReader::MySQL;
    if (driver.startsWith(QLatin1String("QSQLITE")) || dbms.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return SchemaReader::SQLite;
    return SchemaReader::Generic;
}

QString productName(const QSqlDatabase& db)
{
    const QString driver = db.driverName();
    if (driver == QLatin1String("QPSQL"))
        return QStringLiteral("PostgreSQL");
    if (driver == QLatin1String("QMYSQL"))
        return QStringLiteral("MySQL");
    if (driver.startsWith(QLatin1String("QSQLITE")))
        return QStringLiteral("SQLite");
    if (driver == QLatin1String("QODBC")) {
        // MariaDB's own ODBC driver names the product MariaDB; the program
        // knows it by the MySQL kind, as the native driver reports it.
        const QString name = OdbcInfo::dbmsName(db);
        return name.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive) ? QStringLiteral("MySQL") : name;
    }
    return driver;
}

void setSizes(SchemaField& field, int length, int precision, int scale)
{
    field.Precision = precision;
    field.Scale = scale;
    if (const int fixed = AdoTypeMap::fixedSize(field.DataType))
        field.Size = fixed;
    else if (field.DataType == adNumeric || field.DataType == adDecimal)
        field.Size = precision;
    else
        field.Size = length;
}

}

// Values of catalogue statements. They are bound, except for MariaDB's ODBC
// driver, which compares a bound text as a different string and finds
// nothing; there the value goes in as a hexadecimal literal, which cannot
// carry anything but the value itself.
class SchemaReader::Params
{
public:
    explicit Params(bool inlineLiterals) : m_inline(inlineLiterals) {}

    QString operator()(const QString& value)
    {
        if (m_inline)
            return QStringLiteral("_utf8mb4 X'%1'").arg(QString::fromLatin1(value.toUtf8().toHex()));
        m_values << value;
        return QStringLiteral("?");
    }
    // " AND schemaColumn = <schema>" (when a schema column is given) and
    // " AND nameColumn = <name>" (when a name is given), values in this order.
    QString filter(const char* schemaColumn, const QString& schema, const char* nameColumn, const QString& onlyName)
    {
        QString text;
        if (schemaColumn) {
            text += QStringLiteral(" AND %1 = ").arg(QLatin1String(schemaColumn));
            text += (*this)(schema);
        }
        if (!onlyName.isEmpty()) {
            text += QStringLiteral(" AND %1 = ").arg(QLatin1String(nameColumn));
            text += (*this)(onlyName);
        }
        return text;
    }
    const QVariantList& values() const { return m_values; }

private:
    bool m_inline;
    QVariantList m_values;
};

ESchemaReadError::ESchemaReadError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

const SchemaField* SchemaObject::field(const QString& name) const
{
    for (const SchemaField& f : Fields)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

SchemaReader::SchemaReader(const QSqlDatabase& db, const QString& schema)
    : SchemaReader(db, schema, dialectOf(db.driverName(), productName(db)))
{
}

SchemaReader::SchemaReader(const QSqlDatabase& db, const QString& schema, Dialect dialect)
    : m_db(db)
    , m_schema(schema)
    , m_dialect(dialect)
    , m_dbmsName(productName(db))
{
    switch (m_dialect) {
    case MySQL:
        m_quoteStart = m_quoteEnd = QStringLiteral("`");
        break;
    case PostgreSQL:
    case SQLite:
        m_quoteStart = m_quoteEnd = QStringLiteral("\"");
        break;
    case Generic:
        setGenericQuotes();
        break;
    }
}

// Generic sources say themselves how they quote (ODBC); others get the
// standard double quote.
void SchemaReader::setGenericQuotes()
{
    const QString quote = m_db.driverName() == QLatin1String("QODBC") ? OdbcInfo::identifierQuote(m_db).trimmed()
                                                                       : QStringLiteral("\"");
    m_quoteStart = quote;
    m_quoteEnd = quote == QLatin1String("[") ? QStringLiteral("]") : quote;
}

QString SchemaReader::quoteIdentifier(const QString& name, const QString& start, const QString& end)
{
    if (start == end && !end.isEmpty()) {
        const QString q = end.left(1);
        return q + QString(name).replace(q, q + q) + q;
    }
    if (end.isEmpty())
        return start + name;
    return start + QString(name).replace(end, end + end) + end;
}

bool SchemaReader::isPlainIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

QSqlQuery SchemaReader::catalogue(const char* select, const char* schemaColumn, const char* nameColumn,
                                  const QString& onlyName, const char* orderBy)
{
    Params p(m_dialect == MySQL && m_db.driverName() == QLatin1String("QODBC"));
    const QString schemaName = schemaColumn ? schema() : QString();
    const QString sql = QLatin1String(select) + p.filter(schemaColumn, schemaName, nameColumn, onlyName)
                        + QStringLiteral(" ORDER BY ") + QLatin1String(orderBy);
    return run(m_db, sql, p.values());
}

QString SchemaReader::quoted(const QString& name) const
{
    return quoteIdentifier(name, m_quoteStart, m_quoteEnd);
}

QString SchemaReader::schema()
{
    if (!m_schema.isEmpty())
        return m_schema;
    if (m_dialect == PostgreSQL)
        m_schema = firstColumn(run(m_db, QStringLiteral("SELECT current_schema()"))).value(0);
    else if (m_dialect == MySQL)
        m_schema = firstColumn(run(m_db, QStringLiteral("SELECT DATABASE()"))).value(0);
    return m_schema;
}

QList<SchemaReader::ObjectEntry> SchemaReader::objectList(const QString& onlyName)
{
    requireOpen(m_db);
    QList<ObjectEntry> entries;
    auto collect = [&entries](QSqlQuery query) {
        while (query.next())
            entries.append({query.value(0).toString(), query.value(1).toInt() != 0});
    };
    switch (m_dialect) {
    case PostgreSQL:
        collect(catalogue("SELECT c.relname, CASE WHEN c.relkind IN ('v','m') THEN 1 ELSE 0 END"
                          " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                          " WHERE c.relkind IN ('r','p','f','v','m') AND NOT c.relispartition",
                          "n.nspname", "c.relname", onlyName, "c.relname"));
        break;
    case MySQL:
        collect(catalogue("SELECT TABLE_NAME, CASE WHEN TABLE_TYPE = 'VIEW' THEN 1 ELSE 0 END"
                          " FROM information_schema.TABLES"
                          " WHERE TABLE_TYPE IN ('BASE TABLE', 'VIEW', 'SYSTEM VERSIONED')",
                          "TABLE_SCHEMA", "TABLE_NAME", onlyName, "TABLE_NAME"));
        break;
    case SQLite:
        collect(catalogue("SELECT name, CASE WHEN type = 'view' THEN 1 ELSE 0 END FROM sqlite_master"
                          " WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite~_%' ESCAPE '~'",
                          nullptr, "name", onlyName, "name"));
        break;
    case Generic:
        for (const QString& name : m_db.tables(QSql::Tables))
            if (onlyName.isEmpty() || name == onlyName)
                entries.append({name, false});
        for (const QString& name : m_db.tables(QSql::Views))
            if (onlyName.isEmpty() || name == onlyName)
                entries.append({name, true});
        break;
    }
    return entries;
}

QStringList SchemaReader::tableNames()
{
    QStringList names;
    for (const ObjectEntry& entry : objectList())
        if (!entry.isView)
            names << entry.name;
    return names;
}

QStringList SchemaReader::viewNames()
{
    QStringList names;
    for (const ObjectEntry& entry : objectList())
        if (entry.isView)
            names << entry.name;
    return names;
}

QList<SchemaObject> SchemaReader::readAll()
{
    return readObjects(QString());
}

SchemaObject SchemaReader::readObject(const QString& name)
{
    if (name.isEmpty())
        return {};
    QList<SchemaObject> objects = readObjects(name);
    if (objects.isEmpty()) {
        // The program matches object names ignoring case; the server may not.
        for (const ObjectEntry& entry : objectList()) {
            if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
                objects = readObjects(entry.name);
                break;
            }
        }
    }
    return objects.isEmpty() ? SchemaObject() : objects.first();
}

QList<SchemaObject> SchemaReader::readObjects(const QString& onlyName)
{
    QList<SchemaObject> tables;
    QList<SchemaObject> views;
    for (const ObjectEntry& entry : objectList(onlyName)) {
        SchemaObject object;
        object.Name = entry.name;
        object.IsView = entry.isView;
        (entry.isView ? views : tables).append(object);
    }
    QList<SchemaObject> objects = tables + views;
    if (objects.isEmpty())
        return objects;
    readCatalogueColumns(objects, onlyName);
    return objects;
}

void SchemaReader::readCatalogueColumns(QList<SchemaObject>& objects, const QString& onlyName)
{
    switch (m_dialect) {
    case PostgreSQL:
        readPostgreSQLColumns(objects, onlyName);
        readPrimaryKeys(objects, onlyName);
        noteUnreadableViews(objects);
        break;
    case MySQL:
        readMySQLColumns(objects, onlyName);
        readPrimaryKeys(objects, onlyName);
        noteUnreadableViews(objects);
        break;
    case SQLite:
        for (SchemaObject& object : objects) {
            try {
                readSQLiteColumns(object);
            } catch (const ESchemaReadError& e) {
                // One view broken by a change to its tables leaves the
                // others readable; the view is told apart with the reason.
                if (!object.IsView)
                    throw;
                object.Fields.clear();
                object.ReadError = e.message();
            }
        }
        break;
    case Generic:
        for (SchemaObject& object : objects)
            readGenericColumns(object);
        break;
    }
}

// A catalogue lists no columns for a view it can no longer resolve (MariaDB,
// after a column the view uses was renamed or dropped). Reading the view
// itself gives the server's reason.
void SchemaReader::noteUnreadableViews(QList<SchemaObject>& objects)
{
    for (SchemaObject& object : objects) {
        if (!object.IsView || !object.Fields.isEmpty())
            continue;
        QSqlQuery query(m_db);
        const QString name = quoted(schema()) + QLatin1Char('.') + quoted(object.Name);
        if (!query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(name))) {
            const QString text = query.lastError().text().trimmed();
            object.ReadError = text.isEmpty() ? QStringLiteral("The view cannot be read.") : text;
        }
    }
}

namespace {

QHash<QString, int> indexByName(const QList<SchemaObject>& objects)
{
    QHash<QString, int> index;
    for (int i = 0; i < objects.size(); ++i)
        index.insert(objects[i].Name, i);
    return index;
}

QChar firstChar(const QVariant& value)
{
    const QString text = value.toString();
    return text.isEmpty() ? QChar() : text.at(0);
}

// PostgreSQL keeps length, precision and scale in the type modifier.
void decodeTypeModifier(SchemaField& field, const QString& typeName, int typmod)
{
    int length = 0, precision = 0, scale = 0;
    if (typmod >= 4 && (typeName == QLatin1String("varchar") || typeName == QLatin1String("bpchar")))
        length = typmod - 4;
    else if (typmod >= 4 && typeName == QLatin1String("numeric"))
        precision = ((typmod - 4) >> 16) & 0xffff, scale = (typmod - 4) & 0xffff;
    else if (typmod > 0 && (typeName == QLatin1String("bit") || typeName == QLatin1String("varbit")))
        length = typmod;
    setSizes(field, length, precision, scale);
}

}

// Catalogue texts of the column reads. A domain (also a domain over a
// domain) is read as its base type, and is NOT NULL when any domain on the
// way says so. An enumeration's type text carries its values, as MySQL's
// does, so that a value added to it is a change of the column. Views,
// foreign and materialized views say per column whether a value can be
// written there.
namespace {

const char* const PostgreSQLColumns =
    "WITH RECURSIVE dom(oid, base, not_null) AS ("
    " SELECT oid, typbasetype, typnotnull FROM pg_type WHERE typtype = 'd'"
    " UNION ALL SELECT d.oid, t.typbasetype, d.not_null OR t.typnotnull"
    " FROM dom d JOIN pg_type t ON t.oid = d.base WHERE t.typtype = 'd'),"
    " domain_base(oid, base, not_null) AS (SELECT d.oid, d.base, d.not_null FROM dom d"
    " JOIN pg_type t ON t.oid = d.base WHERE t.typtype <> 'd')"
    " SELECT c.relname, a.attname, bt.typname, bt.typtype, bt.typcategory, bt.oid,"
    " CASE WHEN a.atttypmod >= 0 THEN a.atttypmod ELSE t.typtypmod END,"
    " format_type(a.atttypid, a.atttypmod) || CASE WHEN bt.typtype = 'e' THEN '(' || COALESCE((SELECT"
    " string_agg(quote_literal(e.enumlabel), ',' ORDER BY e.enumsortorder) FROM pg_enum e"
    " WHERE e.enumtypid = bt.oid), '') || ')' ELSE '' END,"
    " CASE WHEN a.attnotnull OR COALESCE(db.not_null, false) THEN 0 ELSE 1 END,"
    " COALESCE(pg_get_expr(d.adbin, d.adrelid), t.typdefault), CASE WHEN a.attidentity <> '' THEN 1 ELSE 0 END,"
    " %1,"
    " CASE WHEN c.relkind = 'm' THEN 0"
    " WHEN c.relkind IN ('v','f') AND NOT pg_column_is_updatable(c.oid, a.attnum, false) THEN 0 ELSE 1 END"
    " FROM pg_attribute a"
    " JOIN pg_class c ON c.oid = a.attrelid"
    " JOIN pg_namespace n ON n.oid = c.relnamespace"
    " JOIN pg_type t ON t.oid = a.atttypid"
    " LEFT JOIN domain_base db ON db.oid = t.oid"
    " JOIN pg_type bt ON bt.oid = COALESCE(db.base, t.oid)"
    " LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
    " WHERE c.relkind IN ('r','p','f','v','m') AND a.attnum > 0 AND NOT a.attisdropped";

// Types whose values are made by the database (a trigger keeps a text
// search vector): no form can type them.
bool isUntypable(const QString& postgreSQLType)
{
    return postgreSQLType == QLatin1String("tsvector") || postgreSQLType == QLatin1String("tsquery");
}

// MariaDB and MySQL mark generated columns VIRTUAL, STORED or PERSISTENT in
// EXTRA; MySQL's DEFAULT_GENERATED is only an expression default.
bool isGeneratedExtra(const QString& extra)
{
    static const QRegularExpression generated(QStringLiteral("\\b(VIRTUAL|STORED|PERSISTENT)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    return generated.match(extra).hasMatch();
}

}

int SchemaReader::postgreSQLVersion()
{
    if (m_postgreSQLVersion < 0)
        m_postgreSQLVersion = firstColumn(run(m_db, QStringLiteral("SHOW server_version_num"))).value(0).toInt();
    return m_postgreSQLVersion;
}

void SchemaReader::readPostgreSQLColumns(QList<SchemaObject>& objects, const QString& onlyName)
{
    // Generated columns came with PostgreSQL 12.
    const QByteArray select = QString::fromLatin1(PostgreSQLColumns)
                                  .arg(postgreSQLVersion() >= 120000
                                           ? QLatin1String("CASE WHEN a.attgenerated <> '' THEN 1 ELSE 0 END")
                                           : QLatin1String("0"))
                                  .toLatin1();
    QSqlQuery query = catalogue(select.constData(), "n.nspname", "c.relname", onlyName, "c.relname, a.attnum");
    const QHash<QString, int> index = indexByName(objects);
    while (query.next()) {
        const int at = index.value(query.value(0).toString(), -1);
        if (at < 0)
            continue;
        SchemaField field;
        field.Name = query.value(1).toString();
        const QString typeName = query.value(2).toString();
        field.DataType = AdoTypeMap::fromPostgreSQL(typeName, firstChar(query.value(3)), firstChar(query.value(4)));
        field.NativeType = query.value(5).toInt();
        field.NativeTypeName = query.value(7).toString();
        decodeTypeModifier(field, typeName, query.value(6).toInt());
        field.Nullable = query.value(8).toInt() != 0;
        field.Generated = query.value(11).toInt() != 0;
        // A generated column's expression is no default.
        field.HasDefault = !field.Generated && declaresDefault(query.value(9));
        field.DefaultValue = field.HasDefault ? query.value(9).toString() : QString();
        field.AutoIncrement = query.value(10).toInt() != 0
                              || field.DefaultValue.startsWith(QLatin1String("nextval("));
        field.UpdatableKnown = true;
        field.ReadOnly = query.value(12).toInt() == 0;
        if (isUntypable(typeName)) {
            // The database fills it; a form neither shows nor asks for it.
            field.ReadOnly = true;
            field.Nullable = true;
        }
        objects[at].Fields.append(field);
    }
}

void SchemaReader::readMySQLColumns(QList<SchemaObject>& objects, const QString& onlyName)
{
    QSqlQuery query = catalogue("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH,"
                                " NUMERIC_PRECISION, NUMERIC_SCALE, CASE WHEN IS_NULLABLE = 'YES' THEN 1 ELSE 0 END,"
                                " EXTRA, COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE 1 = 1",
                                "TABLE_SCHEMA", "TABLE_NAME", onlyName, "TABLE_NAME, ORDINAL_POSITION");
    const QHash<QString, int> index = indexByName(objects);
    while (query.next()) {
        const int at = index.value(query.value(0).toString(), -1);
        if (at < 0)
            continue;
        SchemaField field;
        field.Name = query.value(1).toString();
        const QString dataType = query.value(2).toString();
        field.NativeTypeName = query.value(3).toString();
        field.DataType = AdoTypeMap::fromMySQL(dataType, field.NativeTypeName);
        field.NativeType = AdoTypeMap::mySQLNativeType(dataType);
        setSizes(field, clampedInt(query.value(4)), clampedInt(query.value(5)), clampedInt(query.value(6)));
        field.Nullable = query.value(7).toInt() != 0;
        const QString extra = query.value(8).toString();
        field.AutoIncrement = extra.contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
        field.Generated = isGeneratedExtra(extra);
        field.UpdatableKnown = true;
        // MariaDB writes a missing default as the word NULL; MySQL writes
        // DEFAULT '' as an empty text.
        const QVariant defaultValue = query.value(9);
        field.HasDefault = !field.Generated && declaresDefault(defaultValue);
        if (field.HasDefault)
            field.DefaultValue = defaultValue.toString();
        objects[at].Fields.append(field);
    }
    readMySQLViewUpdatability(objects, onlyName);
}

// MariaDB tells per view (not per column) whether rows can be written; of
// an updatable view the server itself is asked which columns it writes.
void SchemaReader::readMySQLViewUpdatability(QList<SchemaObject>& objects, const QString& onlyName)
{
    const bool anyView = std::any_of(objects.begin(), objects.end(), [](const SchemaObject& o) { return o.IsView; });
    if (!anyView)
        return;
    QSqlQuery query = catalogue("SELECT TABLE_NAME, IS_UPDATABLE FROM information_schema.VIEWS WHERE 1 = 1",
                                "TABLE_SCHEMA", "TABLE_NAME", onlyName, "TABLE_NAME");
    const QHash<QString, int> index = indexByName(objects);
    QList<int> updatableViews;
    while (query.next()) {
        const int at = index.value(query.value(0).toString(), -1);
        if (at < 0 || !objects[at].IsView)
            continue;
        const bool updatable = query.value(1).toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
        for (SchemaField& field : objects[at].Fields)
            field.ReadOnly = !updatable;
        if (updatable)
            updatableViews << at;
    }
    // The catalogue's query is read to its end before the probes run on the same connection.
    for (const int at : updatableViews)
        probeMySQLViewColumns(objects[at]);
}

void SchemaReader::probeMySQLViewColumns(SchemaObject& view)
{
    const QString name = quoted(schema()) + QLatin1Char('.') + quoted(view.Name);
    ViewWriteProbe(m_db, name, [this](const QString& column) { return quoted(column); }).apply(view.Fields);
}

void SchemaReader::readPrimaryKeys(QList<SchemaObject>& objects, const QString& onlyName)
{
    QSqlQuery query = m_dialect == PostgreSQL
        ? catalogue("SELECT c.relname, a.attname FROM pg_index i"
                    " JOIN pg_class c ON c.oid = i.indrelid"
                    " JOIN pg_namespace n ON n.oid = c.relnamespace"
                    " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY(i.indkey)"
                    " WHERE i.indisprimary",
                    "n.nspname", "c.relname", onlyName,
                    "c.relname, array_position(CAST(i.indkey AS int2[]), a.attnum)")
        : catalogue("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE"
                    " WHERE CONSTRAINT_NAME = 'PRIMARY'",
                    "TABLE_SCHEMA", "TABLE_NAME", onlyName, "TABLE_NAME, ORDINAL_POSITION");
    const QHash<QString, int> index = indexByName(objects);
    while (query.next()) {
        const int at = index.value(query.value(0).toString(), -1);
        if (at < 0)
            continue;
        const QString column = query.value(1).toString();
        objects[at].PrimaryKeys << column;
        for (SchemaField& field : objects[at].Fields)
            if (field.Name == column)
                field.PrimaryKey = true;
    }
}

namespace {

// The columns of a SQLite table: table_xinfo lists generated columns too
// (table_info leaves them out); older libraries only have table_info.
QSqlQuery sqliteColumns(const QSqlDatabase& db, const QString& table)
{
    try {
        return run(db,
                   QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?)"
                                  " ORDER BY cid"),
                   {table});
    } catch (const ESchemaReadError&) {
        return run(db,
                   QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, 0 FROM pragma_table_info(?)"
                                  " ORDER BY cid"),
                   {table});
    }
}

// The index SQLite keeps for a primary key that is not the rowid (a table
// without rowid, a key declared INTEGER PRIMARY KEY DESC, a key of another
// type); empty where the key is the rowid itself or there is no key.
QString sqlitePrimaryKeyIndex(const QSqlDatabase& db, const QString& table)
{
    return firstColumn(run(db, QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'pk'"), {table}))
        .value(0);
}

// A table without rowid keeps its rows in the key's index, which then
// holds no rowid; the key index of any other table refers to its rows by it.
bool isWithoutRowidIndex(const QSqlDatabase& db, const QString& keyIndex)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM pragma_index_xinfo(?) WHERE cid = -1");
    return firstColumn(run(db, sql, {keyIndex})).value(0).toInt() == 0;
}

}

void SchemaReader::readSQLiteColumns(SchemaObject& object)
{
    QSqlQuery query = sqliteColumns(m_db, object.Name);
    QList<QPair<int, QString>> keys;
    while (query.next()) {
        // Hidden 1 is a virtual table's hidden column; 2 and 3 are generated.
        const int hidden = query.value(5).toInt();
        if (hidden == 1)
            continue;
        SchemaField field;
        field.Generated = hidden >= 2;
        field.Name = query.value(0).toString();
        field.NativeTypeName = query.value(1).toString();
        field.DataType = AdoTypeMap::fromSQLite(field.NativeTypeName);
        const QString size = field.NativeTypeName.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        setSizes(field, size.section(QLatin1Char(','), 0, 0).trimmed().toInt(),
                 size.section(QLatin1Char(','), 0, 0).trimmed().toInt(),
                 size.section(QLatin1Char(','), 1, 1).trimmed().toInt());
        field.Nullable = query.value(2).toInt() == 0;
        field.HasDefault = !field.Generated && declaresDefault(query.value(3));
        field.DefaultValue = field.HasDefault ? query.value(3).toString() : QString();
        const int keyOrder = query.value(4).toInt();
        field.PrimaryKey = keyOrder > 0;
        if (field.PrimaryKey)
            keys.append({keyOrder, field.Name});
        object.Fields.append(field);
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys)
        object.PrimaryKeys << key.second;
    if (object.IsView) {
        readSQLiteViewTriggers(object);
        return;
    }
    if (keys.isEmpty())
        return;
    // The rowid and the key of a table without rowid take no NULL; the
    // database numbers only the rowid: a single key column declared INTEGER
    // for which SQLite keeps no index.
    const QString keyIndex = sqlitePrimaryKeyIndex(m_db, object.Name);
    const bool withoutRowid = !keyIndex.isEmpty() && isWithoutRowidIndex(m_db, keyIndex);
    for (SchemaField& field : object.Fields) {
        if (!field.PrimaryKey)
            continue;
        if (withoutRowid) {
            field.Nullable = false;
        } else if (keys.size() == 1 && keyIndex.isEmpty()
                   && field.NativeTypeName.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            field.AutoIncrement = true;
            field.Nullable = false;
        }
    }
}

// SQLite writes a view only through its INSTEAD OF triggers, each for the
// statement it names.
void SchemaReader::readSQLiteViewTriggers(SchemaObject& view)
{
    const SqliteViewTriggers triggers(firstColumn(
        run(m_db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND lower(tbl_name) = lower(?)"),
            {view.Name})));
    for (SchemaField& field : view.Fields) {
        field.UpdatableKnown = true;
        field.InsertRefused = !triggers.takesInsert();
        field.UpdateRefused = !triggers.takesUpdateOf(field.Name);
        field.ReadOnly = field.InsertRefused && field.UpdateRefused;
    }
}

void SchemaReader::readGenericColumns(SchemaObject& object)
{
    // ODBC finds columns by a search pattern, in which "_" and "%" match any
    // character (and Qt reads a dot as a schema and changes the case), so
    // "a_b" would also bring the columns of "axb"; some ODBC drivers return
    // no columns there at all. An empty result of the object itself names
    // exactly its own columns.
    const bool odbc = m_db.driverName() == QLatin1String("QODBC");
    QSqlRecord record = odbc ? QSqlRecord() : m_db.record(object.Name);
    // Without a quote character a name is only put into a statement when it
    // cannot change what the statement does.
    const bool mayQuery = !m_quoteStart.isEmpty() || isPlainIdentifier(object.Name);
    if (record.isEmpty() && mayQuery) {
        QSqlQuery query(m_db);
        if (query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(quoted(object.Name))))
            record = query.record();
    }
    const QStringList keys = primaryKeyColumns(object.Name);
    const QHash<QString, QVariant> defaults = odbc ? OdbcInfo::columnDefaults(m_db, object.Name)
                                                   : QHash<QString, QVariant>();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        SchemaField field;
        // Some ODBC drivers give a column name's length in bytes, so a name
        // with non-ASCII letters arrives with a NUL and leftovers behind it.
        field.Name = column.name().section(QChar(0), 0, 0);
        field.DataType = AdoTypeMap::fromMetaType(column.metaType(), column.length());
        field.NativeType = column.typeID();
        field.NativeTypeName = QString::fromLatin1(column.metaType().name());
        setSizes(field, qMax(0, column.length()), qMax(0, column.length()), qMax(0, column.precision()));
        field.Nullable = column.requiredStatus() != QSqlField::Required;
        field.AutoIncrement = column.isAutoValue();
        const QVariant defaultValue = odbc ? defaults.value(field.Name) : column.defaultValue();
        field.HasDefault = declaresDefault(defaultValue);
        field.DefaultValue = field.HasDefault ? defaultValue.toString() : QString();
        field.PrimaryKey = keys.contains(field.Name);
        object.Fields.append(field);
    }
    object.PrimaryKeys = keys;
}

QStringList SchemaReader::primaryKeyColumns(const QString& table) const
{
    if (m_db.driverName() == QLatin1String("QODBC"))
        return OdbcInfo::primaryKeyColumns(m_db, table);
    const QSqlIndex key = m_db.primaryIndex(table);
    QStringList keys;
    for (int i = 0; i < key.count(); ++i)
        keys << key.fieldName(i);
    return keys;
}

QStringList SchemaReader::databaseNames()
{
    switch (m_dialect) {
    case PostgreSQL:
        return firstColumn(run(m_db, QStringLiteral("SELECT datname FROM pg_database"
                                                    " WHERE NOT datistemplate AND datallowconn ORDER BY datname")));
    case MySQL:
        return firstColumn(run(m_db, QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA"
                                                    " ORDER BY SCHEMA_NAME")));
    case SQLite:
        return firstColumn(run(m_db, QStringLiteral("SELECT name FROM pragma_database_list ORDER BY seq")));
    case Generic:
        // SQL Server is read through ODBC in the generic way; its catalogue
        // still lists the databases of the server.
        if (m_dbmsName.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive))
            return firstColumn(run(m_db, QStringLiteral("SELECT name FROM sys.databases ORDER BY name")));
        break;
    }
    return {};
}

QStringList SchemaReader::schemaNames()
{
    if (m_dialect != PostgreSQL)
        return {};
    return firstColumn(run(m_db, QStringLiteral("SELECT n.nspname FROM pg_namespace n"
                                                " WHERE n.nspname <> 'information_schema'"
                                                " AND n.nspname NOT LIKE 'pg~_%' ESCAPE '~' ORDER BY n.nspname")));
}
