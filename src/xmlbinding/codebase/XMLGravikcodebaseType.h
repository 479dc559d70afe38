#pragma once

#include "xmlbinding/codebase/XMLCodeType.h"
#include "xmlbinding/codebase/XMLCustomscriptsType.h"

// The kinds and the default codes stand side by side below the root, in any
// order; each list sees only its own elements.
using TXMLCustomscriptsTypeList = TXMLCollection<TXMLCustomscriptsType>;
using TXMLCodeTypeList = TXMLCollection<TXMLCodeType>;

// Root "vexlon.codebase" of the code base file: every place where a project
// may carry code of its own, and the default code of each.
class TXMLGravikcodebaseType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    QString Get_Date() const;
    QString Get_Version() const;
    QString Get_Desc() const;
    QString Get_Author() const;
    void Set_Date(const QString& Value);
    void Set_Version(const QString& Value);
    void Set_Desc(const QString& Value);
    void Set_Author(const QString& Value);

    TXMLCustomscriptsTypeList Get_Customscripts() const;
    TXMLCodeTypeList Get_Code() const;
};

// The root element name of the code base file.
extern const QString CodeBaseRootName;

// Loads the code base file; throws EXMLFileError naming the file when it is
// missing, not well-formed or its root is not "vexlon.codebase".
TXMLGravikcodebaseType LoadCodeBaseDocument(const QString& FileName);
