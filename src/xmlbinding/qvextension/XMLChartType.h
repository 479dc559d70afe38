#pragma once

#include "xmlbinding/qvextension/XMLSettingListType.h"

namespace qvextension {

// "Chart" of a description's "Table": part of the format, not evaluated here.
class TXMLChartType : public TXMLSettingListType
{
public:
    static constexpr const char* TagName = "Chart";
    using TXMLSettingListType::TXMLSettingListType;
};

} // namespace qvextension
