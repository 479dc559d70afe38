#pragma once

#include "kwd/ChangeTracker.h"

#include <QLatin1String>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

class TXmlWriter;

// Named values kept with the project (the root's GetSetting/SetSetting), names
// matched without regard to case. A missing name reads as Empty (invalid).
class TSettingStore
{
public:
    explicit TSettingStore(std::shared_ptr<TChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

    QVariant value(const QString& name) const { return m_values.value(name.toLower()).value; }
    bool contains(const QString& name) const { return m_values.contains(name.toLower()); }
    void setValue(const QString& name, const QVariant& value);
    void remove(const QString& name);
    void clear() { m_values.clear(); }
    void copyFrom(const TSettingStore& other);
    // Every value under the name it was first written with.
    QVariantMap toMap() const;

    void write(TXmlWriter& writer, QLatin1String elementName) const;
    // Adds one value from the name, type and text of an element write() wrote.
    void readItem(const QString& name, const QString& type, const QString& text);

private:
    struct Entry
    {
        QString name;
        QVariant value;
    };
    std::shared_ptr<TChangeTracker> m_tracker;
    QMap<QString, Entry> m_values;
};
