#pragma once

#include "xmlbinding/XMLNode.h"

// "setting" of a settings file: one row of a custom settings dialog. The
// attribute "hidden" has no accessor: the dialog reads it by name.
class TXMLSettingType : public TXMLNode
{
public:
    static constexpr const char* TagName = "setting";
    using TXMLNode::TXMLNode;

    QString Get_Name() const;     // row caption
    QString Get_Id() const;       // row name and key of the stored value
    QString Get_Options() const;  // comma text of fixed choices
    QString Get_Type() const;     // "BOOLEAN", "INTEGER", ... (compare in upper case)
    QString Get_Value() const;    // default of the "Locale" and "Project" sections
    bool HasMin() const;
    bool HasMax() const;
    // Throw std::invalid_argument when the attribute is missing or no number.
    double Get_Min() const;
    double Get_Max() const;

    void Set_Name(const QString& Value);
    void Set_Id(const QString& Value);
    void Set_Options(const QString& Value);
    void Set_Type(const QString& Value);
    void Set_Value(const QString& Value);
    void Set_Min(double Value);
    void Set_Max(double Value);

private:
    double attributeDouble(const QString& Name) const;
};
