#pragma once

#include "model/KWDFwd.h"

#include <QDomDocument>
#include <QString>

class TCustomScript;

// The seven texts by which the model finds one server event, client script
// or custom template, in the order the model takes them.
struct TScriptKeys
{
    QString ScriptType;
    QString ScriptLevel;
    QString ScriptName;
    QString Language;
    QString GroupKey;
    QString TableName;
    QString FieldName;

    bool operator==(const TScriptKeys& Other) const;
    bool operator!=(const TScriptKeys& Other) const { return !(*this == Other); }

    // Model calls on the current project (ModelProject).
    bool Exists() const;
    _KWDCustomScriptPtr Get() const;
    bool Add() const;
    void Delete() const;
    // The stored code; empty when there is no entry.
    QString StoredCode() const;
};

// Code texts as the Code page compares them.
namespace ScriptCode {

// The text without leading and trailing blanks and control characters.
QString TrimBlanks(const QString& Text);
// The text with every whitespace character removed.
QString WithoutWhitespace(const QString& Text);
// True when Code is worth storing: not blank, and not the default apart from whitespace.
bool DiffersFromDefault(const QString& Code, const QString& DefaultCode);
// Leading blanks of every line after the first, as many tab widths as they
// hold, become tabs; the first line keeps its blanks.
QString TabsFromSpaces(const QString& Text, int TabWidth);
// The text of the first "Code" element of the code base whose script type,
// level, name and language equal the given ones exactly, trimmed; empty
// when none matches.
// The group key of the "Global Code" script of the global level of a kind
// of scripts in the code base; empty when the kind has none.
QString GlobalCodeGroup(const QDomDocument& CodeBase, const QString& ScriptType);
QString FindDefaultCode(const QDomDocument& CodeBase, const QString& ScriptType, const QString& ScriptLevel,
                        const QString& ScriptName, const QString& Language);

}
