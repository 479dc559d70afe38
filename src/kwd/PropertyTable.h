#pragma once

#include "kwd/XmlAttributeName.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <atomic>
#include <memory>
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
    TXmlAttributeName xmlAttribute; // xmlName made ready for the writer (filled by the table)
    QByteArray jsonKey;     // xmlName as a member name of the generation job (filled by the table)
    int typeId = 0;         // the declared type's id (filled by the table)

    QMetaType type() const { return defaultValue.metaType(); }
    // Kept as a plain number: a truth value or whole number that cannot be Null.
    bool isScalar() const { return !nullable && (typeId == QMetaType::Bool || typeId == QMetaType::Int); }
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
    // A name as the project file holds it (NUL-terminated UTF-8); -1 when
    // unknown. `previous` is the row of the attribute before it in the same
    // element (-1 for the first): elements of one kind repeat their
    // attributes in one order, so the row that followed it last time is
    // tried first, and the name is then found by one comparison.
    int indexOfXmlName(const char* name, int previous = -1) const;

private:
    struct XmlNameSlot
    {
        quint32 hash = 0;
        int index = -1; // -1: empty
    };
    static quint32 hashOf(const char* name);
    void placeXmlName(int index);
    int lookUpXmlName(const char* name) const;

    std::vector<TPropertyDef> m_defs;
    QHash<QStringView, int> m_byName; // views of the names the rows keep
    // Open addressing over the rows' xmlName, a quarter full at most: reading
    // a project file looks up every attribute's name here.
    std::vector<XmlNameSlot> m_byXmlName;
    // Per row, and at size() for an element's first attribute: the row whose
    // attribute came next when last read. A hint that is always checked, so
    // reads side by side may race on it.
    std::unique_ptr<std::atomic<int>[]> m_followers;

    QHash<QString, int> m_byFoldedKey;
};
