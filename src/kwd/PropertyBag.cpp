#include "kwd/PropertyBag.h"

#include "kwd/XmlText.h"
#include "model/EModelError.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QXmlStreamWriter>

#include <limits>

namespace {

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

} // namespace

TPropertyBag::TPropertyBag(const TPropertyTable& table, std::shared_ptr<TChangeTracker> tracker)
    : m_table(&table), m_tracker(std::move(tracker))
{
    m_values.reserve(size_t(table.size()));
    for (int i = 0; i < table.size(); ++i)
        m_values.push_back(table.at(i).defaultValue);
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
    QVariant& current = m_values[size_t(index)];
    if (current == converted && current.isNull() == converted.isNull())
        return;
    current = converted;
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

void TPropertyBag::writeAttributes(QXmlStreamWriter& writer) const
{
    for (int i = 0; i < m_table->size(); ++i) {
        const TPropertyDef& def = m_table->at(i);
        const QVariant& current = at(i);
        if (def.transient || (current == def.defaultValue && current.isNull() == def.defaultValue.isNull()))
            continue;
        writer.writeAttribute(def.name, current.isNull() && def.nullable ? QString() : XmlSafeText(valueToText(current)));
    }
}

void TPropertyBag::readAttributes(const QDomElement& element)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode attribute = attributes.item(i);
        const int index = m_table->indexOf(attribute.nodeName());
        if (index < 0 || m_table->at(index).transient)
            continue;
        const TPropertyDef& def = m_table->at(index);
        const QString text = XmlRestoredText(attribute.nodeValue());
        QVariant converted;
        if (def.nullable && text.isEmpty())
            m_values[size_t(index)] = QVariant();
        else if (convert(def, text, converted))
            m_values[size_t(index)] = converted;
    }
}
