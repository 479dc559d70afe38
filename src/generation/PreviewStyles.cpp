/*
 * Turns the theme grid and the project's own styles into one CSS file for the preview, and cuts
 * marked sections out of compiled CSS. BuildPreviewStyles drives the work: it records the grid in
 * the settings first, so the later steps meet the values the grid shows, then joins theme SCSS and
 * user styles into one source for CompileScss. The user part is wrapped in the same markers
 * ExtractUserStyles searches for, so both sides must keep sharing those constants.
 */
#include "generation/PreviewStyles.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "app/MainTypes.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/VerticalGrid.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/theme/XMLThemeType.h"

#include <QComboBox>
#include <optional>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStringList>
#include <QTemporaryDir>

const QString PreviewStyles::BeginSystemStyles = QStringLiteral("/*BEGIN_SYSTEM_STYLES*/");
const QString PreviewStyles::EndSystemStyles = QStringLiteral("/*END_SYSTEM_STYLES*/");
const QString PreviewStyles::BeginUserStyles = QStringLiteral("/*BEGIN_USER_STYLES*/");
const QString PreviewStyles::EndUserStyles = QStringLiteral("/*END_USER_STYLES*/");

namespace {

// After trimming, "true" in any case or a whole number other than 0 counts as true: " TRUE " and
// "2" pass, "0" does not.
bool ProjectSettingIsTrue(const QString& Name)
{
    if (!ModelRoot)
        return false;
    const QString text = ModelRoot->GetSetting(Name).toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    int value = 0;
    return TryParseInteger(text, value) && value != 0;
}

// The value of the first style with exactly this id; false when there is none.
bool FindThemeValue(const TXMLThemeType& Theme, const QString& Id, QString& Value)
{
    for (int i = 0; i < Theme.Count(); ++i) {
        const theme::TXMLStyleType style = Theme.Get_Style(i);
        if (style.Get_Id() == Id) {
            Value = style.Get_Value();
            return true;
        }
    }
    return false;
}

} // namespace

QString ExtractMarkedSection(const QString& Text, const QString& StartMarker, const QString& EndMarker,
                             bool IncludeMarkers)
{
    const qsizetype start = Text.indexOf(StartMarker, 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    // The end marker is sought only behind the start marker, so one standing earlier cannot cut
    // the section short.
    QString section = Text.mid(start + StartMarker.size());
    const qsizetype end = section.indexOf(EndMarker, 0, Qt::CaseInsensitive);
    if (end >= 0)
        section.truncate(end);
    if (section.isEmpty() || !IncludeMarkers)
        return section;
    // The end marker is added even where the text lacked it: "xS1" with markers "S" and "E" gives
    // "S1E".
    return StartMarker + section + EndMarker;
}

// Defined here, where QTemporaryDir is a complete type, as the unique_ptr that deletes it needs.
PreviewStyles::PreviewStyles() = default;
PreviewStyles::~PreviewStyles() = default;

QString PreviewStyles::ExtractSystemStyles(const QString& Css)
{
    return ExtractMarkedSection(Css, BeginSystemStyles, EndSystemStyles, true);
}

QString PreviewStyles::ExtractUserStyles(const QString& Css)
{
    return ExtractMarkedSection(Css, BeginUserStyles, EndUserStyles, true);
}

// Uses ModelRoot and ModelProject unchecked, so the caller tests them first. A row whose id the
// theme file lacks does not count as a difference.
void PreviewStyles::RecordThemeGrid()
{
    TMainForm* mainForm = form();
    QComboBox* picker = mainForm->cbTheme;
    std::optional<TXMLThemeType> chosen;
    if (const TTheme* theme = mainForm->ThemeOfItem(picker->currentIndex())) {
        try {
            if (QFileInfo(theme->XmlFile).isFile())
                chosen = LoadTheme(theme->XmlFile);
        } catch (const EXMLFileError&) {
            // A theme file that cannot be read any more is compared with nothing.
        }
    }
    for (const VerticalGridRow* row : mainForm->vgTheme->editorRows()) {
        const QString text = mainForm->GetThemeRowText(row);
        ModelRoot->SetSetting(row->name(), text);
        QString themeValue;
        if (chosen && FindThemeValue(*chosen, row->name(), themeValue)
            && themeValue.compare(text, Qt::CaseInsensitive) != 0) {
            // The values are the project's own from here on.
            const QSignalBlocker blocker(picker);
            // The blocker keeps this change from the picker's signal handlers. Resetting chosen
            // below ends the comparison, but the remaining rows are still recorded.
            picker->setCurrentIndex(-1);
            ModelProject->Set_Theme(QString());
            chosen.reset();
        }
    }
}

QString PreviewStyles::BuildPreviewStyles()
{
    TMainForm* mainForm = form();
    if (!mainForm || !ModelRoot || !ModelProject)
        return QString();
    RecordThemeGrid();
    if (ProjectSettingIsTrue(QStringLiteral("DisableProjectStyles")) || !mainForm->EnsureThemeSettings() || !ThemeScss)
        return QString();

    // Split only after resolving, so a value with line breaks becomes several source lines.
    QStringList source = mainForm->ResolvePlaceholders(ThemeScss->join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
    const QString userStyles = ModelProject->Get_UserStyles();
    if (!userStyles.trimmed().isEmpty()) {
        // Each marker is tested on its own, so styles that bring just one of them get the other
        // added.
        if (!userStyles.contains(BeginUserStyles, Qt::CaseInsensitive))
            source << BeginUserStyles;
        source << userStyles;
        if (!userStyles.contains(EndUserStyles, Qt::CaseInsensitive))
            source << EndUserStyles;
    }
    // Uncompressed: the compressed style drops the comments that mark the sections.
    const QString output = PreviewStylesFile();
    if (output.isEmpty())
        return QString();
    return mainForm->CompileScss(source, false, output, AppFolder + QStringLiteral("themes")) ? output : QString();
}

// The folder is made on first use and kept, so rebuilds get the same path, and is removed with
// this object. An invalid one is dropped so that the next call tries again.
QString PreviewStyles::PreviewStylesFile()
{
    if (!FPreviewFolder) {
        FPreviewFolder = std::make_unique<QTemporaryDir>();
        if (!FPreviewFolder->isValid()) {
            FPreviewFolder.reset();
            return QString();
        }
    }
    return FPreviewFolder->filePath(QStringLiteral("preview.css"));
}
