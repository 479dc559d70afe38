#pragma once

#include "xmlbinding/XMLNamedCollection.h"
#include "xmlbinding/qvtheme/XMLCategoryType.h"

// Root "qv-theme" of the theme definition ("themes/theme.xml"): the theme
// variables the user can set, grouped in categories.
class TXMLQvthemeType : public TXMLNamedCollection<TXMLCategoryType>
{
public:
    using TXMLNamedCollection<TXMLCategoryType>::TXMLNamedCollection;

    TXMLCategoryType Get_Category(int Index) const { return Get_Item(Index); }
};

// Loads a theme definition file; throws EXMLFileError naming the file when it
// is missing, not well-formed or its root is not "qv-theme".
TXMLQvthemeType LoadQvtheme(const QString& FileName);
