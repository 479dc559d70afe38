#pragma once

#include "kwd/ChangeTracker.h"
#include "kwd/PropertyTable.h"

#include <QVariant>

#include <functional>
#include <memory>

class QDomElement;
class QXmlStreamWriter;

// The values of one model object, one per row of its property table, each
// kept in the row's declared type. Changes of saved values mark the project.
class TPropertyBag
{
public:
    TPropertyBag(const TPropertyTable& table, std::shared_ptr<TChangeTracker> tracker);

    const TPropertyTable& table() const { return *m_table; }
    void setTracker(std::shared_ptr<TChangeTracker> tracker) { m_tracker = std::move(tracker); }
    // Called with the row index after a value changed (for members with side effects).
    void setOnChanged(std::function<void(int index)> handler) { m_onChanged = std::move(handler); }

    const QVariant& at(int index) const { return m_values[size_t(index)]; }
    void setAt(int index, const QVariant& value);

    QVariant value(const QString& name) const;
    void set(const QString& name, const QVariant& value);

    // By-name access of the interfaces' GetPropertyValue/SetPropertyValue:
    // key or member name, case ignored. Unknown names and values that do not
    // convert to the row's type throw EModelError.
    QVariant valueByName(const QString& keyOrName) const;
    void setByName(const QString& keyOrName, const QVariant& value);

    // Copies every saved, writable value (the developer's settings) from a bag
    // of the same table, except the named rows.
    void copySettingsFrom(const TPropertyBag& source, const QStringList& except = {});

    // Saved values that differ from their defaults, as attributes.
    void writeAttributes(QXmlStreamWriter& writer) const;
    // Reads the attributes of known rows; unknown and unreadable ones are left
    // at their defaults so newer or damaged files still open.
    void readAttributes(const QDomElement& element);

    // Converts to a row's declared type; false when the value does not fit.
    static bool convert(const TPropertyDef& def, const QVariant& value, QVariant& result);

private:
    int requireIndex(const QString& keyOrName) const;

    const TPropertyTable* m_table;
    std::shared_ptr<TChangeTracker> m_tracker;
    std::vector<QVariant> m_values;
    std::function<void(int)> m_onChanged;
};
