#pragma once

#include "kwd/ChangeTracker.h"
#include "kwd/PropertyTable.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class TJsonStream;
class TXmlTextCache;
class TXmlWriter;
namespace pugi {
class xml_node;
}

// The values of one model object, one per row of its property table, each
// kept in the row's declared type. Changes of saved values mark the project.
// Only values that differ from their row's default are stored (most rows of a
// large project keep their defaults); the others read as the table's default.
// Truth values and whole numbers (most of what is stored) are kept as plain
// numbers, the other types as variants.
class TPropertyBag
{
public:
    TPropertyBag(const TPropertyTable& table, std::shared_ptr<TChangeTracker> tracker);

    const TPropertyTable& table() const { return *m_table; }
    void setTracker(std::shared_ptr<TChangeTracker> tracker) { m_tracker = std::move(tracker); }
    // Called with the row index after a value changed (for members with side effects).
    void setOnChanged(std::function<void(int index)> handler) { m_onChanged = std::move(handler); }

    QVariant at(int index) const;
    // A row's value in its declared type T (that of the typed member).
    template <class T>
    T get(int index) const
    {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int>)
            return T(scalarAt(index));
        else
            return variantAt(index).template value<T>();
    }
    // Whether a row still reads as its table's default.
    bool isDefault(int index) const
    {
        return m_table->at(index).isScalar() ? !findScalar(index) : !find(index);
    }
    void setAt(int index, const QVariant& value);

    QVariant value(const QString& name) const;
    void set(const QString& name, const QVariant& value);
    // Takes a value a project file had no room for, being older than the
    // row: the project learns it, but nothing of it changed, so it is not
    // marked as modified.
    void learn(const QString& name, const QVariant& value);

    // By-name access of the interfaces' GetPropertyValue/SetPropertyValue:
    // key or member name, case ignored. Unknown names and values that do not
    // convert to the row's type throw EModelError.
    QVariant valueByName(const QString& keyOrName) const;
    void setByName(const QString& keyOrName, const QVariant& value);

    // Copies every saved, writable value (the developer's settings) from a bag
    // of the same table, except the named rows.
    void copySettingsFrom(const TPropertyBag& source, const QStringList& except = {});

    // Saved values that differ from their defaults, as attributes.
    void writeAttributes(TXmlWriter& writer) const;
    // Every value that differs from its default, saved or not, as members of
    // the JSON object being written, in row order.
    void writeJsonMembers(TJsonStream& json) const;
    // Asks the processor early for what writeAttributes reads, so that
    // writing many objects does not wait on memory for each: `step` 0 for the
    // bag itself, 1 for its lists (the bag is at hand by then), 2 for the
    // texts they hold (the lists are at hand). A few objects ahead of the one
    // written, one step at a time.
    void prefetchForWriting(int step) const;
    // Reads an element's attributes of known rows; unknown and unreadable ones
    // are left at their defaults so newer or damaged files still open. Texts
    // come from the cache of the element's document. True when every
    // attribute named a row after the one before (as the writer writes them):
    // then no name was given twice.
    bool readAttributes(const pugi::xml_node& element, TXmlTextCache& texts);

    // Differs from what it gave before whenever an ordering row of any object
    // changed since, so that ordered lists know when they must check their
    // order again.
    static quint64 orderChanges();

    // Converts to a row's declared type; false when the value does not fit.
    static bool convert(const TPropertyDef& def, const QVariant& value, QVariant& result);
    // Whether two values of a row are the same value of the same type (Null included).
    static bool sameValue(const QVariant& a, const QVariant& b);

private:
    struct Entry
    {
        // Built in place: a value read from a file is made where it is kept.
        template <class Value>
        Entry(int row, Value&& v) : index(row), value(std::forward<Value>(v))
        {
        }
        int index;
        QVariant value;
    };
    // A truth value (0 or 1) or whole number of a row that cannot be Null.
    struct Scalar
    {
        int index;
        int value;
    };
    struct ReadValues;

    // The stored value of a row; null while it reads as its default.
    const QVariant* find(int index) const;
    const Scalar* findScalar(int index) const;
    // The value of a row kept as a variant, or of one kept as a number.
    const QVariant& variantAt(int index) const;
    int scalarAt(int index) const;
    std::vector<Entry>::iterator place(int index);
    std::vector<Scalar>::iterator placeScalar(int index);
    int requireIndex(const QString& keyOrName) const;
    void assign(int index, const QVariant& value, bool marksProject);
    // Stores a converted value; false when the row already held it.
    bool store(int index, QVariant value);
    bool storeScalar(int index, int value);
    // Reads a value the way the writer writes it, for a row after every row
    // read before; false to take the general way.
    static bool appendRead(const TPropertyDef& def, int index, const char* text, TXmlTextCache& texts,
                           ReadValues& read);
    void writeValue(TXmlWriter& writer, const TPropertyDef& def, const QVariant& current) const;
    void writeScalar(TXmlWriter& writer, const TPropertyDef& def, int value) const;

    const TPropertyTable* m_table;
    std::shared_ptr<TChangeTracker> m_tracker;
    // Rows that differ from their default, each list in row order: a few per
    // object, so a search costs about what a table per row did, without its memory.
    std::vector<Scalar> m_scalars;
    std::vector<Entry> m_values;
    std::function<void(int)> m_onChanged;
};
