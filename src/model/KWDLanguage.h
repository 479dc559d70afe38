/*
 * Stores and returns phrases at four levels: project, table, field and menu item. A phrase is
 * addressed by language, by the item it belongs to and by property name, so each level adds its
 * own keys to the call. The customized checks and the resets take the property name alone.
 */
#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

// Multi-language phrase store.
class _KWDLanguage
{
public:
    virtual ~_KWDLanguage() = default;

    virtual QString GetFieldPhrase(const QString& languageId, const QString& tableName, const QString& fieldName, const QString& propertyName) = 0;
    virtual QString GetMenuPhrase(const QString& languageId, const QVariant& menuItemId, const QString& propertyName) = 0;
    virtual QString GetProjectPhrase(const QString& languageId, const QString& propertyName) = 0;
    virtual QString GetTablePhrase(const QString& languageId, const QString& tableName, const QString& propertyName) = 0;
    // There is no language or item argument here, so the answer is about the property as a whole
    // and cannot be narrowed to one phrase.
    virtual bool IsFieldPhraseCustomized(const QString& propertyName) = 0;
    virtual bool IsMenuPhraseCustomized(const QString& propertyName) = 0;
    virtual bool IsProjectPhraseCustomized(const QString& propertyName) = 0;
    virtual bool IsTablePhraseCustomized(const QString& propertyName) = 0;
    // Like the checks above, a reset is given only the property, so a caller cannot limit it to
    // one language or table.
    virtual void ResetFieldPhrases(const QString& propertyName) = 0;
    virtual void ResetMenuPhrase(const QString& propertyName) = 0;
    virtual void ResetProjectPhrase(const QString& propertyName) = 0;
    virtual void ResetTablePhrases(const QString& propertyName) = 0;
    virtual void SetFieldPhrase(const QString& languageId, const QString& tableName, const QString& fieldName, const QString& propertyName, const QString& text) = 0;
    virtual void SetMenuPhrase(const QString& languageId, const QVariant& menuItemId, const QString& propertyName, const QString& text) = 0;
    virtual void SetProjectPhrase(const QString& languageId, const QString& propertyName, const QString& text) = 0;
    virtual void SetTablePhrase(const QString& languageId, const QString& tableName, const QString& propertyName, const QString& text) = 0;
};
