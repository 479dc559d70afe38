#pragma once

#include "xmlbinding/XMLNamedCollection.h"
#include "xmlbinding/qvsetting/XMLSectionType.h"

#include <QDomDocument>

// Root "qv-setting" of a settings file: the named, typed settings of a
// custom settings dialog, in sections. The program reads these documents
// and never writes them.
class TXMLQvsettingType : public TXMLNamedCollection<TXMLSectionType>
{
public:
    using TXMLNamedCollection<TXMLSectionType>::TXMLNamedCollection;

    TXMLSectionType Get_Section(int Index) const { return Get_Item(Index); }
};

// Binds a parsed document; throws EXMLFileError naming Source (a file name,
// or what the text is) when its root is not "qv-setting".
TXMLQvsettingType GetQvsetting(const QDomDocument& Doc, const QString& Source = QString());
// Parses and binds a settings file; throws EXMLFileError naming the file when
// it is missing, not well-formed or of another kind.
TXMLQvsettingType LoadQvsetting(const QString& FileName);
