/*
 * Creates, loads and saves theme documents, sharing one root tag so that new themes meet the check
 * made on loading.
 */
#include "xmlbinding/theme/XMLThemeType.h"

#include "xmlbinding/XMLFile.h"

namespace {
const QString RootTag = QStringLiteral("theme");
}

TXMLThemeType LoadTheme(const QString& FileName)
{
    return TXMLThemeType(LoadXMLDocument(FileName, RootTag).documentElement());
}

TXMLThemeType NewTheme()
{
    QDomDocument document;
    // Appended before the root because XML allows the declaration only at the document's start.
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
    document.appendChild(document.createElement(RootTag));
    return TXMLThemeType(document.documentElement());
}

void SaveTheme(const TXMLThemeType& Theme, const QString& FileName)
{
    SaveXMLDocument(Theme.OwnerDocument(), FileName);
}
