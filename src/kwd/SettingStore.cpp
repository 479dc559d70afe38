#include "kwd/SettingStore.h"

#include "kwd/XmlText.h"
#include "kwd/XmlWriter.h"

namespace {

QString typeName(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return QStringLiteral("bool");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QStringLiteral("int");
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("int64");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("double");
    default:
        return value.isValid() ? QStringLiteral("text") : QStringLiteral("empty");
    }
}

QVariant typedValue(const QString& type, const QString& text)
{
    if (type == QLatin1String("bool"))
        return text == QLatin1String("True");
    if (type == QLatin1String("int"))
        return text.toInt();
    if (type == QLatin1String("int64"))
        return text.toLongLong();
    if (type == QLatin1String("double"))
        return text.toDouble();
    if (type == QLatin1String("empty"))
        return QVariant();
    return text;
}

QString valueText(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace

void TSettingStore::setValue(const QString& name, const QVariant& value)
{
    const QString key = name.toLower();
    const auto it = m_values.find(key);
    if (it != m_values.end() && it->value == value && it->value.metaType() == value.metaType())
        return;
    m_values.insert(key, Entry{it != m_values.end() ? it->name : name, value});
    m_tracker->markModified();
}

void TSettingStore::remove(const QString& name)
{
    if (m_values.remove(name.toLower()) > 0)
        m_tracker->markModified();
}

void TSettingStore::copyFrom(const TSettingStore& other)
{
    for (const Entry& entry : other.m_values)
        setValue(entry.name, entry.value);
}

QVariantMap TSettingStore::toMap() const
{
    QVariantMap map;
    for (const Entry& entry : m_values)
        map.insert(entry.name, entry.value);
    return map;
}

void TSettingStore::write(TXmlWriter& writer, QLatin1String elementName) const
{
    for (const Entry& entry : m_values) {
        writer.writeStartElement(elementName);
        writer.writeAttribute(QLatin1String("name"), XmlSafeText(entry.name));
        writer.writeAttribute(QLatin1String("type"), typeName(entry.value));
        writer.writeCharacters(XmlSafeText(valueText(entry.value)));
        writer.writeEndElement();
    }
}

void TSettingStore::readItem(const QString& savedName, const QString& type, const QString& savedText)
{
    const QString name = XmlRestoredText(savedName);
    if (!name.isEmpty())
        m_values.insert(name.toLower(), Entry{name, typedValue(type, XmlRestoredText(savedText))});
}
