#pragma once

#include "kwd/ChangeTracker.h"
#include "model/KWDLanguage.h"

#include <QString>
#include <QStringView>

#include <map>
#include <memory>
#include <unordered_map>

class QDomElement;
class TXmlWriter;

// The project's translated phrases: per language, for objects, fields, the
// project and menu items, each under a property key ("TblCaption", ...). An
// empty text means "not translated" and is not kept.
class TKwdLanguage : public _KWDLanguage
{
public:
    explicit TKwdLanguage(std::shared_ptr<TChangeTracker> tracker) : m_tracker(std::move(tracker)) {}
    // The index points into the phrases it holds.
    TKwdLanguage(const TKwdLanguage&) = delete;
    TKwdLanguage& operator=(const TKwdLanguage&) = delete;

    QString GetFieldPhrase(const QString& languageId, const QString& tableName, const QString& fieldName,
                           const QString& propertyName) override;
    QString GetMenuPhrase(const QString& languageId, const QVariant& menuItemId, const QString& propertyName) override;
    QString GetProjectPhrase(const QString& languageId, const QString& propertyName) override;
    QString GetTablePhrase(const QString& languageId, const QString& tableName, const QString& propertyName) override;
    bool IsFieldPhraseCustomized(const QString& propertyName) override { return isCustomized(Field, propertyName); }
    bool IsMenuPhraseCustomized(const QString& propertyName) override { return isCustomized(Menu, propertyName); }
    bool IsProjectPhraseCustomized(const QString& propertyName) override { return isCustomized(Project, propertyName); }
    bool IsTablePhraseCustomized(const QString& propertyName) override { return isCustomized(Table, propertyName); }
    void ResetFieldPhrases(const QString& propertyName) override { reset(Field, propertyName); }
    void ResetMenuPhrase(const QString& propertyName) override { reset(Menu, propertyName); }
    void ResetProjectPhrase(const QString& propertyName) override { reset(Project, propertyName); }
    void ResetTablePhrases(const QString& propertyName) override { reset(Table, propertyName); }
    void SetFieldPhrase(const QString& languageId, const QString& tableName, const QString& fieldName,
                        const QString& propertyName, const QString& text) override;
    void SetMenuPhrase(const QString& languageId, const QVariant& menuItemId, const QString& propertyName,
                       const QString& text) override;
    void SetProjectPhrase(const QString& languageId, const QString& propertyName, const QString& text) override;
    void SetTablePhrase(const QString& languageId, const QString& tableName, const QString& propertyName,
                        const QString& text) override;

    // <Phrase> children of a project file or caption file element.
    void write(TXmlWriter& writer) const;
    // Adds the phrases of the element's <Phrase> children; false when there are none.
    bool read(const QDomElement& parent);
    // Adds a phrase from the attributes and text of a <Phrase> element (texts
    // as saved); false when the scope name is not one the file format knows.
    bool addPhrase(QStringView scopeName, const QString& language, const QString& owner, const QString& field,
                   const QString& property, const QString& text);
    void clear();
    // Follows a renamed object, so its phrases stay with it.
    void renameTable(const QString& oldName, const QString& newName);

private:
    enum Scope { Table, Field, Project, Menu };
    struct Key
    {
        Scope scope;
        QString language;
        QString owner;    // object name, menu item id, or empty
        QString field;
        QString property;
        bool operator<(const Key& other) const;
    };

    struct Phrase
    {
        Key key; // as first written, for the files
        QString text;
    };
    using Phrases = std::map<Key, Phrase>; // by case-folded key: the order of the files

    // A key as given, matched without lowered copies: hash and equality read
    // the strings through the same lower-casing as the folded keys.
    struct KeyView
    {
        Scope scope;
        QStringView language;
        QStringView owner;
        QStringView field;
        QStringView property;
    };
    struct KeyViewHash
    {
        size_t operator()(const KeyView& key) const;
    };
    struct KeyViewEqual
    {
        bool operator()(const KeyView& a, const KeyView& b) const;
    };
    // Views into each phrase's own key, kept in step with m_phrases.
    using Index = std::unordered_map<KeyView, Phrases::iterator, KeyViewHash, KeyViewEqual>;

    QString get(const KeyView& key) const;
    void set(const Key& key, const QString& text);
    bool isCustomized(Scope scope, const QString& property) const;
    void reset(Scope scope, const QString& property);
    void erase(Phrases::iterator it);
    void rebuildIndex();
    static Key normalized(Key key);
    static KeyView viewOf(const Key& key);

    std::shared_ptr<TChangeTracker> m_tracker;
    Phrases m_phrases;
    Index m_index;
};
