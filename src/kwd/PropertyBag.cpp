#include "kwd/PropertyBag.h"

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

bool toWholeNumber(const QVariant& value, bool wide, QVariant& result)
{
    bool ok = false;
    qlonglong number = 0;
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
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    result = int(number);
    return true;
}

QString valueToText(const QVariant& value)
{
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

bool isText(const char* text, const char* expected)
{
    while (*expected && *text == *expected)
        ++text, ++expected;
    return *text == *expected;
}

template <class T>
bool sameTyped(const QVariant& a, const QVariant& b)
{
    return *static_cast<const T*>(a.constData()) == *static_cast<const T*>(b.constData());
}

} // namespace

TPropertyBag::TPropertyBag(const TPropertyTable& table, std::shared_ptr<TChangeTracker> tracker)
    : m_table(&table), m_tracker(std::move(tracker))
{
}

std::vector<TPropertyBag::Entry>::iterator TPropertyBag::place(int index)
{
    // Values arrive mostly in row order (as files hold them): look at the end first.
    if (m_values.empty() || m_values.back().index < index)
        return m_values.end();
    return std::lower_bound(m_values.begin(), m_values.end(), index,
                            [](const Entry& entry, int wanted) { return entry.index < wanted; });
}

const QVariant* TPropertyBag::find(int index) const
{
    const auto it = const_cast<TPropertyBag*>(this)->place(index);
    return it != m_values.end() && it->index == index ? &it->value : nullptr;
}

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

const QVariant& TPropertyBag::at(int index) const
{
    const QVariant* stored = find(index);
    return stored ? *stored : m_table->at(index).defaultValue;
}

quint64 TPropertyBag::orderChanges()
{
    return s_orderChanges.load(std::memory_order_relaxed);
}

bool TPropertyBag::store(int index, QVariant value)
{
    const auto it = place(index);
    const bool stored = it != m_values.end() && it->index == index;
    const QVariant& defaultValue = m_table->at(index).defaultValue;
    if (sameValue(stored ? it->value : defaultValue, value))
        return false;
    if (m_table->at(index).ordering)
        s_orderChanges.fetch_add(1, std::memory_order_relaxed);
    if (sameValue(defaultValue, value))
        m_values.erase(it); // back at its default
    else if (stored)
        it->value = std::move(value);
    else
        m_values.insert(it, Entry{index, std::move(value)});
    return true;
}

bool TPropertyBag::convert(const TPropertyDef& def, const QVariant& value, QVariant& result)
{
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
    const TPropertyDef& def = m_table->at(index);
    QVariant converted;
    if (!convert(def, value, converted))
        throw EModelError(QStringLiteral("Invalid value for property %1.").arg(def.name));
    if (!store(index, std::move(converted)))
        return;
    if (!def.transient && m_tracker)
        m_tracker->markModified();
    if (m_onChanged)
        m_onChanged(index);
}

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

void TPropertyBag::setByName(const QString& keyOrName, const QVariant& value)
{
    const int index = requireIndex(keyOrName);
    if (m_table->at(index).access == TPropertyAccess::ReadOnly)
        throw EModelError(QStringLiteral("Property %1 is read-only.").arg(m_table->at(index).name));
    setAt(index, value);
}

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

void TPropertyBag::writeAttributes(TXmlWriter& writer) const
{
    // Only values that differ from their defaults are stored; all of them are written, in row order.
    for (const Entry& entry : m_values) {
        const TPropertyDef& def = m_table->at(entry.index);
        if (def.transient)
            continue;
        const QVariant& current = entry.value;
        const QLatin1String name(def.xmlName.constData(), def.xmlName.size());
        // The row types are read in place: a conversion per value costs more than writing it.
        const void* data = current.constData();
        char digits[24];
        switch (current.metaType().id()) {
        case QMetaType::Bool:
            writer.writeAsciiAttribute(name, *static_cast<const bool*>(data) ? QLatin1String("True")
                                                                              : QLatin1String("False"));
            break;
        case QMetaType::Int: {
            const auto end = std::to_chars(digits, digits + sizeof digits, *static_cast<const int*>(data)).ptr;
            writer.writeAsciiAttribute(name, QLatin1String(digits, end - digits));
            break;
        }
        case QMetaType::LongLong: {
            const auto end = std::to_chars(digits, digits + sizeof digits, *static_cast<const qlonglong*>(data)).ptr;
            writer.writeAsciiAttribute(name, QLatin1String(digits, end - digits));
            break;
        }
        case QMetaType::QString: {
            const QString& text = *static_cast<const QString*>(data);
            if (XmlTextNeedsEscape(text))
                writer.writeAttribute(name, XmlSafeText(text));
            else
                writer.writeAttribute(name, text);
            break;
        }
        default:
            writer.writeAttribute(name,
                                  def.nullable && current.isNull() ? QString() : XmlSafeText(valueToText(current)));
        }
    }
}

bool TPropertyBag::readAttributes(const pugi::xml_node& element, TXmlTextCache& texts)
{
    size_t count = 0;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
        ++count;
    m_values.reserve(m_values.size() + count);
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
        const char* text = attribute.value();
        // Files hold their values in row order: the usual value is appended
        // as read, compared with its default in its own type.
        if (!def.nullable && (m_values.empty() || m_values.back().index < index) && appendRead(def, index, text, texts))
            continue;
        QVariant converted;
        if (def.nullable && !*text) {
            store(index, QVariant());
        } else if (readValue(def, text, texts, converted)) {
            store(index, std::move(converted));
        }
    }
    return inRowOrder;
}

bool TPropertyBag::appendRead(const TPropertyDef& def, int index, const char* text, TXmlTextCache& texts)
{
    const void* defaultValue = def.defaultValue.constData();
    const size_t before = m_values.size();
    switch (def.typeId) {
    case QMetaType::Bool: {
        const bool isTrue = isText(text, "True");
        if (!isTrue && !isText(text, "False"))
            return false;
        if (isTrue != *static_cast<const bool*>(defaultValue))
            m_values.emplace_back(index, isTrue);
        break;
    }
    case QMetaType::Int: {
        int number = 0;
        const char* end = text + std::strlen(text);
        const auto [stop, failure] = std::from_chars(text, end, number);
        if (!*text || failure != std::errc() || stop != end)
            return false;
        if (number != *static_cast<const int*>(defaultValue))
            m_values.emplace_back(index, number);
        break;
    }
    case QMetaType::QString: {
        const QString& read = texts.restored(text);
        if (read != *static_cast<const QString*>(defaultValue))
            m_values.emplace_back(index, read);
        break;
    }
    default:
        return false;
    }
    if (def.ordering && m_values.size() != before)
        s_orderChanges.fetch_add(1, std::memory_order_relaxed);
    return true;
}
