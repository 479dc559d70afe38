#pragma once

#include "objects/querybuilder/FieldType.h"
#include "objects/querybuilder/QbTypes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Names are kept as SQL spells them (quoted or bare), so a name the loader
// quoted is never quoted again; `display` is the name itself.
struct QbMetaField
{
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;
    bool primaryKey = false;
    QString typeName;
};

// A relation of a master object to a child object: keyFields[k] of the master
// joins childFields[k] of the child.
struct QbMetaRelation
{
    QStringList keyFields;
    QString childSchema;
    QString childName;
    QStringList childFields;
};

// The names of an object's fields as a dialect writes them, kept while the
// fields are the same: the copy of the fields kept here shares their data,
// so any change to the fields copies them away from it.
struct QbFieldNames
{
    TqbType type = qbSQL;
    QVector<QbMetaField> fields;  // those the names were made from
    QStringList names;            // without their quotes
    QStringList keys;             // QbNameKey of each name
};

struct QbMetaObject
{
    QString schema;  // empty where the dialect has none
    QString name;
    bool isView = false;
    QVector<QbMetaField> fields;
    QVector<QbMetaRelation> relations;

    QbMetaField& addField(const QString& fieldName, TFieldType type, int size, bool primaryKey, const QString& typeName);
    QbMetaRelation& addRelation(const QStringList& keys, const QString& childSchemaName, const QString& childObjectName,
                                const QStringList& childKeys);
    // The field names without their quotes, in order.
    QStringList fieldNames(TqbType type) const { return namesFor(type).names; }
    // Each field name as a key (QbNameKey), in order.
    QStringList fieldKeys(TqbType type) const { return namesFor(type).keys; }

private:
    const QbFieldNames& namesFor(TqbType type) const;

    mutable QbFieldNames m_names;  // made once: made at every rebuild they cost as much as the rest of the diagram
};

// The tables and views the builder offers, supplied by the program (the
// builder never reads the database itself). Changes made between lock() and
// unlock() are announced once, at unlock().
class TQbMetadata : public QObject
{
    Q_OBJECT
public:
    explicit TQbMetadata(QObject* parent = nullptr) : QObject(parent) {}

    void lock() { ++m_locks; }
    void unlock();
    void clear();

    QbMetaObject& addTable(const QString& schema, const QString& name) { return add(schema, name, false); }
    QbMetaObject& addView(const QString& schema, const QString& name) { return add(schema, name, true); }

    const QVector<QbMetaObject>& objects() const { return m_objects; }
    // The object a FROM source names (schema and name tokens), or null.
    const QbMetaObject* find(TqbType type, const SqlToken& schema, const SqlToken& name) const;

    // How the program hands a database name to the container: quoted (by
    // `quote`) when the server would not read it back as written — for
    // PostgreSQL and Oracle when it differs from its lower-case form or is
    // not made only of letters, digits and underscores, for other dialects
    // only in the second case (an empty name counts as not plain).
    static QString ruleName(TqbType type, const QString& name, const std::function<QString(const QString&)>& quote);

signals:
    void changed();

private:
    QbMetaObject& add(const QString& schema, const QString& name, bool isView);
    void announce();

    QVector<QbMetaObject> m_objects;
    int m_locks = 0;
    bool m_pending = false;
};

// A name as a single token of the dialect (bare or quoted).
SqlToken QbNameToken(TqbType type, const QString& name);
