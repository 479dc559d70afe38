/*
 * Reads and changes a project's custom scripts by a seven-part key, and finds and compares default
 * code from the code base XML. The key's methods pass all parts to the global ModelProject without
 * a null test, so a project must be loaded before they are called. The ScriptCode functions work
 * on their arguments alone.
 */
#include "generation/ScriptCode.h"

#include "app/Globals.h"
#include "model/KWD.h"
#include "xmlbinding/codebase/XMLGravikcodebaseType.h"

#include <QRegularExpression>

bool TScriptKeys::operator==(const TScriptKeys& Other) const
{
    return ScriptType == Other.ScriptType && ScriptLevel == Other.ScriptLevel && ScriptName == Other.ScriptName
           && Language == Other.Language && GroupKey == Other.GroupKey && TableName == Other.TableName
           && FieldName == Other.FieldName;
}

bool TScriptKeys::Exists() const
{
    return ModelProject->CustomScriptExists(ScriptType, ScriptLevel, ScriptName, Language, GroupKey, TableName, FieldName);
}

_KWDCustomScriptPtr TScriptKeys::Get() const
{
    return ModelProject->GetCustomScript(ScriptType, ScriptLevel, ScriptName, Language, GroupKey, TableName, FieldName);
}

bool TScriptKeys::Add() const
{
    return ModelProject->AddCustomScript(ScriptType, ScriptLevel, ScriptName, Language, GroupKey, TableName, FieldName);
}

void TScriptKeys::Delete() const
{
    ModelProject->DeleteCustomScript(ScriptType, ScriptLevel, ScriptName, Language, GroupKey, TableName, FieldName);
}

// Empty both when no script is stored and when the stored one has no code; Exists tells the two
// apart.
QString TScriptKeys::StoredCode() const
{
    if (!Exists())
        return QString();
    const _KWDCustomScriptPtr script = Get();
    return script ? script->Get_Code() : QString();
}

namespace ScriptCode {

QString TrimBlanks(const QString& Text)
{
    // Control characters count as blank too, but a no-break space (U+00A0) does not, unlike in
    // QString::trimmed.
    const auto isBlank = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype start = 0;
    qsizetype end = Text.size();
    while (start < end && isBlank(Text.at(start)))
        ++start;
    while (end > start && isBlank(Text.at(end - 1)))
        --end;
    return Text.mid(start, end - start);
}

QString WithoutWhitespace(const QString& Text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s"));
    QString result = Text;
    return result.remove(whitespace);
}

bool DiffersFromDefault(const QString& Code, const QString& DefaultCode)
{
    // Blank code counts as no change, whatever the default is. Otherwise all whitespace is
    // ignored, so "a = 1" equals "a=1".
    return !TrimBlanks(Code).isEmpty() && WithoutWhitespace(Code) != WithoutWhitespace(DefaultCode);
}

// TabWidth must be at least 1: an empty width would match at every depth and the loop would not
// end.
QString TabsFromSpaces(const QString& Text, int TabWidth)
{
    const QString width(TabWidth, QLatin1Char(' '));
    QString result = Text;
    for (int tabs = 0;; ++tabs) {
        const QString indent = QStringLiteral("\n") + QString(tabs, QLatin1Char('\t'));
        if (!result.contains(indent + width))
            return result;
        // Each pass turns one more level into a tab. With width 4, a line break and 8 spaces
        // become a tab and 4 spaces, then two tabs; the third pass finds nothing and returns. The
        // text's first line has no line break before it and keeps its spaces.
        result.replace(indent + width, indent + QLatin1Char('\t'));
    }
}

// The first matching group in document order wins; empty when there is none.
QString GlobalCodeGroup(const QDomDocument& CodeBase, const QString& ScriptType)
{
    if (CodeBase.isNull())
        return QString();
    const TXMLCustomscriptsTypeList kinds = TXMLGravikcodebaseType(CodeBase.documentElement()).Get_Customscripts();
    for (int k = 0; k < kinds.Count(); ++k) {
        const TXMLCustomscriptsType kind = kinds.Get_Item(k);
        if (kind.Get_Type() != ScriptType)
            continue;
        for (int l = 0; l < kind.Count(); ++l) {
            const TXMLScriptcodeType level = kind.Get_Scriptcode(l);
            if (level.Get_Type() != QLatin1String("Global"))
                continue;
            for (int g = 0; g < level.Count(); ++g) {
                const TXMLScriptsType group = level.Get_Scripts(g);
                for (int s = 0; s < group.Count(); ++s)
                    if (group.Get_Script(s).Get_Name() == QLatin1String("Global Code"))
                        return group.Get_Id();
            }
        }
    }
    return QString();
}

QString FindDefaultCode(const QDomDocument& CodeBase, const QString& ScriptType, const QString& ScriptLevel,
                        const QString& ScriptName, const QString& Language)
{
    if (CodeBase.isNull())
        return QString();
    const TXMLCodeTypeList codes = TXMLGravikcodebaseType(CodeBase.documentElement()).Get_Code();
    for (int i = 0; i < codes.Count(); ++i) {
        const TXMLCodeType code = codes.Get_Item(i);
        // All four parts must match exactly; there is no fallback to another language or level.
        // The result is trimmed, so an entry of blanks looks like a missing one.
        if (code.Get_ScriptType() == ScriptType && code.Get_CodeType() == ScriptLevel && code.Get_Name() == ScriptName
            && code.Get_Language() == Language)
            return TrimBlanks(code.Text());
    }
    return QString();
}

}
