#pragma once

#include "kwd/ChangeTracker.h"
#include "model/KWDLanguage.h"

#include <QMap>
#include <QString>

#include <memory>

class QDomElement;
class TXmlWriter;

// The project's translated phrases: per language, for objects, fields, the
// project and menu items, each under a property key ("TblCaption", ...). An
// empty text means "not translated" and is not kept.
class TKwdLanguage : public _KWDLanguage
{
public:
    explicit TKwdLanguage(std::shared_ptr<TChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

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
    void clear() { m_phrases.clear(); }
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

    QString get(const Key& key) const { return m_phrases.value(normalized(key)).text; }
    void set(const Key& key, const QString& text);
    bool isCustomized(Scope scope, const QString& property) const;
    void reset(Scope scope, const QString& property);
    static Key normalized(Key key);

    std::shared_ptr<TChangeTracker> m_tracker;
    QMap<Key, Phrase> m_phrases; // by case-folded key
};
