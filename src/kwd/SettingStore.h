#pragma once

#include "kwd/ChangeTracker.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

class QXmlStreamReader;
class QXmlStreamWriter;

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

    void write(QXmlStreamWriter& writer, const QString& elementName) const;
    // Reads one element written by write(); the reader stands on its start and
    // is left after its end.
    void readItem(QXmlStreamReader& reader);

private:
    struct Entry
    {
        QString name;
        QVariant value;
    };
    std::shared_ptr<TChangeTracker> m_tracker;
    QMap<QString, Entry> m_values;
};
