#pragma once

#include "xmlbinding/qvextension/XMLSettingListType.h"

namespace qvextension {

// "Field" of a description's "Table": the field settings; "cond" limits the
// fields that get them.
class TXMLFieldType : public TXMLSettingListType
{
public:
    static constexpr const char* TagName = "Field";
    using TXMLSettingListType::TXMLSettingListType;
};

} // namespace qvextension
