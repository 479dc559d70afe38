#pragma once

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "model/KWDField.h"

struct TSchemaField;

// One field of a model object with all its settings.
class TKwdField : public _KWDField
{
public:
    explicit TKwdField(std::shared_ptr<TChangeTracker> tracker);

#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDField.def"
#include "model/KWDUndef.h"

    QVariant GetPropertyValue(const QString& key) override { return m_props.valueByName(key); }
    void SetPropertyValue(const QString& key, const QVariant& value) override { m_props.setByName(key, value); }

    TPropertyBag& props() { return m_props; }
    const TPropertyBag& props() const { return m_props; }
    QString name() const { return Get_FieldName(); }
    void setName(const QString& name) { m_props.set(QStringLiteral("FieldName"), name); }
    // Takes what the database says about the field; the developer's settings
    // stay. Without `defaultKnown` (a file written before the field's
    // database default was kept) the default is learnt, not a change.
    void applySchema(const TSchemaField& schema, bool defaultKnown = true);
    // Whether the database's description (type, size, nullability, whether
    // it has a default, where that is known) differs from the one kept.
    bool differsFrom(const TSchemaField& schema, bool defaultKnown) const;
    // Whether the database now takes values for the field where it did not,
    // or the other way round (auto-increment or a generated expression added
    // or dropped, a view made read-only, a view's column now taken on Edit only).
    bool updatabilityDiffers(const TSchemaField& schema) const;
    // Whether the database declares the field part of the table's key, as
    // last read (unknown, and false, for projects written before it was kept).
    bool isDatabaseKey() const;
    static bool isUpdatable(int attributes);
    // Whether the database takes a value for the field on Edit but not on
    // Add (a view's column the server writes only in an UPDATE).
    static bool isEditOnly(const TSchemaField& schema);

private:
    TPropertyBag m_props;
};
