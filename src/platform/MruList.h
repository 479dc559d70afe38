#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A most-recently-used list kept in one section of the settings store.
// The newest entry comes first; entries are unique (ignoring case, unless the
// list holds file paths, which differ by case here) and the list never grows
// beyond its capacity.
class MruList
{
public:
    explicit MruList(const QString& section, int capacity = 10,
                     Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);

    QString section() const { return m_section; }
    int capacity() const { return m_capacity; }
    Qt::CaseSensitivity caseSensitivity() const { return m_sensitivity; }
    void setCapacity(int capacity);

    const QStringList& items() const { return m_items; }
    int count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }

    void add(const QString& item);     // moves an existing entry to the top
    bool remove(const QString& item);
    void clear();

    void load();
    void save() const;
    // Changes the stored list in one step that another running copy of the
    // program cannot come between: reads the list, applies `change`, and saves
    // it when `change` returns true (which update then returns).
    bool update(const std::function<bool(MruList&)>& change);

private:
    void trim();

    QString m_section;
    int m_capacity;
    Qt::CaseSensitivity m_sensitivity;
    QStringList m_items;
};
