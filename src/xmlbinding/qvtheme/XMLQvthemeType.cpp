/*
 * Loads a theme definition, insisting on the root "qv-theme", and binds its root element.
 */
#include "xmlbinding/qvtheme/XMLQvthemeType.h"

#include "xmlbinding/XMLFile.h"

TXMLQvthemeType LoadQvtheme(const QString& FileName)
{
    return TXMLQvthemeType(LoadXMLDocument(FileName, QStringLiteral("qv-theme")).documentElement());
}
