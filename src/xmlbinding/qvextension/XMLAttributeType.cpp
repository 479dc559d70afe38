/*
 * Reads one setting of an extension description from its attributes. Most values are returned as
 * raw text, while the limits go through one strict conversion that throws instead of falling back
 * to a default. Callers therefore ask HasMin or HasMax before they fetch a limit.
 */
#include "xmlbinding/qvextension/XMLAttributeType.h"

#include <stdexcept>

namespace qvextension {

namespace {
const QString DefaultAttribute = QStringLiteral("default");
const QString MinAttribute = QStringLiteral("min");
const QString MaxAttribute = QStringLiteral("max");

int WholeNumber(const TXMLAttributeType& Setting, const QString& Name)
{
    bool ok = false;
    // Blanks around the number are accepted: " 12 " gives 12. "1.5", an empty text and
    // "2147483648", which is one too large for a 32-bit int, leave ok false.
    const int value = Setting.AttributeText(Name).trimmed().toInt(&ok);
    // The three texts are filled in by a single arg call, so a "%1" inside a faulty value is not
    // replaced in turn.
    if (!ok || !Setting.HasAttribute(Name))
        throw std::invalid_argument(QStringLiteral("Attribute \"%1\" of the setting \"%2\" is not a whole number: \"%3\".")
                                        .arg(Name, Setting.Get_Name(), Setting.AttributeText(Name))
                                        .toStdString());
    return value;
}
} // namespace

QString TXMLAttributeType::Get_Name() const { return AttributeText(QStringLiteral("name")); }
QString TXMLAttributeType::Get_Type() const { return AttributeText(QStringLiteral("type")); }
QString TXMLAttributeType::Get_Default() const { return AttributeText(DefaultAttribute); }
// Tells an absent default from an empty one: default="" gives true here, though Get_Default reads
// as empty in both cases.
bool TXMLAttributeType::HasDefault() const { return HasAttribute(DefaultAttribute); }
QString TXMLAttributeType::Get_Option() const { return AttributeText(QStringLiteral("option")); }
QString TXMLAttributeType::Get_Category() const { return AttributeText(QStringLiteral("category")); }
QString TXMLAttributeType::Get_Desc() const { return AttributeText(QStringLiteral("desc")); }
bool TXMLAttributeType::HasMin() const { return HasAttribute(MinAttribute); }
bool TXMLAttributeType::HasMax() const { return HasAttribute(MaxAttribute); }
int TXMLAttributeType::Get_Min() const { return WholeNumber(*this, MinAttribute); }
int TXMLAttributeType::Get_Max() const { return WholeNumber(*this, MaxAttribute); }

} // namespace qvextension
