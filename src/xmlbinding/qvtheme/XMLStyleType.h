#pragma once

#include "xmlbinding/XMLNode.h"

namespace qvtheme {

// "style" of the theme definition: one theme variable the user can set.
class TXMLStyleType : public TXMLNode
{
public:
    static constexpr const char* TagName = "style";
    using TXMLNode::TXMLNode;

    QString Get_Name() const;   // row caption
    QString Get_Id() const;     // variable identifier
    QString Get_Type() const;   // "BOOLEAN", "INTEGER", ... (compare in upper case)
    QString Get_Options() const; // comma text of fixed choices
    bool HasMin() const;
    bool HasMax() const;
    int Get_Min() const;
    int Get_Max() const;
    int Get_Default() const;

    void Set_Name(const QString& Value);
    void Set_Id(const QString& Value);
    void Set_Type(const QString& Value);
    void Set_Options(const QString& Value);
    void Set_Min(int Value);
    void Set_Max(int Value);
    void Set_Default(int Value);
};

}
