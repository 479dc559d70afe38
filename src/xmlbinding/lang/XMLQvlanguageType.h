#pragma once

#include "xmlbinding/XMLNode.h"
#include "xmlbinding/lang/XMLPhraseType.h"

// Root "qv-language" of a language file of the install folder: the
// language's id, display name and description, and its phrases.
class TXMLQvlanguageType : public TXMLCollection<TXMLPhraseType>
{
public:
    using TXMLCollection<TXMLPhraseType>::TXMLCollection;

    QString Get_Date() const;
    QString Get_Version() const;
    QString Get_Id() const;
    QString Get_Name() const;
    QString Get_Desc() const;
    QString Get_Author() const;
    TXMLPhraseType Get_Phrase(int Index) const { return Get_Item(Index); }
    void Set_Date(const QString& Value);
    void Set_Version(const QString& Value);
    void Set_Id(const QString& Value);
    void Set_Name(const QString& Value);
    void Set_Desc(const QString& Value);
    void Set_Author(const QString& Value);
};

// The root element name of a language file.
extern const QString QvlanguageRootName;

// Loads a language file; throws EXMLFileError naming the file when it is
// missing, not well-formed or its root is not "qv-language".
TXMLQvlanguageType LoadQvlanguage(const QString& FileName);
