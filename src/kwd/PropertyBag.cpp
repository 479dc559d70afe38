/*
 * Keeps property values by their row in a property table, holding just those that differ from the
 * table's defaults. Scalar rows lie as plain ints in m_scalars, the rest as variants in m_values,
 * both sorted by row. Edits by index or name pass through assign, which converts, stores, marks
 * the project modified and calls m_onChanged. Reading from XML stores without that marking or
 * callback, and the writers merge both lists back into row order. Changes to ordering rows are
 * counted across bags, so a sorted list can tell that it is out of date.
 */
#include "kwd/PropertyBag.h"

#include "kwd/JsonStream.h"
#include "kwd/XmlText.h"
#include "kwd/XmlTextCache.h"
#include "kwd/XmlWriter.h"
#include "model/EModelError.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

std::atomic<quint64> s_orderChanges{0};
// Whether an ordered list may hold the count as it is: until one asks, a
// change need not count again. Objects read on several threads at once then
// seldom write the one counter they share.
std::atomic<bool> s_orderChangesSeen{false};

// Counts only the first change after someone asked. With the count at 0 and just asked for, one
// change makes it 1 and clears the flag; a second leaves it at 1, which still differs from the 0
// the asker holds.
void countOrderChange()
{
    if (!s_orderChangesSeen.load(std::memory_order_relaxed))
        return;
    s_orderChangesSeen.store(false, std::memory_order_relaxed);
    s_orderChanges.fetch_add(1, std::memory_order_relaxed);
}

// Takes True and False in any case and any whole number, with blanks around them: " true " and
// "-1" give true, "0" gives false. Empty text and words such as "yes" fail.
bool textToBool(const QString& text, bool& result)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        result = true;
        return true;
    }
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        result = false;
        return true;
    }
    bool isNumber = false;
    const qlonglong number = trimmed.toLongLong(&isNumber);
    result = number != 0;
    return isNumber;
}

// An invalid variant ends in the default branch as empty text and is refused. On failure result is
// left untouched.
bool toBool(const QVariant& value, QVariant& result)
{
    bool flag = false;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        flag = value.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        flag = value.toLongLong() != 0;
        break;
    default:
        if (!textToBool(value.toString(), flag))
            return false;
    }
    result = flag;
    return true;
}

// Gives a qint64 when wide, otherwise an int. Text must be a whole number once trimmed, so "12.5"
// fails, and result is untouched on failure.
bool toWholeNumber(const QVariant& value, bool wide, QVariant& result)
{
    bool ok = false;
    qlonglong number = 0;
    // True counts as -1 here, where QVariant's own conversion would give 1.
    if (value.metaType().id() == QMetaType::Bool)
        number = value.toBool() ? -1 : 0, ok = true;
    else if (value.metaType().id() == QMetaType::QString)
        number = value.toString().trimmed().toLongLong(&ok);
    else
        number = value.toLongLong(&ok);
    if (!ok)
        return false;
    if (wide) {
        result = qint64(number);
        return true;
    }
    // Checked before narrowing: 3000000000 is refused for an int row instead of wrapping to a
    // negative number.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    result = int(number);
    return true;
}

QString valueToText(const QVariant& value)
{
    // QVariant would spell these in lower case, which the quick comparisons in readValue and
    // appendRead do not match.
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

// Reads a value as the project file holds it: what the writer produces for
// truth values and numbers is read straight from the UTF-8 text, texts come
// shared from the cache, and what the writer does not produce (hand-edited
// files) takes the general conversion.
bool readValue(const TPropertyDef& def, const char* utf8, TXmlTextCache& texts, QVariant& result)
{
    switch (def.type().id()) {
    case QMetaType::Bool:
        if (std::strcmp(utf8, "True") == 0 || std::strcmp(utf8, "False") == 0) {
            result = *utf8 == 'T';
            return true;
        }
        break;
    case QMetaType::Int:
        // from_chars takes neither blanks nor a leading plus, so " 5" and "+5" fall through to
        // convert, which accepts both. "12x" stops before the end and is refused there too.
        if (int number = 0; *utf8) {
            const char* end = utf8 + std::strlen(utf8);
            const auto [stop, failure] = std::from_chars(utf8, end, number);
            if (failure == std::errc() && stop == end) {
                result = number;
                return true;
            }
        }
        break;
    case QMetaType::QString:
        result = texts.restored(utf8);
        return true;
    default:
        break;
    }
    return TPropertyBag::convert(def, texts.restored(utf8), result);
}

// Both texts must end together: "Tru" fails at the missing letter, and "Truest" because text goes
// on after expected has ended.
bool isText(const char* text, const char* expected)
{
    while (*expected && *text == *expected)
        ++text, ++expected;
    return *text == *expected;
}

// Both variants must hold exactly a T, since the stored bytes are read without a check; sameValue
// compares the types first.
template <class T>
bool sameTyped(const QVariant& a, const QVariant& b)
{
    return *static_cast<const T*>(a.constData()) == *static_cast<const T*>(b.constData());
}

} // namespace

// The table is held by address and must outlive the bag. The tracker may be null; changes are then
// stored without marking a project.
TPropertyBag::TPropertyBag(const TPropertyTable& table, std::shared_ptr<TChangeTracker> tracker)
    : m_table(&table), m_tracker(std::move(tracker))
{
}

// Finds the first entry whose row is not below index, which is also where a new one must be
// inserted to keep the list sorted. With rows 2, 5 and 9, index 7 gives the entry of row 9 and
// index 12 the end, so callers must compare the row before using the entry.
std::vector<TPropertyBag::Entry>::iterator TPropertyBag::place(int index)
{
    // Values arrive mostly in row order (as files hold them): look at the end first.
    if (m_values.empty() || m_values.back().index < index)
        return m_values.end();
    return std::lower_bound(m_values.begin(), m_values.end(), index,
                            [](const Entry& entry, int wanted) { return entry.index < wanted; });
}

// Null means that m_values holds nothing for the row, which is then at its default. The pointer is
// good only until the list next changes.
const QVariant* TPropertyBag::find(int index) const
{
    // The cast only reaches the non-const place, which changes nothing.
    const auto it = const_cast<TPropertyBag*>(this)->place(index);
    return it != m_values.end() && it->index == index ? &it->value : nullptr;
}

std::vector<TPropertyBag::Scalar>::iterator TPropertyBag::placeScalar(int index)
{
    if (m_scalars.empty() || m_scalars.back().index < index)
        return m_scalars.end();
    return std::lower_bound(m_scalars.begin(), m_scalars.end(), index,
                            [](const Scalar& entry, int wanted) { return entry.index < wanted; });
}

const TPropertyBag::Scalar* TPropertyBag::findScalar(int index) const
{
    const auto it = const_cast<TPropertyBag*>(this)->placeScalar(index);
    return it != m_scalars.end() && it->index == index ? &*it : nullptr;
}

// Values of different types are different even where QVariant would call them equal, such as an
// int 0 and a qlonglong 0. A null thus stays distinct from 0 or empty text, while null and empty
// QStrings count as the same.
bool TPropertyBag::sameValue(const QVariant& a, const QVariant& b)
{
    const int type = a.metaType().id();
    if (type != b.metaType().id())
        return false;
    // The row types compare directly; going through QMetaType costs more than the compare.
    switch (type) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Bool:
        return sameTyped<bool>(a, b);
    case QMetaType::Int:
        return sameTyped<int>(a, b);
    case QMetaType::LongLong:
        return sameTyped<qlonglong>(a, b);
    case QMetaType::QString:
        return sameTyped<QString>(a, b);
    default:
        return a == b && a.isNull() == b.isNull();
    }
}

// The reference leads into m_values or the table; a later store may invalidate the first kind.
const QVariant& TPropertyBag::variantAt(int index) const
{
    const QVariant* stored = find(index);
    return stored ? *stored : m_table->at(index).defaultValue;
}

int TPropertyBag::scalarAt(int index) const
{
    Q_ASSERT(m_table->at(index).isScalar());
    const Scalar* stored = findScalar(index);
    return stored ? stored->value : m_table->at(index).defaultValue.toInt();
}

// Scalars of both kinds are kept as ints, so the row's type decides what callers get back: true
// rather than 1 for a truth value.
QVariant TPropertyBag::at(int index) const
{
    const TPropertyDef& def = m_table->at(index);
    if (!def.isScalar())
        return variantAt(index);
    const int value = scalarAt(index);
    return def.typeId == QMetaType::Bool ? QVariant(value != 0) : QVariant(value);
}

// The flag is raised before the count is read, so the next change to an ordering row moves the
// count away from the number returned. It is tested first so that repeated calls need not write to
// shared memory.
quint64 TPropertyBag::orderChanges()
{
    if (!s_orderChangesSeen.load(std::memory_order_relaxed))
        s_orderChangesSeen.store(true, std::memory_order_relaxed);
    return s_orderChanges.load(std::memory_order_relaxed);
}

// Returns whether the row's value changed. With a default of 5, storing 8 inserts an entry, 9
// overwrites it and 5 removes it.
bool TPropertyBag::storeScalar(int index, int value)
{
    const auto it = placeScalar(index);
    const bool stored = it != m_scalars.end() && it->index == index;
    const int defaultValue = m_table->at(index).defaultValue.toInt();
    if ((stored ? it->value : defaultValue) == value)
        return false;
    if (m_table->at(index).ordering)
        countOrderChange();
    // The entry surely exists here: a row without one holds its default, and storing that again
    // has already returned false.
    if (value == defaultValue)
        m_scalars.erase(it); // back at its default
    else if (stored)
        it->value = value;
    else
        m_scalars.insert(it, Scalar{index, value});
    return true;
}

// Works as storeScalar does, for either kind of row. The value must already have the row's type,
// as convert gives it, because sameValue would otherwise never match it with the default.
bool TPropertyBag::store(int index, QVariant value)
{
    if (m_table->at(index).isScalar())
        return storeScalar(index, value.toInt());
    const auto it = place(index);
    const bool stored = it != m_values.end() && it->index == index;
    const QVariant& defaultValue = m_table->at(index).defaultValue;
    if (sameValue(stored ? it->value : defaultValue, value))
        return false;
    if (m_table->at(index).ordering)
        countOrderChange();
    if (sameValue(defaultValue, value))
        m_values.erase(it); // back at its default
    else if (stored)
        it->value = std::move(value);
    else
        m_values.insert(it, Entry{index, std::move(value)});
    return true;
}

// Brings a value to the row's type, or returns false when it does not fit. Types without a case of
// their own are passed on as they are.
bool TPropertyBag::convert(const TPropertyDef& def, const QVariant& value, QVariant& result)
{
    // A null QString is left out: it is taken as empty text, so a text row gets an empty text
    // rather than null, and a number row refuses it.
    if (def.nullable && value.isNull() && value.metaType().id() != QMetaType::QString) {
        result = QVariant();
        return true;
    }
    switch (def.type().id()) {
    case QMetaType::Bool:
        return toBool(value, result);
    case QMetaType::Int:
        return toWholeNumber(value, false, result);
    case QMetaType::LongLong:
        return toWholeNumber(value, true, result);
    case QMetaType::QString:
        result = value.isValid() ? valueToText(value) : QString();
        return true;
    default:
        result = value;
        return true;
    }
}

void TPropertyBag::setAt(int index, const QVariant& value)
{
    assign(index, value, true);
}

// The value is converted before anything is touched, so a throw leaves the bag unchanged. Storing
// the value already held neither marks the project nor calls m_onChanged. The callback comes last
// and so sees the new value; it is called for transient rows too, though they never mark the
// project.
void TPropertyBag::assign(int index, const QVariant& value, bool marksProject)
{
    const TPropertyDef& def = m_table->at(index);
    QVariant converted;
    if (!convert(def, value, converted))
        throw EModelError(QStringLiteral("Invalid value for property %1.").arg(def.name));
    if (!store(index, std::move(converted)))
        return;
    if (marksProject && !def.transient && m_tracker)
        m_tracker->markModified();
    if (m_onChanged)
        m_onChanged(index);
}

// An unknown name is a programming error that asserts; where asserts are off it yields an invalid
// variant, and set and learn do nothing. The ByName methods throw instead.
QVariant TPropertyBag::value(const QString& name) const
{
    const int index = m_table->indexOf(name);
    Q_ASSERT_X(index >= 0, "TPropertyBag::value", qPrintable(name));
    return index >= 0 ? at(index) : QVariant();
}

void TPropertyBag::set(const QString& name, const QVariant& value)
{
    const int index = m_table->indexOf(name);
    Q_ASSERT_X(index >= 0, "TPropertyBag::set", qPrintable(name));
    if (index >= 0)
        setAt(index, value);
}

// Stores and notifies as set does, but leaves the project unmarked.
void TPropertyBag::learn(const QString& name, const QVariant& value)
{
    const int index = m_table->indexOf(name);
    Q_ASSERT_X(index >= 0, "TPropertyBag::learn", qPrintable(name));
    if (index >= 0)
        assign(index, value, false);
}

int TPropertyBag::requireIndex(const QString& keyOrName) const
{
    const int index = m_table->indexOfKeyOrName(keyOrName);
    if (index < 0)
        throw EModelError(QStringLiteral("Unknown property name: %1").arg(keyOrName));
    return index;
}

QVariant TPropertyBag::valueByName(const QString& keyOrName) const
{
    return at(requireIndex(keyOrName));
}

// Read-only is enforced here and not in setAt or set, which can still change such rows.
void TPropertyBag::setByName(const QString& keyOrName, const QVariant& value)
{
    const int index = requireIndex(keyOrName);
    if (m_table->at(index).access == TPropertyAccess::ReadOnly)
        throw EModelError(QStringLiteral("Property %1 is read-only.").arg(m_table->at(index).name));
    setAt(index, value);
}

// Both bags must share one table, since values are matched by row alone. A row at its default in
// source goes back to the default here as well, and each row that really changes marks the project
// and notifies.
void TPropertyBag::copySettingsFrom(const TPropertyBag& source, const QStringList& except)
{
    Q_ASSERT(source.m_table == m_table);
    for (int i = 0; i < m_table->size(); ++i) {
        const TPropertyDef& def = m_table->at(i);
        if (def.access == TPropertyAccess::ReadOnly || def.transient || except.contains(def.name))
            continue;
        setAt(i, source.at(i));
    }
}

// A row at its default leaves no attribute and reads back as whatever the table then gives, so
// changing a default changes what existing files mean. Row order also lets readAttributes append
// instead of searching.
void TPropertyBag::writeAttributes(TXmlWriter& writer) const
{
    // Only values that differ from their defaults are stored; all of them are
    // written, the two lists merged in row order.
    auto scalar = m_scalars.begin();
    auto entry = m_values.begin();
    while (scalar != m_scalars.end() || entry != m_values.end()) {
        // Takes the lower row of the two fronts, or whatever is left once one list has ended:
        // scalars 1 and 4 with entry 2 come out as 1, 2, 4.
        if (entry == m_values.end() || (scalar != m_scalars.end() && scalar->index < entry->index)) {
            const TPropertyDef& def = m_table->at(scalar->index);
            if (!def.transient)
                writeScalar(writer, def, scalar->value);
            ++scalar;
        } else {
            const TPropertyDef& def = m_table->at(entry->index);
            if (!def.transient)
                writeValue(writer, def, entry->value);
            ++entry;
        }
    }
}

// Merges as writeAttributes does and also leaves out defaults, but includes transient rows.
void TPropertyBag::writeJsonMembers(TJsonStream& json) const
{
    auto scalar = m_scalars.begin();
    auto entry = m_values.begin();
    while (scalar != m_scalars.end() || entry != m_values.end()) {
        if (entry == m_values.end() || (scalar != m_scalars.end() && scalar->index < entry->index)) {
            const TPropertyDef& def = m_table->at(scalar->index);
            json.preparedKey(def.jsonKey);
            if (def.typeId == QMetaType::Bool)
                json.value(scalar->value != 0);
            else
                json.value(scalar->value);
            ++scalar;
        } else {
            json.preparedKey(m_table->at(entry->index).jsonKey);
            json.value(entry->value);
            ++entry;
        }
    }
}

// Changes nothing and only warms the cache. Step 0 fetches the bag, step 1 the two lists it points
// to, and later steps the characters of the texts. Each step reads what the one before fetched, so
// it pays to let other work pass between them.
void TPropertyBag::prefetchForWriting(int step) const
{
    switch (step) {
    case 0:
        __builtin_prefetch(this);
        break;
    case 1:
        __builtin_prefetch(m_scalars.data());
        __builtin_prefetch(m_values.data());
        break;
    default:
        for (const Entry& entry : m_values) {
            // The cast below is valid only for an entry that holds a QString; a row may also hold
            // null or another type.
            if (entry.value.metaType().id() == QMetaType::QString)
                __builtin_prefetch(static_cast<const QString*>(entry.value.constData())->constData());
        }
    }
}

void TPropertyBag::writeScalar(TXmlWriter& writer, const TPropertyDef& def, int value) const
{
    if (def.typeId == QMetaType::Bool)
        writer.writeTruthAttribute(def.xmlAttribute, value != 0);
    else
        writer.writeNumberAttribute(def.xmlAttribute, value);
}

void TPropertyBag::writeValue(TXmlWriter& writer, const TPropertyDef& def, const QVariant& current) const
{
    // The row types are read in place: a conversion per value costs more than writing it.
    const void* data = current.constData();
    switch (current.metaType().id()) {
    case QMetaType::Bool:
        writer.writeTruthAttribute(def.xmlAttribute, *static_cast<const bool*>(data));
        break;
    case QMetaType::Int:
        writer.writeNumberAttribute(def.xmlAttribute, *static_cast<const int*>(data));
        break;
    case QMetaType::LongLong:
        writer.writeNumberAttribute(def.xmlAttribute, *static_cast<const qlonglong*>(data));
        break;
    case QMetaType::QString: {
        // Most texts are plain ASCII, written in the pass that finds it out.
        const QString& text = *static_cast<const QString*>(data);
        if (!writer.writePlainAttribute(def.xmlAttribute, text))
            writer.writeAttribute(def.xmlAttribute, XmlTextNeedsEscape(text) ? XmlSafeText(text) : text);
        break;
    }
    default:
        // A null is written as an empty attribute, which readAttributes turns back into null for a
        // nullable row. Leaving it out would restore the default instead.
        writer.writeAttribute(def.xmlAttribute,
                              def.nullable && current.isNull() ? QString() : XmlSafeText(valueToText(current)));
    }
}

// What one element gives a bag that held nothing, gathered before it is kept
// so that each list is made once at its size. Reused from element to element.
struct TPropertyBag::ReadValues
{
    std::vector<Scalar> scalars;
    // Kept texts, made variants here so that keeping them moves them: a
    // text copied into its variant would count its shared text up and down.
    std::vector<std::pair<int, QVariant>> values;
    // Attributes read the general way afterwards: row and text.
    std::vector<std::pair<int, const char*>> others;

    void clear()
    {
        scalars.clear();
        values.clear();
        others.clear();
    }
    // Both lists grow in row order, so their last entries are the highest. With both empty it
    // gives -1, which lets row 0 be appended.
    int lastIndex() const
    {
        return std::max(scalars.empty() ? -1 : scalars.back().index, values.empty() ? -1 : values.back().first);
    }
};

// Returns true when each attribute was known and of a later row than the one before; an unknown
// name is skipped but makes it false. Rows the element does not mention keep what the bag held.
bool TPropertyBag::readAttributes(const pugi::xml_node& element, TXmlTextCache& texts)
{
    // One buffer per thread, so parallel reads do not meet and its memory is reused. The texts in
    // others point into the element and are used only during this call.
    thread_local ReadValues read;
    read.clear();
    // A bag that holds values already (set when its object was made) reads the general way.
    const bool fresh = m_values.empty() && m_scalars.empty();
    bool inRowOrder = true;
    int previous = -1;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const int index = m_table->indexOfXmlName(attribute.name(), previous);
        inRowOrder = inRowOrder && index > previous;
        if (index < 0)
            continue;
        previous = index;
        const TPropertyDef& def = m_table->at(index);
        if (def.transient)
            continue;
        // A row not above the last one kept goes to others. If rows 4 and 7 were kept and row 2
        // follows, appending it would break the sorting that place relies on.
        const char* text = attribute.value();
        // Files hold their values in row order: the usual value is appended
        // as read, compared with its default in its own type.
        if (!fresh || def.nullable || read.lastIndex() >= index || !appendRead(def, index, text, texts, read))
            read.others.emplace_back(index, text);
    }
    if (fresh) {
        m_scalars.assign(read.scalars.begin(), read.scalars.end());
        m_values.reserve(read.values.size());
        for (auto& [index, value] : read.values)
            m_values.emplace_back(index, std::move(value));
    }
    // Must follow the block above, whose assign would wipe out scalars stored earlier. Here store
    // finds each row's place, and a text that cannot be converted is dropped, leaving the row as
    // it was.
    for (const auto& [index, text] : read.others) {
        const TPropertyDef& def = m_table->at(index);
        QVariant converted;
        if (def.nullable && !*text) {
            store(index, QVariant());
        } else if (readValue(def, text, texts, converted)) {
            store(index, std::move(converted));
        }
    }
    return inRowOrder;
}

// Needs an empty bag, a row above those already kept and one that is not nullable. False means the
// text was not understood and must go the general way; true means it was read, even if nothing was
// kept because it equals the default. The default must hold the row's own type, as its bytes are
// read directly.
bool TPropertyBag::appendRead(const TPropertyDef& def, int index, const char* text, TXmlTextCache& texts,
                              ReadValues& read)
{
    const void* defaultValue = def.defaultValue.constData();
    bool kept = false;
    switch (def.typeId) {
    case QMetaType::Bool: {
        const bool isTrue = isText(text, "True");
        if (!isTrue && !isText(text, "False"))
            return false;
        if ((kept = isTrue != *static_cast<const bool*>(defaultValue)))
            read.scalars.push_back(Scalar{index, isTrue ? 1 : 0});
        break;
    }
    case QMetaType::Int: {
        int number = 0;
        const char* end = text + std::strlen(text);
        const auto [stop, failure] = std::from_chars(text, end, number);
        if (!*text || failure != std::errc() || stop != end)
            return false;
        // With a default of 10, "10" keeps nothing and "12" appends 12; both count as read.
        if ((kept = number != *static_cast<const int*>(defaultValue)))
            read.scalars.push_back(Scalar{index, number});
        break;
    }
    case QMetaType::QString: {
        const QString& value = texts.restored(text);
        if ((kept = value != *static_cast<const QString*>(defaultValue)))
            read.values.emplace_back(index, value);
        break;
    }
    default:
        return false;
    }
    // These values bypass store, which would have counted the change. One equal to the default
    // leaves the order as it was.
    if (def.ordering && kept)
        countOrderChange();
    return true;
}
