#pragma once

#include "xmlbinding/qvextension/XMLDatabaseType.h"
#include "xmlbinding/qvextension/XMLSettingListType.h"

namespace qvextension {

// "Project" of an extension description: the project settings and the
// "Database" that holds the table and field settings.
class TXMLProjectType : public TXMLSettingListType
{
public:
    static constexpr const char* TagName = "Project";
    using TXMLSettingListType::TXMLSettingListType;

    TXMLDatabaseType Get_Database() const
    {
        return TXMLDatabaseType(FirstChild(QString::fromLatin1(TXMLDatabaseType::TagName)));
    }
};

} // namespace qvextension
