/*
 * Decides which fields an extension's settings apply to, and converts setting values between the
 * model, the grids and text. FieldConditionAccepts and PickerAccepts filter fields, one by the
 * description's condition and one by the extension's type. ConvertSettingText parses text, while
 * SettingToFieldValue and FieldToSettingValue turn colours into QColor and back and pass other
 * values through.
 */
#include "generation/ExtensionSettingValues.h"

#include "generation/ColorText.h"
#include "model/KWDField.h"

#include <QColor>

#include <exception>

int TableTypeCode(const QString& ObjectKind)
{
    static const QStringList Kinds{QStringLiteral("TABLE"), QStringLiteral("VIEW"), QStringLiteral("CUSTOMVIEW"),
                                   QStringLiteral("REPORT")};
    // The list position plus one is the code, so "view" at index 1 gives 2; the order of Kinds
    // must match the cases of TableTypeText.
    const int index = Kinds.indexOf(ObjectKind.toUpper());
    if (index >= 0)
        return index + 1;
    return ObjectKind.compare(QLatin1String("LINKTABLE"), Qt::CaseInsensitive) == 0 ? 6 : 0;
}

QString TableTypeText(int Code)
{
    switch (Code) {
    case 1: return QStringLiteral("Tables");
    case 2: return QStringLiteral("Views");
    case 3: return QStringLiteral("Custom Views");
    case 4: return QStringLiteral("Reports");
    case 6: return QStringLiteral("Linked Tables");
    default: return QStringLiteral("(All)");
    }
}

bool FieldConditionAccepts(const QString& Cond, const _KWDFieldPtr& Field)
{
    const QStringList parts = Cond.split(QLatin1Char('/'));
    if (parts.size() < 4 || parts.at(0).compare(QLatin1String("field"), Qt::CaseInsensitive) != 0
        || parts.at(2).compare(QLatin1String("EQ"), Qt::CaseInsensitive) != 0)
        return true;
    // Joining the rest restores slashes in the value: "field/Caption/EQ/a/b" splits into five
    // parts and expects "a/b".
    const QString expected = parts.mid(3).join(QLatin1Char('/'));
    try {
        return Field->GetPropertyValue(parts.at(1)).toString().compare(expected, Qt::CaseInsensitive) == 0;
    } catch (const std::exception&) {
        return false;   // a property the model does not know never equals anything
    }
}

namespace {

bool EditsAsText(const _KWDFieldPtr& Field)
{
    const QString tag = Field->Get_FieldEditTag();
    return (tag == QLatin1String("TEXT") || tag == QLatin1String("HIDDEN")) && Field->Get_PopupCalendar();
}

bool IsDateFormat(int Index)
{
    // Indexes 3 and 4 are left out because PickerAccepts takes them as time formats; 8 and
    // anything above 17 count as no date format either.
    return (Index >= 0 && Index <= 2) || (Index >= 5 && Index <= 7) || (Index >= 9 && Index <= 17);
}

} // namespace

bool PickerAccepts(const QString& ExtensionType, const _KWDFieldPtr& Field)
{
    if (ExtensionType.compare(QLatin1String("Time Picker"), Qt::CaseInsensitive) == 0)
        return EditsAsText(Field)
               && (Field->Get_Validate() == QLatin1String("TIME") || Field->Get_DTFormat() == 3
                   || Field->Get_DTFormat() == 4);
    if (ExtensionType.compare(QLatin1String("Date/Time Picker"), Qt::CaseInsensitive) == 0)
        return EditsAsText(Field) && (Field->Get_Validate() == QLatin1String("DATE") || IsDateFormat(Field->Get_DTFormat()));
    return true;
}

QVariant SettingToFieldValue(const QVariant& Stored, TExtSettingKind Kind)
{
    if (!Stored.isValid() || Stored.isNull() || Stored.toString().isEmpty())
        return QVariant();
    if (Kind == TExtSettingKind::Color) {
        QColor color;
        if (TryHtmlToColor(Stored.toString(), color))
            return color;
    }
    // A colour text that does not parse is handed on unchanged, so the caller's conversion can
    // still refuse it.
    return Stored;
}

QVariant FieldToSettingValue(const QVariant& Value, TExtSettingKind Kind)
{
    if (!Value.isValid() || Value.isNull())
        return QVariant();
    if (Kind == TExtSettingKind::Color && Value.typeId() == QMetaType::QColor)
        return ColorToHtml(Value.value<QColor>());
    return Value;
}

bool ConvertSettingText(const QString& Text, TExtSettingKind Kind, QVariant& Value)
{
    if (Text.isEmpty()) {
        Value = QVariant();
        return true;
    }
    bool ok = true;
    switch (Kind) {
    case TExtSettingKind::Boolean: {
        const QString text = Text.trimmed().toLower();
        ok = text == QLatin1String("true") || text == QLatin1String("false") || text == QLatin1String("1")
             || text == QLatin1String("0") || text == QLatin1String("-1");
        // Value is written even when the text is refused: "yes" gives false here with ok false, so
        // Value means something only when the method returns true.
        Value = text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("-1");
        break;
    }
    case TExtSettingKind::Integer:
        Value = Text.trimmed().toInt(&ok);
        break;
    case TExtSettingKind::Number:
        Value = Text.trimmed().toDouble(&ok);
        break;
    case TExtSettingKind::Color: {
        QColor color;
        ok = TryHtmlToColor(Text.trimmed(), color);
        Value = color;
        break;
    }
    // Text, font and field settings keep their surrounding spaces, unlike the trimmed kinds above.
    default:
        Value = Text;
    }
    return ok;
}
