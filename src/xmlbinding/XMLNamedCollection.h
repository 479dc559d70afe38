/*
 * Adds three text attributes to an item list, stored on the same element whose children are the
 * items. Values are read from the element at each call, so nothing is cached here.
 */
#pragma once

#include "xmlbinding/XMLNode.h"

// Root of the theme files: a list with the descriptive attributes name,
// version and author.
template <class TItem>
class TXMLNamedCollection : public TXMLCollection<TItem>
{
public:
    using TXMLCollection<TItem>::TXMLCollection;

    // The base class depends on TItem, so without this-> the compiler would not look up
    // AttributeText there.
    QString Get_Name() const { return this->AttributeText(QStringLiteral("name")); }
    QString Get_Version() const { return this->AttributeText(QStringLiteral("version")); }
    QString Get_Author() const { return this->AttributeText(QStringLiteral("author")); }
    void Set_Name(const QString& Value) { this->SetAttributeText(QStringLiteral("name"), Value); }
    void Set_Version(const QString& Value) { this->SetAttributeText(QStringLiteral("version"), Value); }
    void Set_Author(const QString& Value) { this->SetAttributeText(QStringLiteral("author"), Value); }
};
