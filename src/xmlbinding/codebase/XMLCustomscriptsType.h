#pragma once

#include "xmlbinding/codebase/XMLScriptcodeType.h"

// "customscripts" of the code base: one kind of code (server events, client
// scripts, custom templates); its type is the script type key.
class TXMLCustomscriptsType : public TXMLCollection<TXMLScriptcodeType>
{
public:
    static constexpr const char* TagName = "customscripts";
    using TXMLCollection<TXMLScriptcodeType>::TXMLCollection;

    QString Get_Type() const;
    QString Get_Desc() const;
    QString Get_Id() const;
    void Set_Type(const QString& Value);
    void Set_Desc(const QString& Value);
    void Set_Id(const QString& Value);
    TXMLScriptcodeType Get_Scriptcode(int Index) const { return Get_Item(Index); }
};
