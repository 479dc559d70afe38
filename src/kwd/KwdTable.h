#pragma once

#include <QSet>

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "model/KWDTable.h"

class TKwdFields;
class TKwdField;
class TKwdOutputFiles;
struct TSchemaField;
struct TSchemaObject;

// The database's key as the project last read it; `ordered` when the
// project kept its order (older projects kept only which fields).
struct TKnownKey
{
    QStringList names;
    bool ordered = false;
};

// One table, view, custom view, report, custom file or linked table.
class TKwdTable : public _KWDTable
{
public:
    TKwdTable(const QString& name, const QString& type, std::shared_ptr<TChangeTracker> tracker);

#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDTable.def"
#include "model/KWDUndef.h"

    _KWDFieldsPtr Get_Fields() const override;
    _KWDOutputFilesPtr Get_OutputFiles() const override;
    QVariant GetPropertyValue(const QString& key) override;
    void SetPropertyValue(const QString& key, const QVariant& value) override;

    TPropertyBag& props() { return m_props; }
    const TPropertyBag& props() const { return m_props; }
    TKwdFields& fields() { return *m_fields; }
    const TKwdFields& fields() const { return *m_fields; }
    TKwdOutputFiles& outputFiles() { return *m_outputFiles; }
    const TKwdOutputFiles& outputFiles() const { return *m_outputFiles; }
    std::shared_ptr<TChangeTracker> tracker() const { return m_tracker; }

    QString name() const { return Get_TableName(); }
    QString type() const { return Get_TableType(); }
    void setName(const QString& name) { m_props.set(QStringLiteral("TableName"), name); }
    void setReadOnly(const QString& name, const QVariant& value) { m_props.set(name, value); }

    std::shared_ptr<TKwdField> addField(const QString& name);
    // Brings the fields in line with the database: new fields are added with
    // initial settings, fields gone are removed, the others keep their
    // settings; new fields take the database's place among the others. An
    // object whose columns cannot be read keeps its fields. Returns a line
    // per change for the synchronisation report; what could not be followed
    // (fields left out, unreadable columns) also goes to leftOut.
    QStringList applySchema(const TSchemaObject& schema, QStringList* leftOut = nullptr);
    // Number of differences between the kept fields and the database's.
    int countDifferences(const TSchemaObject& schema) const;
    // Whether the database now holds a view where the project knows a table,
    // or the other way round.
    bool kindDiffers(const TSchemaObject& schema) const;

    // The warning shown when the object is switched on for generation.
    void refreshGenerateMessage();

private:
    TKnownKey knownDatabaseKey(bool databaseNamesKey) const;
    bool dbDefaultsKnown() const;
    QStringList fieldChanges(TKwdField& field, const TSchemaField& schema, bool defaultKnown);
    QString applyKey(const QStringList& databaseKey, const TKnownKey& knownKey);
    QString unreadableLine(const QString& reason);
    void placeNewFields(const TSchemaObject& schema, const QStringList& added);
    void applyOutputSettings();
    QString pageCaption(int page) const;
    void setPageCaption(int page, const QString& text);

    std::shared_ptr<TChangeTracker> m_tracker;
    TPropertyBag m_props;
    std::shared_ptr<TKwdFields> m_fields;
    std::shared_ptr<TKwdOutputFiles> m_outputFiles;
    // Fields left out as case twins, already reported: compared as known.
    QSet<QString> m_leftOutFields;
};
