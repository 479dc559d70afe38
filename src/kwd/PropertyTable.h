#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <string_view>
#include <unordered_map>
#include <vector>

enum class TPropertyAccess
{
    ReadWrite, // typed getter and setter, by name, saved with the project
    ReadOnly,  // filled by the model; saved unless transient
    NamedOnly, // reachable by name only, saved with the project
};

struct TPropertyDef
{
    QString name;           // typed member name, or the key of a name-only row
    QString key;            // by-name key ("TblAdd"), may be empty
    QVariant defaultValue;  // carries the declared type
    TPropertyAccess access = TPropertyAccess::ReadWrite;
    bool transient = false; // state of the running model, never saved
    bool nullable = false;  // may hold Null
    bool ordering = false;  // places the object among its siblings (DisplayOrder, FieldOrder)
    QByteArray xmlName;     // the name as the project file writes it (filled by the table)

    QMetaType type() const { return defaultValue.metaType(); }
};

// The rows of one interface's property table (*.def), looked up by member
// name or, ignoring case, by by-name key or member name.
class TPropertyTable
{
public:
    void add(TPropertyDef def);
    void markTransient(const QStringList& names);
    void markOrdering(const QString& name);

    int size() const { return int(m_defs.size()); }
    const TPropertyDef& at(int index) const { return m_defs[size_t(index)]; }
    // Exact member name (as the project file writes it); -1 when unknown.
    int indexOf(QStringView name) const { return m_byName.value(name, -1); }
    int indexOfKeyOrName(const QString& keyOrName) const;
    // A name as the project file holds it (UTF-8); -1 when unknown.
    int indexOfXmlName(std::string_view name) const
    {
        const auto it = m_byXmlName.find(name);
        return it == m_byXmlName.end() ? -1 : it->second;
    }

private:
    std::vector<TPropertyDef> m_defs;
    QHash<QStringView, int> m_byName; // views of the names the rows keep
    std::unordered_map<std::string_view, int> m_byXmlName; // views of the rows' xmlName

    QHash<QString, int> m_byFoldedKey;
};
