#pragma once

#include "xmlbinding/qvtheme/XMLStyleType.h"

// "category" of the theme definition: a captioned group of variables.
class TXMLCategoryType : public TXMLCollection<qvtheme::TXMLStyleType>
{
public:
    static constexpr const char* TagName = "category";
    using TXMLCollection<qvtheme::TXMLStyleType>::TXMLCollection;

    QString Get_Name() const;
    void Set_Name(const QString& Value);
    qvtheme::TXMLStyleType Get_Style(int Index) const { return Get_Item(Index); }
};
