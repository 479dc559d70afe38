/*
 * Finds the value a settings row shows. SettingValueOf turns the row's type text into a kind and
 * picks the source by section: the user's settings store, or the given project with the row's own
 * default behind it. The kind steers number parsing for the store, but for the project only the
 * wording of a Boolean default. Nothing is cached, so a call reads its source afresh.
 */
#include "objects/SettingValues.h"

#include "model/KWD.h"
#include "platform/SettingsStore.h"
#include "xmlbinding/qvsetting/XMLSettingType.h"

namespace {

const QString GeneralSection = QStringLiteral("Settings\\General");

std::optional<QVariant> storedValue(TSettingKind kind, const QString& id)
{
    const SettingsStore store;
    if (!store.valueNames(GeneralSection).contains(id))
        return std::nullopt;
    const QString value = store.readString(GeneralSection, id);
    // Only the number kinds use the trimmed text: " 12 " gives 12, while a text value keeps its
    // spaces. "12px" fails to parse and counts as no value rather than 0.
    const QString text = value.trimmed();
    bool ok = false;
    switch (kind) {
    case TSettingKind::Integer: {
        const int value = text.toInt(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case TSettingKind::Double: {
        const double value = text.toDouble(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    default:
        break;
    }
    return value.isEmpty() ? std::nullopt : std::optional<QVariant>(value);
}

std::optional<QVariant> projectValue(TSettingKind kind, const TXMLSettingType& setting, const _KWDPtr& root)
{
    // A stored value comes back as text for every kind, numbers included, and wins over the
    // default; a null root counts as nothing stored.
    const QString stored = root ? root->GetSetting(setting.Get_Id()).toString() : QString();
    if (!stored.isEmpty())
        return QVariant(stored);
    const QString fallback = setting.Get_Value();
    if (fallback.isEmpty())
        return std::nullopt;
    if (kind == TSettingKind::Boolean)
        return QVariant(fallback == QLatin1String("0") ? QStringLiteral("False") : QStringLiteral("True"));
    return QVariant(fallback);
}

} // namespace

TSettingKind SettingKindOf(const QString& Type)
{
    const QString type = Type.toUpper();
    if (type == QLatin1String("BOOLEAN"))
        return TSettingKind::Boolean;
    if (type == QLatin1String("INTEGER"))
        return TSettingKind::Integer;
    if (type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT"))
        return TSettingKind::Double;
    if (type == QLatin1String("FONT"))
        return TSettingKind::Font;
    if (type == QLatin1String("IMAGE"))
        return TSettingKind::Image;
    return TSettingKind::Text;
}

std::optional<QVariant> SettingValueOf(const QString& Section, const TXMLSettingType& Setting, const _KWDPtr& Root)
{
    const TSettingKind kind = SettingKindOf(Setting.Get_Type());
    if (Section == QLatin1String("General"))
        return storedValue(kind, Setting.Get_Id());
    if (Section == QLatin1String("Locale") || Section == QLatin1String("Project"))
        return projectValue(kind, Setting, Root);
    return std::nullopt;
}
