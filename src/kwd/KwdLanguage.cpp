/*
 * Stores translated phrases by scope, language, owner, field and property, matching the names
 * without regard to case. The map m_phrases owns the phrases under lowered keys, while m_index is
 * a hash over views into the keys stored there, so a lookup needs no lowered copies. Adding or
 * removing an entry therefore has to be done in both. The phrase getters and setters end in get()
 * and set(); write() and read() carry the phrases to and from XML.
 */
#include "kwd/KwdLanguage.h"

#include "kwd/XmlText.h"
#include "kwd/XmlWriter.h"

#include <QChar>
#include <QDomElement>

#include <tuple>

namespace {

// The order must follow Scope: write() indexes by the scope and addPhrase() turns the index back
// into one.
const char* const ScopeNames[] = {"Table", "Field", "Project", "Menu"};

// Gives numbers and texts one spelling: 7 and " 007 " both become "7". Text that is no number
// becomes "0".
QString menuIdText(const QVariant& id)
{
    return QString::number(id.toString().trimmed().toLongLong());
}

// The UTF-16 units of a text as QString::toLower() gives them, read one at a
// time so a key can be matched without a lowered copy.
class LoweredUnits
{
public:
    explicit LoweredUnits(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pendingCount == 0 && m_pos >= m_text.size(); }

    // Must not be called once atEnd() is true, as fill() reads the next unit without checking the
    // length.
    char16_t next()
    {
        if (m_pendingCount == 0)
            fill();
        const char16_t unit = m_pending[0];
        m_pending[0] = m_pending[1];
        --m_pendingCount;
        return unit;
    }

private:
    void fill()
    {
        char32_t codePoint = m_text[m_pos++].unicode();
        if (QChar::isHighSurrogate(codePoint) && m_pos < m_text.size() && m_text[m_pos].isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(char16_t(codePoint), m_text[m_pos++].unicode());
        if (codePoint == 0x130) { // the one code point whose lower case is two: i and a combining dot
            setPending(u'i', 0x307);
            return;
        }
        const char32_t lowered = QChar::toLower(codePoint);
        // Beyond U+FFFF the result takes two units: U+10400 lowers to U+10428, given out as D801
        // then DC28.
        if (QChar::requiresSurrogates(lowered))
            setPending(QChar::highSurrogate(lowered), QChar::lowSurrogate(lowered));
        else
            m_pending[0] = char16_t(lowered), m_pendingCount = 1;
    }
    void setPending(char16_t first, char16_t second)
    {
        m_pending[0] = first;
        m_pending[1] = second;
        m_pendingCount = 2;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    char16_t m_pending[2] = {};
    int m_pendingCount = 0;
};

// Lengths can't be compared up front, because lowering can lengthen a text. Both sides have to run
// out together: "ab" and "ABC" agree for two units, then only the left is at its end.
bool equalLowered(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    LoweredUnits left(a), right(b);
    while (!left.atEnd() && !right.atEnd())
        if (left.next() != right.next())
            return false;
    return left.atEnd() && right.atEnd();
}

// Takes the hash so far and returns it extended, so the parts of a key chain. It reads the same
// units as equalLowered(), which gives equal texts equal hashes.
size_t hashLowered(QStringView text, size_t hash)
{
    for (LoweredUnits units(text); !units.atEnd();)
        hash = (hash ^ units.next()) * 1099511628211ULL; // FNV-1a
    return (hash ^ 0xFFFF) * 1099511628211ULL;         // ends the text, so ("ab","c") differs from ("a","bc")
}

} // namespace

size_t TKwdLanguage::KeyViewHash::operator()(const KeyView& key) const
{
    size_t hash = 14695981039346656037ULL ^ size_t(key.scope);
    for (QStringView part : {key.language, key.owner, key.field, key.property})
        hash = hashLowered(part, hash);
    return hash;
}

bool TKwdLanguage::KeyViewEqual::operator()(const KeyView& a, const KeyView& b) const
{
    return a.scope == b.scope && equalLowered(a.property, b.property) && equalLowered(a.field, b.field)
        && equalLowered(a.owner, b.owner) && equalLowered(a.language, b.language);
}

// The view borrows the key's strings, so the key must outlive it.
TKwdLanguage::KeyView TKwdLanguage::viewOf(const Key& key)
{
    return {key.scope, key.language, key.owner, key.field, key.property};
}

// Compares case as it stands, so map keys go through normalized() first. It also sets the order in
// which write() puts out phrases.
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

QString TKwdLanguage::get(const KeyView& key) const
{
    const auto found = m_index.find(key);
    return found == m_index.end() ? QString() : found->second->second.text;
}

// An empty text removes the phrase, and storing what is already there leaves the project
// unmodified. On replacement the key keeps the spelling it was first stored with.
void TKwdLanguage::set(const Key& key, const QString& text)
{
    const auto found = m_index.find(viewOf(key));
    if (text.isEmpty()) {
        if (found == m_index.end())
            return;
        erase(found->second);
    } else if (found != m_index.end()) {
        QString& stored = found->second->second.text;
        if (stored == text)
            return;
        stored = text;
    } else {
        const auto added = m_phrases.emplace(normalized(key), Phrase{key, text}).first;
        // The view must be of the key inside the map's entry, since the caller's key may be gone
        // after this call.
        m_index.emplace(viewOf(added->second.key), added);
    }
    m_tracker->markModified();
}

void TKwdLanguage::erase(Phrases::iterator it)
{
    // The index goes first: its entry is found by, and points into, strings the next line
    // destroys.
    m_index.erase(viewOf(it->second.key));
    m_phrases.erase(it);
}

void TKwdLanguage::rebuildIndex()
{
    m_index.clear();
    m_index.reserve(m_phrases.size());
    for (auto it = m_phrases.begin(); it != m_phrases.end(); ++it)
        m_index.emplace(viewOf(it->second.key), it);
}

void TKwdLanguage::clear()
{
    m_index.clear();
    m_phrases.clear();
}

// Walks the phrases whatever their language, owner or field; the stored keys are lowered, so only
// the property asked for needs folding.
bool TKwdLanguage::isCustomized(Scope scope, const QString& property) const
{
    const QString folded = property.toLower();
    for (const auto& [key, phrase] : m_phrases) {
        if (key.scope == scope && key.property == folded)
            return true;
    }
    return false;
}

void TKwdLanguage::reset(Scope scope, const QString& property)
{
    const QString folded = property.toLower();
    bool removed = false;
    for (auto it = m_phrases.begin(); it != m_phrases.end();) {
        if (it->first.scope == scope && it->first.property == folded) {
            erase(it++);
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
    const QString owner = menuIdText(menuItemId);
    return get({Menu, languageId, owner, QStringView(), propertyName});
}

QString TKwdLanguage::GetProjectPhrase(const QString& languageId, const QString& propertyName)
{
    return get({Project, languageId, QStringView(), QStringView(), propertyName});
}

QString TKwdLanguage::GetTablePhrase(const QString& languageId, const QString& tableName, const QString& propertyName)
{
    return get({Table, languageId, tableName, QStringView(), propertyName});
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

// Writes phrase.key, with the names as first spelled, rather than the lowered map key. addPhrase()
// undoes XmlSafeText() with XmlRestoredText().
void TKwdLanguage::write(TXmlWriter& writer) const
{
    for (const auto& [folded, phrase] : m_phrases) {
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

// An unknown scope name stores nothing and gives false. A known one gives true even for an empty
// text, which set() treats as a removal.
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
        // addPhrase() stands before || so that it runs for each element; the other way round,
        // nothing would be stored after the first success.
        found = addPhrase(e.attribute(QStringLiteral("scope")), e.attribute(QStringLiteral("language")),
                          e.attribute(QStringLiteral("owner")), e.attribute(QStringLiteral("field")),
                          e.attribute(QStringLiteral("property")), e.text())
            || found;
    }
    return found;
}

// The owner is part of the map key and cannot be changed in place, so a new map is filled. Only
// table and field phrases are renamed: a menu phrase with owner "7" is untouched by renaming a
// table called "7".
void TKwdLanguage::renameTable(const QString& oldName, const QString& newName)
{
    Phrases renamed;
    const QString folded = oldName.toLower();
    for (const auto& [key, stored] : m_phrases) {
        Phrase phrase = stored;
        if ((phrase.key.scope == Table || phrase.key.scope == Field) && key.owner == folded)
            phrase.key.owner = newName;
        renamed.insert_or_assign(normalized(phrase.key), phrase); // the later of two that now meet wins
    }
    m_phrases = std::move(renamed);
    // The index still holds iterators and views of the replaced entries until it is rebuilt.
    rebuildIndex();
}
