/*
 * Keeps the project's language settings in step with the XML files in the language folder.
 * GetLanguageFiles scans the folder anew on each call and marks the names the project has
 * selected; the Languages dialog and the default-language box are both filled from its list. The
 * scan can itself change the project, when the folder holds a single file. The box is refilled
 * with its signals blocked, so cbDefLangChange is called directly where the project has to follow
 * what the box shows.
 */
#include "objects/Languages.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWDProject.h"
#include "objects/frmSetting.h"
#include "platform/CommaText.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/VerticalGrid.h"
#include "workspace/FeatureCommand.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/lang/XMLQvlanguageType.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>

namespace {

bool ContainsIgnoringCase(const QStringList& Names, const QString& Name)
{
    return std::any_of(Names.cbegin(), Names.cend(),
                       [&](const QString& n) { return n.compare(Name, Qt::CaseInsensitive) == 0; });
}

// The "*.xml" names of the folder (any case), sorted without regard to case;
// of names that differ only in case the first stays and the others go to Twins.
QStringList LanguageFileNames(const QString& Folder, QStringList& Twins)
{
    QStringList names = QDir(Folder).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable);
    // Names equal but for case are ordered by their exact text, so they stand side by side in a
    // fixed order, which the loop below needs: b.xml, a.xml and B.xml become a.xml, B.xml, b.xml,
    // and b.xml goes to Twins.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    QStringList kept;
    for (const QString& name : std::as_const(names)) {
        if (!kept.isEmpty() && kept.last().compare(name, Qt::CaseInsensitive) == 0)
            Twins << name;
        else
            kept << name;
    }
    return kept;
}

// Warns once a run about each set of names that differ only in case.
void WarnAboutTwins(const QStringList& Kept, const QStringList& Twins)
{
    // Holds lower-cased names for the whole run, so three spellings of one name still give a
    // single message.
    static QSet<QString> warned;
    for (const QString& twin : Twins) {
        if (warned.contains(twin.toLower()))
            continue;
        warned.insert(twin.toLower());
        // A twin arises only next to a kept name, so the search finds one and its result can be
        // dereferenced.
        const auto kept = std::find_if(Kept.cbegin(), Kept.cend(), [&](const QString& n) {
            return n.compare(twin, Qt::CaseInsensitive) == 0;
        });
        Dialogs::MessageDlg(QStringLiteral("The language files \"%1\" and \"%2\" differ only in letter case. "
                                           "Only \"%1\" is used.")
                                .arg(*kept, twin),
                            mtWarning, TMsgDlgButtons(mbOK));
    }
}

} // namespace

QString Languages::LanguageFolder()
{
    return AppFolder + QStringLiteral("languages/");
}

void Languages::setupLanguages()
{
    TMainForm* window = form();
    QAction* command = FindOrMakeFeatureCommand(window, window->ToolsMenu, QStringLiteral("dxBarBtnLang"),
                                                QStringLiteral("&Languages"), false);
    QObject::connect(command, &QAction::triggered, window, [this] { dxBarBtnLangClick(); });
    // These functions capture this object, so it has to live as long as the window can call them.
    TSiteOptionsSeams& seams = window->SiteOptionsSeams;
    seams.MultiLanguageChange = [this] { chkMultiLangChange(); };
    seams.RefreshDefaultLanguage = [this] { RefreshDefaultLanguage(); };
    seams.DefaultLanguageDropDown = [this] { cbDefLangDropDown(); };
    seams.DefaultLanguageChange = [this] { cbDefLangChange(); };
    seams.DefaultLanguageButtonClick = [this] { cbDefLangButtonClick(); };
}

void Languages::GetLanguageFiles(QList<TLangProp>& SL)
{
    SL.clear();
    const QString folder = LanguageFolder();
    QStringList twins;
    const QStringList names = LanguageFileNames(folder, twins);
    if (names.isEmpty()) {
        Dialogs::MessageDlg(QStringLiteral("Language files not found in %1.").arg(folder), mtError,
                            TMsgDlgButtons(mbOK));
        return;
    }
    WarnAboutTwins(names, twins);
    // Without a project there is no selection to compare with, and the list stays empty although
    // files were found.
    if (!ModelProject)
        return;
    // The lone file is stored before the selection is read back below, so it comes out as
    // selected. A default that differs from it only in case is left alone.
    if (names.size() == 1) {
        ModelProject->Set_LanguageFiles(ListToCommaText(names));
        if (ModelProject->Get_DefaultLanguageFile().compare(names.first(), Qt::CaseInsensitive) != 0)
            ModelProject->Set_DefaultLanguageFile(names.first());
    }
    const QStringList selected = CommaTextToList(ModelProject->Get_LanguageFiles());
    for (const QString& name : names) {
        TLangProp file;
        file.XmlFile = name;
        file.Selected = ContainsIgnoringCase(selected, name);
        SL << file;
    }
}

void Languages::dxBarBtnLangClick()
{
    if (!ModelProject)
        return;
    QList<TLangProp> files;
    GetLanguageFiles(files);
    SettingDialogScope dialog;
    dialog->setWindowTitle(QStringLiteral("Languages"));
    dialog->LoadFromFiles(files);
    if (!dialog->Execute())
        return;
    QStringList selection;
    for (VerticalGridRow* row : dialog->vgSetting->editorRows()) {
        bool ok = false;
        // The number behind the first character of a row's name is the index into files, so a name
        // ending in 2 after that character means files.at(2). Rows without such a number are
        // skipped.
        const int index = row->name().mid(1).toInt(&ok);
        if (ok && index >= 0 && index < files.size() && TrueFalseToBool(row->valueText()))
            selection << files.at(index).XmlFile;
    }
    ModelProject->Set_LanguageFiles(ListToCommaText(selection));
    // A multi-language project needs a default among its selected files: with a.xml and b.xml
    // ticked and c.xml as the default, a.xml takes over. An empty selection leaves the default as
    // it is.
    if (ModelProject->Get_MultiLanguage() && !selection.isEmpty()
        && !ContainsIgnoringCase(selection, ModelProject->Get_DefaultLanguageFile())) {
        ModelProject->Set_DefaultLanguageFile(selection.first());
        if (form()->TabASPGeneralOptions->isVisible())
            RefreshDefaultLanguage();
    }
}

// ---------------------------------------------------------------- default language

void Languages::fillDefaultLanguages()
{
    DropDownComboBox* box = form()->cbDefLang;
    // Clearing and adding items can move the current index, and with signals on a passing entry
    // could be stored as the project's default.
    const QSignalBlocker quiet(box);
    box->clear();
    if (!ModelProject)
        return;
    QList<TLangProp> files;
    GetLanguageFiles(files);
    const bool multiLanguage = ModelProject->Get_MultiLanguage();
    for (const TLangProp& file : std::as_const(files)) {
        // A multi-language project offers only its selected files, any other project every file
        // that can be loaded.
        if (multiLanguage && !file.Selected)
            continue;
        try {
            const TXMLQvlanguageType language = LoadQvlanguage(LanguageFolder() + file.XmlFile);
            // The language's own name is shown; the file name travels as item data, which the
            // lookups below search.
            box->addItem(language.Get_Name(), file.XmlFile);
        } catch (const EXMLFileError&) {
            // Not a language file, or unreadable: not offered.
        }
    }
}

QString Languages::shownDefaultLanguageFile() const
{
    const DropDownComboBox* box = form()->cbDefLang;
    return box->currentIndex() >= 0 ? box->currentData().toString() : QString();
}

void Languages::cbDefLangDropDown()
{
    DropDownComboBox* box = form()->cbDefLang;
    // Taken before the refill, which empties the box.
    const QString shown = shownDefaultLanguageFile();
    fillDefaultLanguages();
    const QSignalBlocker quiet(box);
    // findData gives -1 for a file that is gone, which becomes the first item. Signals are
    // blocked, so opening the list does not change the stored default.
    box->setCurrentIndex(std::max(0, box->findData(shown, Qt::UserRole, Qt::MatchFixedString)));
}

void Languages::cbDefLangChange()
{
    const QString file = shownDefaultLanguageFile();
    // A box without a current item gives an empty name, which must not wipe the stored default.
    if (ModelProject && !file.isEmpty())
        ModelProject->Set_DefaultLanguageFile(file);
}

void Languages::cbDefLangButtonClick()
{
    dxBarBtnLangClick();
}

void Languages::RefreshDefaultLanguage()
{
    fillDefaultLanguages();
    DropDownComboBox* box = form()->cbDefLang;
    if (!ModelProject || box->count() == 0)
        return;
    const QString stored = ModelProject->Get_DefaultLanguageFile();
    // With c.xml stored and only a.xml and b.xml offered, the search gives -1, the index becomes
    // 0, and a.xml is stored further down.
    const int index = std::max(0, box->findData(stored, Qt::UserRole, Qt::MatchFixedString));
    {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
    }
    // What the box shows is what the project stores, also when the stored
    // file is gone and the first item was already shown.
    if (shownDefaultLanguageFile().compare(stored, Qt::CaseInsensitive) != 0)
        cbDefLangChange();
}

void Languages::chkMultiLangChange()
{
    if (!ModelProject)
        return;
    // Unticking clears the flag alone; code page, charset and the selected files stay as they are.
    if (!form()->chkMultiLang->isChecked()) {
        ModelProject->Set_MultiLanguage(false);
        return;
    }
    // Set before RefreshDefaultLanguage runs, which reads the flag to leave out unselected files.
    // Code page and charset are changed together because both have to name UTF-8.
    ModelProject->Set_MultiLanguage(true);
    ModelProject->Set_CodePage(65001);
    ModelProject->Set_Charset(QStringLiteral("utf-8"));
    form()->ShowNumberedMessage(33);
    RefreshDefaultLanguage();
}
