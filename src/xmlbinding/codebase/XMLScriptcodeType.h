#pragma once

#include "xmlbinding/codebase/XMLScriptsType.h"

// "scriptcode" of the code base: a level ("Global", "Table", ...) of a kind.
class TXMLScriptcodeType : public TXMLCollection<TXMLScriptsType>
{
public:
    static constexpr const char* TagName = "scriptcode";
    using TXMLCollection<TXMLScriptsType>::TXMLCollection;

    QString Get_Type() const;
    QString Get_Desc() const;
    void Set_Type(const QString& Value);
    void Set_Desc(const QString& Value);
    TXMLScriptsType Get_Scripts(int Index) const { return Get_Item(Index); }
};
