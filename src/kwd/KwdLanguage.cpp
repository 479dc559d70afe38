#include "kwd/KwdLanguage.h"

#include "kwd/XmlText.h"
#include "kwd/XmlWriter.h"

#include <QDomElement>

#include <tuple>

namespace {

const char* const ScopeNames[] = {"Table", "Field", "Project", "Menu"};

QString menuIdText(const QVariant& id)
{
    return QString::number(id.toString().trimmed().toLongLong());
}

} // namespace

bool TKwdLanguage::Key::operator<(const Key& other) const
{
    return std::tie(scope, language, owner, field, property)
        < std::tie(other.scope, other.language, other.owner, other.field, other.property);
}

TKwdLanguage::Key TKwdLanguage::normalized(Key key)
{
    key.language = key.language.toLower();
    key.owner = key.owner.toLower();
    key.field = key.field.toLower();
    key.property = key.property.toLower();
    return key;
}

void TKwdLanguage::set(const Key& key, const QString& text)
{
    const Key folded = normalized(key);
    const auto it = m_phrases.find(folded);
    if (text.isEmpty()) {
        if (it == m_phrases.end())
            return;
        m_phrases.erase(it);
    } else if (it != m_phrases.end()) {
        if (it->text == text)
            return;
        it->text = text;
    } else {
        m_phrases.insert(folded, Phrase{key, text});
    }
    m_tracker->markModified();
}

bool TKwdLanguage::isCustomized(Scope scope, const QString& property) const
{
    const QString folded = property.toLower();
    for (auto it = m_phrases.cbegin(); it != m_phrases.cend(); ++it) {
        if (it.key().scope == scope && it.key().property == folded)
            return true;
    }
    return false;
}

void TKwdLanguage::reset(Scope scope, const QString& property)
{
    const QString folded = property.toLower();
    bool removed = false;
    for (auto it = m_phrases.begin(); it != m_phrases.end();) {
        if (it.key().scope == scope && it.key().property == folded) {
            it = m_phrases.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        m_tracker->markModified();
}

QString TKwdLanguage::GetFieldPhrase(const QString& languageId, const QString& tableName, const QString& fieldName,
                                     const QString& propertyName)
{
    return get({Field, languageId, tableName, fieldName, propertyName});
}

QString TKwdLanguage::GetMenuPhrase(const QString& languageId, const QVariant& menuItemId, const QString& propertyName)
{
    return get({Menu, languageId, menuIdText(menuItemId), QString(), propertyName});
}

QString TKwdLanguage::GetProjectPhrase(const QString& languageId, const QString& propertyName)
{
    return get({Project, languageId, QString(), QString(), propertyName});
}

QString TKwdLanguage::GetTablePhrase(const QString& languageId, const QString& tableName, const QString& propertyName)
{
    return get({Table, languageId, tableName, QString(), propertyName});
}

void TKwdLanguage::SetFieldPhrase(const QString& languageId, const QString& tableName, const QString& fieldName,
                                  const QString& propertyName, const QString& text)
{
    set({Field, languageId, tableName, fieldName, propertyName}, text);
}

void TKwdLanguage::SetMenuPhrase(const QString& languageId, const QVariant& menuItemId, const QString& propertyName,
                                 const QString& text)
{
    set({Menu, languageId, menuIdText(menuItemId), QString(), propertyName}, text);
}

void TKwdLanguage::SetProjectPhrase(const QString& languageId, const QString& propertyName, const QString& text)
{
    set({Project, languageId, QString(), QString(), propertyName}, text);
}

void TKwdLanguage::SetTablePhrase(const QString& languageId, const QString& tableName, const QString& propertyName,
                                  const QString& text)
{
    set({Table, languageId, tableName, QString(), propertyName}, text);
}

void TKwdLanguage::write(TXmlWriter& writer) const
{
    for (const Phrase& phrase : m_phrases) {
        writer.writeStartElement(QLatin1String("Phrase"));
        writer.writeAsciiAttribute(QLatin1String("scope"), QLatin1String(ScopeNames[phrase.key.scope]));
        writer.writeAttribute(QLatin1String("language"), XmlSafeText(phrase.key.language));
        writer.writeAttribute(QLatin1String("owner"), XmlSafeText(phrase.key.owner));
        writer.writeAttribute(QLatin1String("field"), XmlSafeText(phrase.key.field));
        writer.writeAttribute(QLatin1String("property"), XmlSafeText(phrase.key.property));
        writer.writeCharacters(XmlSafeText(phrase.text));
        writer.writeEndElement();
    }
}

bool TKwdLanguage::addPhrase(QStringView scopeName, const QString& language, const QString& owner,
                             const QString& field, const QString& property, const QString& text)
{
    for (int scope = Table; scope <= Menu; ++scope) {
        if (scopeName == QLatin1String(ScopeNames[scope])) {
            set({Scope(scope), XmlRestoredText(language), XmlRestoredText(owner), XmlRestoredText(field),
                 XmlRestoredText(property)},
                XmlRestoredText(text));
            return true;
        }
    }
    return false;
}

bool TKwdLanguage::read(const QDomElement& parent)
{
    bool found = false;
    for (QDomElement e = parent.firstChildElement(QStringLiteral("Phrase")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Phrase"))) {
        found = addPhrase(e.attribute(QStringLiteral("scope")), e.attribute(QStringLiteral("language")),
                          e.attribute(QStringLiteral("owner")), e.attribute(QStringLiteral("field")),
                          e.attribute(QStringLiteral("property")), e.text())
            || found;
    }
    return found;
}

void TKwdLanguage::renameTable(const QString& oldName, const QString& newName)
{
    QMap<Key, Phrase> renamed;
    const QString folded = oldName.toLower();
    for (auto it = m_phrases.cbegin(); it != m_phrases.cend(); ++it) {
        Phrase phrase = it.value();
        if ((phrase.key.scope == Table || phrase.key.scope == Field) && it.key().owner == folded)
            phrase.key.owner = newName;
        renamed.insert(normalized(phrase.key), phrase);
    }
    m_phrases = renamed;
}
