/*
 * Binds settings from a parsed document or from a file. Both ways insist on the same root name,
 * but the first checks it here and the second leaves that to the file loader.
 */
#include "xmlbinding/qvsetting/XMLQvsettingType.h"

#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/XMLFile.h"

namespace {
const QString RootName = QStringLiteral("qv-setting");
}

TXMLQvsettingType GetQvsetting(const QDomDocument& Doc, const QString& Source)
{
    const QDomElement root = Doc.documentElement();
    // An empty document has a null root with an empty tag name, so it is refused here too.
    if (root.tagName() != RootName)
        throw EXMLFileError(Source, QStringLiteral("%1 is no settings file: its root element is \"%2\", not \"%3\".")
                                        .arg(Source.isEmpty() ? QStringLiteral("The document") : Source,
                                             root.tagName(), RootName));
    return TXMLQvsettingType(root);
}

TXMLQvsettingType LoadQvsetting(const QString& FileName)
{
    return TXMLQvsettingType(LoadXMLDocument(FileName, RootName).documentElement());
}
