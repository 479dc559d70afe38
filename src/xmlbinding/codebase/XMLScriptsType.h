#pragma once

#include "xmlbinding/codebase/XMLScriptType.h"

// "scripts" of the code base: a group of scripts within a level; its id is
// the group key (and selects the object kinds of table-level groups).
class TXMLScriptsType : public TXMLCollection<TXMLScriptType>
{
public:
    static constexpr const char* TagName = "scripts";
    using TXMLCollection<TXMLScriptType>::TXMLCollection;

    QString Get_For() const;
    QString Get_Id() const;
    void Set_For(const QString& Value);
    void Set_Id(const QString& Value);
    TXMLScriptType Get_Script(int Index) const { return Get_Item(Index); }
};
