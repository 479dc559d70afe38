/*
 * Implements attribute, text and child access directly on the DOM element. Copies of a binding
 * share that element, so a change through one shows in the others. Children are looked up by
 * walking the siblings at each call, so indexes are never cached and shift as items are inserted.
 */
#include "xmlbinding/XMLNode.h"

#include <QDomText>

#include <stdexcept>

// Holding the document as well as the element keeps the tree alive and supplies the factory for
// new nodes.
TXMLNode::TXMLNode(const QDomElement& Element)
    : FDocument(Element.ownerDocument())
    , FElement(Element)
{
}

bool TXMLNode::HasAttribute(const QString& Name) const
{
    return FElement.hasAttribute(Name);
}

QString TXMLNode::AttributeText(const QString& Name) const
{
    return FElement.attribute(Name);
}

void TXMLNode::SetAttributeText(const QString& Name, const QString& Value)
{
    FElement.setAttribute(Name, Value);
}

int TXMLNode::AttributeInt(const QString& Name) const
{
    bool ok = false;
    // Surrounding blanks are accepted: " 12 " gives 12. A missing attribute reads as empty text,
    // which fails the conversion like "1.5" or an overflowing number.
    const int value = FElement.attribute(Name).trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("Attribute \"%1\" of element \"%2\" is not a whole number: \"%3\".")
                                        .arg(Name, FElement.tagName(), FElement.attribute(Name))
                                        .toStdString());
    return value;
}

void TXMLNode::SetAttributeInt(const QString& Name, int Value)
{
    FElement.setAttribute(Name, Value);
}

QString TXMLNode::Text() const
{
    return FElement.text();
}

void TXMLNode::SetText(const QString& Value)
{
    // Removes child elements as well as text, so calling this on a list element drops its items.
    while (!FElement.firstChild().isNull())
        FElement.removeChild(FElement.firstChild());
    FElement.appendChild(FDocument.createTextNode(Value));
}

int TXMLNode::ChildCount(const QString& TagName) const
{
    int count = 0;
    for (QDomElement child = FElement.firstChildElement(TagName); !child.isNull();
         child = child.nextSiblingElement(TagName))
        ++count;
    return count;
}

QDomElement TXMLNode::ChildAt(const QString& TagName, int Index) const
{
    // A negative index skips the search and reaches the same exception as one past the end.
    if (Index >= 0) {
        int position = 0;
        for (QDomElement child = FElement.firstChildElement(TagName); !child.isNull();
             child = child.nextSiblingElement(TagName), ++position) {
            if (position == Index)
                return child;
        }
    }
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ") of \"" + TagName.toStdString() + "\"");
}

QDomElement TXMLNode::AddChild(const QString& TagName)
{
    return FElement.appendChild(FDocument.createElement(TagName)).toElement();
}

QDomElement TXMLNode::InsertChild(const QString& TagName, int Index)
{
    // With two items of this tag, Index 2 appends after children of every tag, while Index 3 makes
    // ChildAt throw before anything is inserted.
    if (Index == ChildCount(TagName))
        return AddChild(TagName);
    const QDomElement before = ChildAt(TagName, Index);
    return FElement.insertBefore(FDocument.createElement(TagName), before).toElement();
}
