#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// Base of the data-binding classes: one object per XML element, with typed
// accessors per attribute in the derived classes. Bindings are light values
// over the element; each keeps its document alive, so a binding stays valid
// however long it is held. Child elements of a list are found by tag name in
// document order; other children are ignored.
class TXMLNode
{
public:
    TXMLNode() = default;
    explicit TXMLNode(const QDomElement& Element);

    QDomElement DOMElement() const { return FElement; }
    QDomDocument OwnerDocument() const { return FDocument; }
    bool IsNull() const { return FElement.isNull(); }

    bool HasAttribute(const QString& Name) const;
    // A missing attribute reads as the empty text.
    QString AttributeText(const QString& Name) const;
    // Creates the attribute when missing.
    void SetAttributeText(const QString& Name, const QString& Value);
    // Throws std::invalid_argument when the attribute is missing or not a whole
    // number; ask HasAttribute first for optional ones.
    int AttributeInt(const QString& Name) const;
    void SetAttributeInt(const QString& Name, int Value);

    // The element's whole text content.
    QString Text() const;
    void SetText(const QString& Value);

protected:
    int ChildCount(const QString& TagName) const;
    // Throws std::out_of_range for an index outside 0..ChildCount-1.
    QDomElement ChildAt(const QString& TagName, int Index) const;
    // The first child named TagName; a null element (whose binding reads
    // empty) when there is none.
    QDomElement FirstChild(const QString& TagName) const { return FElement.firstChildElement(TagName); }
    // Appends a new child element at the end.
    QDomElement AddChild(const QString& TagName);
    // Places a new child element so that it becomes item Index of its tag
    // (at the end when Index equals the count).
    QDomElement InsertChild(const QString& TagName, int Index);

private:
    QDomDocument FDocument;
    QDomElement FElement;
};

// An element whose list items are the child elements named TItem::TagName,
// in document order; other children are ignored. Add appends after the last
// child, Insert places the new item at its index among its own tag.
template <class TItem>
class TXMLCollection : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;

    int Count() const { return ChildCount(ItemTag()); }
    TItem Get_Item(int Index) const { return TItem(ChildAt(ItemTag(), Index)); }
    TItem Add() { return TItem(AddChild(ItemTag())); }
    TItem Insert(int Index) { return TItem(InsertChild(ItemTag(), Index)); }

private:
    static QString ItemTag() { return QString::fromLatin1(TItem::TagName); }
};
