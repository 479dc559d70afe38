/*
 * Binds one row of a settings dialog to its element. Texts pass through unchanged, while the
 * limits are converted between double and attribute text on each access. Reading a limit is strict
 * and throws on bad input, so HasMin and HasMax are to be asked first.
 */
#include "xmlbinding/qvsetting/XMLSettingType.h"

#include <stdexcept>

namespace {
// Getters, setters and presence tests share these names, so one spelling serves them all; XML
// attribute names are case-sensitive.
const QString NameAttribute = QStringLiteral("name");
const QString IdAttribute = QStringLiteral("id");
const QString OptionsAttribute = QStringLiteral("options");
const QString TypeAttribute = QStringLiteral("type");
const QString ValueAttribute = QStringLiteral("value");
const QString MinAttribute = QStringLiteral("min");
const QString MaxAttribute = QStringLiteral("max");
}

QString TXMLSettingType::Get_Name() const { return AttributeText(NameAttribute); }
QString TXMLSettingType::Get_Id() const { return AttributeText(IdAttribute); }
QString TXMLSettingType::Get_Options() const { return AttributeText(OptionsAttribute); }
QString TXMLSettingType::Get_Type() const { return AttributeText(TypeAttribute); }
QString TXMLSettingType::Get_Value() const { return AttributeText(ValueAttribute); }
bool TXMLSettingType::HasMin() const { return HasAttribute(MinAttribute); }
bool TXMLSettingType::HasMax() const { return HasAttribute(MaxAttribute); }
double TXMLSettingType::Get_Min() const { return attributeDouble(MinAttribute); }
double TXMLSettingType::Get_Max() const { return attributeDouble(MaxAttribute); }

void TXMLSettingType::Set_Name(const QString& Value) { SetAttributeText(NameAttribute, Value); }
void TXMLSettingType::Set_Id(const QString& Value) { SetAttributeText(IdAttribute, Value); }
void TXMLSettingType::Set_Options(const QString& Value) { SetAttributeText(OptionsAttribute, Value); }
void TXMLSettingType::Set_Type(const QString& Value) { SetAttributeText(TypeAttribute, Value); }
void TXMLSettingType::Set_Value(const QString& Value) { SetAttributeText(ValueAttribute, Value); }
// Seventeen significant digits bring any finite double back unchanged when it is read again. The
// price is a longer text: 0.1 is written as 0.10000000000000001, while 10 stays "10".
void TXMLSettingType::Set_Min(double Value) { SetAttributeText(MinAttribute, QString::number(Value, 'g', 17)); }
void TXMLSettingType::Set_Max(double Value) { SetAttributeText(MaxAttribute, QString::number(Value, 'g', 17)); }

// Numbers are written with a point, whatever the user's locale.
double TXMLSettingType::attributeDouble(const QString& Name) const
{
    bool ok = false;
    // The conversion ignores the user's locale as well: "2.5" gives 2.5 everywhere, and "1,5"
    // fails even where a comma is the decimal sign.
    const double value = AttributeText(Name).trimmed().toDouble(&ok);
    // An absent attribute and an unreadable text end in the same error, so a limit never silently
    // becomes 0. The message names the setting by its id, the key of the stored value, not by its
    // caption.
    if (!ok || !HasAttribute(Name))
        throw std::invalid_argument(QStringLiteral("Attribute \"%1\" of setting \"%2\" is not a number: \"%3\".")
                                        .arg(Name, Get_Id(), AttributeText(Name))
                                        .toStdString());
    return value;
}
