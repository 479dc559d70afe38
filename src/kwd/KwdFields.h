#pragma once

#include "model/KWDFields.h"

#include <QVariant>

#include <memory>
#include <vector>

class TKwdField;

// The fields of one model object in field order, with the current field.
// Names are matched without regard to case, like the databases do.
class TKwdFields : public _KWDFields
{
public:
    int Get_Count() const override { return int(m_fields.size()); }
    QString Get_CurrentFieldName() const override { return m_currentName; }
    bool Exists(const QString& fieldName) override { return find(fieldName) != nullptr; }
    _KWDFieldPtr Get_Item(const QVariant& nameOrIndex) const override;
    _KWDFieldPtr Get_ItemByIndex(int index) const override;
    void SetCurrentField(const QString& fieldName) override;

    std::shared_ptr<TKwdField> find(const QString& name) const;
    // The fields in field order (FieldOrder).
    const std::vector<std::shared_ptr<TKwdField>>& all() const;
    void append(std::shared_ptr<TKwdField> field);
    bool remove(const QString& name);
    // Numbers the fields 1, 2, ... in their field order (closing gaps).
    void renumber();

private:
    // Puts the fields back in order when an order or the list changed since
    // the last look; indexed walks over hundreds of fields stay linear.
    void restoreOrder() const;

    mutable std::vector<std::shared_ptr<TKwdField>> m_fields;
    mutable bool m_orderKnown = false;
    mutable quint64 m_orderCheckedAt = 0; // TPropertyBag::orderChanges() at the last look
    QString m_currentName;
};
