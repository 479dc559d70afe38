#pragma once

#include "xmlbinding/XMLNode.h"
#include "xmlbinding/qvsetting/XMLSettingType.h"

// "section" of a settings file: its name chooses where the values of its
// settings are kept, and captions a category row when there are several.
class TXMLSectionType : public TXMLCollection<TXMLSettingType>
{
public:
    static constexpr const char* TagName = "section";
    using TXMLCollection<TXMLSettingType>::TXMLCollection;

    QString Get_Name() const;
    TXMLSettingType Get_Setting(int Index) const { return Get_Item(Index); }
    void Set_Name(const QString& Value);
};
