/*
 * Binds an extension description and leads from its root to the project settings below it.
 */
#include "xmlbinding/qvextension/XMLQvextensionType.h"

#include "xmlbinding/XMLFile.h"

const QString TXMLQvextensionType::RootName = QStringLiteral("qv-extension");

qvextension::TXMLProjectType TXMLQvextensionType::Get_Project() const
{
    return qvextension::TXMLProjectType(FirstChild(QString::fromLatin1(qvextension::TXMLProjectType::TagName)));
}

TXMLQvextensionType LoadQvextension(const QString& FileName)
{
    // The empty root name switches off the root check, so the caller must ask IsExtension before
    // using the result.
    return TXMLQvextensionType(LoadXMLDocument(FileName, QString()).documentElement());
}
