#pragma once

#include "xmlbinding/qvextension/XMLChartType.h"
#include "xmlbinding/qvextension/XMLFieldType.h"
#include "xmlbinding/qvextension/XMLSettingListType.h"

namespace qvextension {

// "Table" of a description's "Database": the table settings, with the first
// "Chart" and the first "Field" (later ones are ignored).
class TXMLTableType : public TXMLSettingListType
{
public:
    static constexpr const char* TagName = "Table";
    using TXMLSettingListType::TXMLSettingListType;

    TXMLChartType Get_Chart() const { return TXMLChartType(FirstChild(QString::fromLatin1(TXMLChartType::TagName))); }
    TXMLFieldType Get_Field() const { return TXMLFieldType(FirstChild(QString::fromLatin1(TXMLFieldType::TagName))); }
};

} // namespace qvextension
