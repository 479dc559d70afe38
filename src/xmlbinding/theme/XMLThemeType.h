#pragma once

#include "xmlbinding/XMLNamedCollection.h"
#include "xmlbinding/theme/XMLStyleType.h"

// Root "theme" of a theme values file: values of theme variables by
// identifier, in document order (duplicates kept).
class TXMLThemeType : public TXMLNamedCollection<theme::TXMLStyleType>
{
public:
    using TXMLNamedCollection<theme::TXMLStyleType>::TXMLNamedCollection;

    theme::TXMLStyleType Get_Style(int Index) const { return Get_Item(Index); }
};

// Loads a theme values file; throws EXMLFileError naming the file when it is
// missing, not well-formed or its root is not exactly "theme".
TXMLThemeType LoadTheme(const QString& FileName);
// A new document holding only the declaration (version 1.0) and an empty
// "theme" root.
TXMLThemeType NewTheme();
// Writes the document of Theme to FileName (see SaveXMLDocument).
void SaveTheme(const TXMLThemeType& Theme, const QString& FileName);
