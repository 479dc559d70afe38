/*
 * Holds the tables and views offered to the builder and turns their names into tokens that can be
 * compared under a dialect's rules. Adding or clearing objects goes through announce, which emits
 * the signal at once or leaves it for the last unlock. Lookups and the cached field names both
 * rely on QbNameToken, so a bare and a quoted spelling are judged by the same path.
 */
#include "objects/querybuilder/QbMetadata.h"

#include "objects/querybuilder/QbKeywords.h"

#include <QRegularExpression>

QbMetaField& QbMetaObject::addField(const QString& fieldName, TFieldType type, int size, bool primaryKey, const QString& typeName)
{
    fields.append(QbMetaField{fieldName, type, size, primaryKey, typeName});
    // The reference points into the vector, so it holds only until the next field is added.
    return fields.last();
}

QbMetaRelation& QbMetaObject::addRelation(const QStringList& keys, const QString& childSchemaName, const QString& childObjectName,
                                          const QStringList& childKeys)
{
    relations.append(QbMetaRelation{keys, childSchemaName, childObjectName, childKeys});
    return relations.last();
}

const QbFieldNames& QbMetaObject::namesFor(TqbType type) const
{
    // An equal data pointer shows that the fields are still the shared copy taken below. That copy
    // keeps the old block alive, so a new block cannot turn up at the same address.
    if (m_names.type == type && m_names.fields.constData() == fields.constData() && m_names.fields.size() == fields.size())
        return m_names;
    m_names = QbFieldNames();
    m_names.type = type;
    m_names.fields = fields;
    for (const QbMetaField& f : fields) {
        const SqlToken token = QbNameToken(type, f.name);
        m_names.names << SqlTokenizer::unquoted(token);
        m_names.keys << QbNameKey(type, token);
    }
    return m_names;
}

void TQbMetadata::unlock()
{
    // Locks nest: after two calls of lock, the first unlock only lowers the count. An unlock
    // without a lock does nothing.
    if (m_locks > 0 && --m_locks == 0 && m_pending)
        announce();
}

void TQbMetadata::clear()
{
    m_objects.clear();
    announce();
}

QbMetaObject& TQbMetadata::add(const QString& schema, const QString& name, bool isView)
{
    QbMetaObject object;
    object.schema = schema;
    object.name = name;
    object.isView = isView;
    m_objects.append(object);
    // Without a lock, listeners hear of the object before the caller has added its fields.
    announce();
    return m_objects.last();
}

void TQbMetadata::announce()
{
    if (m_locks > 0) {
        m_pending = true;
        return;
    }
    m_pending = false;
    emit changed();
}

const QbMetaObject* TQbMetadata::find(TqbType type, const SqlToken& schema, const SqlToken& name) const
{
    // The first match in order of adding wins. A schema missing on either side matches any schema.
    for (const QbMetaObject& o : m_objects) {
        if (!QbSameName(type, QbNameToken(type, o.name), name))
            continue;
        if (schema.kind == SqlToken::End || o.schema.isEmpty() || QbSameName(type, QbNameToken(type, o.schema), schema))
            return &o;
    }
    return nullptr;
}

QString TQbMetadata::ruleName(TqbType type, const QString& name, const std::function<QString(const QString&)>& quote)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    const bool isPlain = plain.match(name).hasMatch();
    // Where all names are quoted, "Orders" is quoted for its capital while "orders" stays bare;
    // "order items" is quoted in every dialect.
    const bool folds = QbQuotesAllNames(type) && name != name.toLower();
    return !isPlain || folds ? quote(name) : name;
}

namespace {

// Letters, digits and underscores after a letter or underscore: one bare word
// in every dialect, so it needs no tokenizer.
bool isPlainWord(const QString& name)
{
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (name.isEmpty() || isDigit(name.front()))
        return false;
    for (const QChar c : name)
        if (!(isDigit(c) || c == QLatin1Char('_') || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    return true;
}

}  // namespace

SqlToken QbNameToken(TqbType type, const QString& name)
{
    if (isPlainWord(name) && !QbIsKeyword(name)) {
        SqlToken token;
        token.kind = SqlToken::Word;
        token.text = name;
        return token;
    }
    // Two tokens mean one name and the end token. A name that is already properly quoted is
    // returned as it stands, so it is not quoted twice.
    const SqlTokens tokens = SqlTokenizer(QbSyntax(type)).tokenize(name);
    if (tokens.size() == 2 && tokens.first().kind == SqlToken::QuotedName && !tokens.first().unterminated)
        return tokens.first();
    SqlToken token;
    token.kind = SqlToken::Word;
    token.text = name;
    if (tokens.size() != 2 || tokens.first().kind != SqlToken::Word || QbIsKeyword(name)) {
        // Not a bare name the server reads back as written (a keyword, blanks):
        // quoted, as the server would fold it bare.
        token.kind = SqlToken::QuotedName;
        token.text = QbQuoteName(type, QbFoldedName(type, name));
    }
    return token;
}
