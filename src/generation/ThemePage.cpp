/*
 * Shows a project's theme variables in a grid and moves their values between theme files, the grid
 * and the project. The rows come from a definition file and the picker's entries from the themes
 * folder; both have to be loaded before ShowProjectTheme can fill the page. Values from files pass
 * through ApplyThemeValues, which tests them against their rows, while project values go straight
 * to SetThemeRowText. FThemeEdited and FShownThemeIndex record whether the user changed values and
 * which theme they came from, so that cbThemeChosen can ask before they are replaced.
 */
#include "generation/ThemePage.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainTypes.h"
#include "generation/ColorText.h"
#include "generation/ThemeValueCheck.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "settings/WebColordlg.h"
#include "platform/CommaText.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/HourglassCursor.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/qvtheme/XMLQvthemeType.h"
#include "xmlbinding/theme/XMLThemeType.h"
#include "model/KWD.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Grid painting suspended for the lifetime of the bracket.
class GridUpdateBracket
{
public:
    // The grid is not owned and must outlive the bracket. The destructor ends the update on an
    // early return or an exception too.
    explicit GridUpdateBracket(VerticalGrid* Grid)
        : FGrid(Grid)
    {
        FGrid->beginUpdate();
    }
    ~GridUpdateBracket() { FGrid->endUpdate(); }
    // A copy would end the same update a second time.
    GridUpdateBracket(const GridUpdateBracket&) = delete;
    GridUpdateBracket& operator=(const GridUpdateBracket&) = delete;

private:
    VerticalGrid* FGrid;
};

struct ThemeListEntry
{
    // The title stored inside the file, not the name of the file.
    QString Name;
    QString XmlFile;
};

bool IsBaseValueSet(const QString& Name)
{
    // These two are the base colour sets, which cbThemeChange applies after a theme, so the picker
    // does not offer them as themes. Case and surrounding blanks do not matter.
    const QString name = Name.trimmed();
    return name.compare(QLatin1String("Bootstrap"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("AdminLTE"), Qt::CaseInsensitive) == 0;
}

std::vector<ThemeListEntry> SelectableThemes(const QString& Folder)
{
    std::vector<ThemeListEntry> themes;
    const QFileInfoList files = QDir(Folder).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        try {
            // The title stands inside the file, so each file has to be loaded just to list it.
            const QString name = LoadTheme(file.absoluteFilePath()).Get_Name();
            if (!IsBaseValueSet(name))
                themes.push_back({name, file.absoluteFilePath()});
        } catch (const EXMLFileError&) {
            // Not a theme values file, or not readable: not offered.
        }
    }
    // The files arrive in file name order and the sort is stable, so themes with equal titles keep
    // that order.
    std::stable_sort(themes.begin(), themes.end(), [](const ThemeListEntry& a, const ThemeListEntry& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return themes;
}

VgEditor ThemeRowEditor(const qvtheme::TXMLStyleType& Style)
{
    const QString type = Style.Get_Type().toUpper();
    // Options win over the type: a COLOR variable with options gets a pick list and not the colour
    // editor. A type that matches none of the names below is edited as plain text.
    if (!Style.Get_Options().isEmpty())
        return VgEditor::PickList;
    if (type == QLatin1String("BOOLEAN"))
        return VgEditor::Check;
    if (type == QLatin1String("INTEGER"))
        return VgEditor::Spin;
    if (type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT"))
        return VgEditor::Float;
    if (type == QLatin1String("COLOR"))
        return VgEditor::Color;
    if (type == QLatin1String("FONT"))
        return VgEditor::Font;
    return VgEditor::Text;
}

void SetRowBounds(VerticalGridRow* Row, const qvtheme::TXMLStyleType& Style)
{
    // A bound missing from the definition stays unset; taking 0 for it could shut out valid
    // values.
    if (Style.HasMin())
        Row->setMinimum(Style.Get_Min());
    if (Style.HasMax())
        Row->setMaximum(Style.Get_Max());
}

void SetColorEditorSettings(VerticalGridRow* Row)
{
    // An empty colour is a meaningful value, shown as "inherit", and deleting brings a row back to
    // it. SetColorRowValue repeats these settings when a row returns to the colour editor.
    Row->setNullText(QStringLiteral("inherit"));
    Row->setClearsOnDelete(true);
}

// Category rows have no name of their own in the definition; the grid needs
// one, so they get one that no variable identifier can take (it has a blank).
QString CategoryRowName(int Index)
{
    return QStringLiteral("category %1").arg(Index);
}

QVBoxLayout* PageLayout(QWidget* Page)
{
    // A widget takes only one layout, so an existing one is reused.
    if (auto* layout = qobject_cast<QVBoxLayout*>(Page->layout()))
        return layout;
    return new QVBoxLayout(Page);
}
}

ThemePage::ThemePage() = default;
ThemePage::~ThemePage() = default;

void ThemePage::setupThemePage(QWidget* tabTheme)
{
    QVBoxLayout* layout = PageLayout(tabTheme);
    auto* pickerRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Theme"), tabTheme);
    cbTheme = new QComboBox(tabTheme);
    cbTheme->setObjectName(QStringLiteral("cbTheme"));
    cbTheme->setEditable(false);
    label->setBuddy(cbTheme);
    btnImportTheme = new QPushButton(QStringLiteral("Import..."), tabTheme);
    btnImportTheme->setObjectName(QStringLiteral("btnImportTheme"));
    btnExportTheme = new QPushButton(QStringLiteral("Export..."), tabTheme);
    btnExportTheme->setObjectName(QStringLiteral("btnExportTheme"));
    btnImportTheme->setToolTip(QStringLiteral("Import theme"));
    btnExportTheme->setToolTip(QStringLiteral("Export theme"));
    pickerRow->addWidget(label);
    pickerRow->addWidget(cbTheme, 1);
    pickerRow->addWidget(btnImportTheme);
    pickerRow->addWidget(btnExportTheme);
    layout->addLayout(pickerRow);

    auto* plTheme = new QWidget(tabTheme);
    plTheme->setObjectName(QStringLiteral("plTheme"));
    auto* panelLayout = new QVBoxLayout(plTheme);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    vgTheme = new VerticalGrid(plTheme);
    vgTheme->setObjectName(QStringLiteral("vgTheme"));
    vgTheme->header()->setMinimumSectionSize(100);
    vgTheme->setColumnWidth(0, 249);
    panelLayout->addWidget(vgTheme);
    layout->addWidget(plTheme, 1);
    WebColordlg1 = std::make_unique<TWebColordlg>(vgTheme);
    // Comes last, since the connections need the picker, the buttons and the grid.
    connectThemeEvents();
}

void ThemePage::connectThemeEvents()
{
    // Only the user's choice applies a theme; code that selects an item
    // applies it itself.
    QObject::connect(cbTheme, &QComboBox::activated, cbTheme, [this] { cbThemeChosen(); });
    QObject::connect(btnImportTheme, &QPushButton::clicked, btnImportTheme, [this] { btnImportThemeClick(); });
    QObject::connect(btnExportTheme, &QPushButton::clicked, btnExportTheme, [this] { btnExportThemeClick(); });
    QObject::connect(vgTheme, &VerticalGrid::valueChanged, vgTheme,
                     [this](VerticalGridRow* row) { vgThemeEditValueChanged(row); });
    QObject::connect(vgTheme, &VerticalGrid::buttonClicked, vgTheme, [this](VerticalGridRow* row, int) {
        // The tag is tested and not the editor, so the button also works while a keyword has given
        // the row a text editor.
        if (row->tag() == ColorRowTag)
            vgThemeEditorRowEditPropertiesSelectCustomColor(vgTheme, row);
    });
    // Through this callback the main form applies the picker's current item. It leads straight to
    // cbThemeChange and so skips the question that cbThemeChosen asks about edited values.
    if (TMainForm* mainForm = form())
        mainForm->LoadChosenTheme = [this] { cbThemeChange(); };
}

void ThemePage::LoadThemeSettings()
{
    // Read before the grid is cleared, so a definition that fails to load with an exception leaves
    // the old rows in place.
    const TXMLQvthemeType definition = LoadQvtheme(AppFolder + QStringLiteral("themes/theme.xml"));
    vgTheme->clearRows();
    GridUpdateBracket bracket(vgTheme);
    for (int c = 0; c < definition.Count(); ++c)
        AddThemeCategory(definition.Get_Category(c), c);
}

void ThemePage::AddThemeCategory(const TXMLCategoryType& Category, int Index)
{
    // A category named like an existing variable is left out with its rows.
    if (HasEditorRow(Category.Get_Name()))
        return;
    // The index makes the row's name unique, even for categories with equal titles; the user sees
    // the title.
    VerticalGridRow* categoryRow = vgTheme->addCategory(CategoryRowName(Index), Category.Get_Name());
    for (int s = 0; s < Category.Count(); ++s) {
        const qvtheme::TXMLStyleType style = Category.Get_Style(s);
        // The first definition of an identifier (in any case) wins; a row
        // without identifier could never be found again, so there is none.
        if (!style.Get_Id().isEmpty() && !vgTheme->row(style.Get_Id()))
            AddThemeRow(categoryRow, style);
    }
}

void ThemePage::AddThemeRow(VerticalGridRow* Category, const qvtheme::TXMLStyleType& Style)
{
    // The editor chosen here also decides which further settings the row needs. A check box needs
    // none and takes the default branch.
    const VgEditor editor = ThemeRowEditor(Style);
    VerticalGridRow* row = vgTheme->addRow(Category, Style.Get_Id(), Style.Get_Name(), editor);
    switch (editor) {
    case VgEditor::PickList:
        row->setItems(CommaTextToList(Style.Get_Options()));
        row->setClearsOnDelete(true);
        break;
    case VgEditor::Spin:
    case VgEditor::Float:
        SetRowBounds(row, Style);
        break;
    case VgEditor::Color:
        // The tag marks the row as a colour row for good, also while a
        // keyword value gives it a text editor.
        row->setTag(ColorRowTag);
        SetColorEditorSettings(row);
        row->addButton({QStringLiteral("..."), QStringLiteral("Custom colour")});
        break;
    case VgEditor::Font:
        row->setClearsOnDelete(true);
        break;
    case VgEditor::Text:
        // An image variable is typed as plain text; the tag is what tells its row from the other
        // text rows.
        if (Style.Get_Type().toUpper() == QLatin1String("IMAGE"))
            row->setTag(ImageRowTag);
        break;
    default:
        break;
    }
}

bool ThemePage::HasEditorRow(const QString& Name) const
{
    const VerticalGridRow* row = vgTheme->row(Name);
    return row && !row->isCategory();
}

void ThemePage::LoadThemeList()
{
    // Filling must not count as the user choosing a theme.
    const QSignalBlocker blocker(cbTheme);
    // The picker is emptied before FThemes, because its items hold raw pointers to the objects
    // FThemes owns.
    cbTheme->clear();
    FThemes.clear();
    for (const ThemeListEntry& entry : SelectableThemes(AppFolder + QStringLiteral("themes"))) {
        auto theme = std::make_unique<TTheme>();
        theme->XmlFile = entry.XmlFile;
        // The pointer stays valid while FThemes grows: the vector moves the unique_ptr, not the
        // theme it points to.
        cbTheme->addItem(entry.Name, QVariant::fromValue(reinterpret_cast<quintptr>(theme.get())));
        FThemes.push_back(std::move(theme));
    }
    // A combo box selects its first item while it is filled. This undoes that, so no theme counts
    // as chosen yet.
    cbTheme->setCurrentIndex(-1);
}

TTheme* ThemePage::ThemeOfItem(int Index) const
{
    // An index of -1, for no selection, and one past the end both give null. A returned theme
    // belongs to FThemes and is valid until LoadThemeList runs again.
    if (!cbTheme || Index < 0 || Index >= cbTheme->count())
        return nullptr;
    return reinterpret_cast<TTheme*>(cbTheme->itemData(Index).value<quintptr>());
}

namespace {

// The settings that must have a text for the set to count as complete; the list below does the
// same for the second set.
const char* const BootstrapColours[] = {"ThemeBrandPrimary", "ThemeBrandSuccess", "ThemeBrandInfo", "ThemeBrandWarning",
                                        "ThemeBrandDanger"};
const char* const AdminLteColours[] = {"ThemeLightBlue", "ThemeRed", "ThemeGreen", "ThemeAqua", "ThemeYellow"};

// One missing or blank colour makes the set incomplete. ModelRoot is used without a test, so the
// caller has to make sure there is one.
template <size_t N>
bool ColourSetComplete(const char* const (&Names)[N])
{
    for (const char* name : Names)
        if (ModelRoot->GetSetting(QLatin1String(name)).toString().trimmed().isEmpty())
            return false;
    return true;
}

// Writes every value of the base file into the project settings.
void ApplyBaseSet(const QString& FileName)
{
    // A missing file is passed over here and shows in the result of EnsureThemeSettings. An
    // EXMLFileError from loading is not caught and reaches the caller.
    if (!QFileInfo(FileName).isFile())
        return;
    const TXMLThemeType base = LoadTheme(FileName);
    for (int i = 0; i < base.Count(); ++i) {
        const theme::TXMLStyleType style = base.Get_Style(i);
        ModelRoot->SetSetting(style.Get_Id(), style.Get_Value());
    }
}

} // namespace

// A set is loaded only when it has a gap, but then as a whole: a blank ThemeRed brings in the
// values of adminlte.xml, also over settings that were filled. Both sets are tested again at the
// end, since a file may be missing or lack a colour. Without a project the result is false.
bool ThemePage::EnsureThemeSettings()
{
    if (!ModelRoot)
        return false;
    if (!ColourSetComplete(BootstrapColours))
        ApplyBaseSet(AppFolder + QStringLiteral("themes/bootstrap.xml"));
    if (!ColourSetComplete(AdminLteColours))
        ApplyBaseSet(AppFolder + QStringLiteral("themes/adminlte.xml"));
    return ColourSetComplete(BootstrapColours) && ColourSetComplete(AdminLteColours);
}

// ---------------------------------------------------------------- theme values

namespace {

const QString ThemeFileFilter = QStringLiteral("XML Files (*.xml *.XML)");

QString ProjectSettingText(const QString& Name)
{
    return ModelRoot ? ModelRoot->GetSetting(Name).toString() : QString();
}

// The login name the exported file names as its author.
QString LoginName()
{
    // The first variable that is set and not blank wins. With none of them the name of the home
    // folder is used.
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QDir::home().dirName();
}

// The editor rows of Grid shown from the top visible one down to the last,
// with collapsed and hidden rows left out.
QList<QTreeWidgetItem*> ShownRowsFromTop(const VerticalGrid* Grid)
{
    QList<QTreeWidgetItem*> rows;
    // itemAt takes viewport coordinates, so 0, 0 is the row at the top edge. itemBelow goes on
    // past the bottom edge to the last row, and an empty grid gives an empty list.
    for (QTreeWidgetItem* item = Grid->itemAt(0, 0); item; item = Grid->itemBelow(item))
        rows << item;
    return rows;
}

} // namespace

// The user's own changes of the shown values would be overwritten by the
// chosen theme: as with an unsaved project, the user decides first (Yes
// exports them to a theme file, No lets them go, Cancel keeps the theme).
void ThemePage::cbThemeChosen()
{
    // The picker has already moved to the new item when this runs. The item to go back to is in
    // FShownThemeIndex.
    const int index = cbTheme->currentIndex();
    if (FThemeEdited && index != FShownThemeIndex) {
        const QString shown = FShownThemeIndex >= 0 ? QStringLiteral("theme \"%1\"").arg(cbTheme->itemText(FShownThemeIndex))
                                                    : QStringLiteral("the theme");
        const int answer = Dialogs::AskYesNoCancel(
            QStringLiteral("You changed values of %1. Theme \"%2\" will replace them.\n\n"
                           "Do you want to export your changes to a theme file first?")
                .arg(shown, cbTheme->itemText(index)));
        // An export that was cancelled or failed counts as Cancel, so the edits stay in the grid
        // and the picker goes back.
        if (answer == mrCancel || (answer == mrYes && !btnExportThemeClick())) {
            const QSignalBlocker blocker(cbTheme);
            cbTheme->setCurrentIndex(FShownThemeIndex);
            return;
        }
    }
    cbThemeChange();
}

void ThemePage::cbThemeChange()
{
    const int index = cbTheme->currentIndex();
    TTheme* theme = ThemeOfItem(index);
    // With no item selected nothing is changed, neither the grid nor the project's theme name.
    if (!theme)
        return;
    // The values about to be applied are the theme's own, so they count as unedited, and this item
    // is the one a later Cancel returns to.
    FThemeEdited = false;
    FShownThemeIndex = index;
    if (ModelProject)
        ModelProject->Set_Theme(cbTheme->itemText(index));
    if (!QFileInfo(theme->XmlFile).isFile()) {
        Dialogs::ShowError(QStringLiteral("File ") + QDir::toNativeSeparators(theme->XmlFile) + QStringLiteral(" not found,"));
        return;
    }
    // Collected over all the files applied here, so that the user gets a single warning at the
    // end.
    QStringList refused;
    try {
        refused = ApplyThemeFile(theme->XmlFile);
        // The base colour sets come last: their values win over the theme's.
        for (const char* base : {"themes/bootstrap.xml", "themes/adminlte.xml"}) {
            const QString file = AppFolder + QLatin1String(base);
            if (QFileInfo(file).isFile())
                refused += ApplyThemeFile(file);
        }
    } catch (const EXMLFileError& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
        return;
    }
    WarnRefusedValues(refused);
    AskPreviewRefresh();
    FocusThemePicker();
}

QStringList ThemePage::ApplyThemeFile(const QString& FileName)
{
    return ApplyThemeValues(LoadTheme(FileName));
}

QStringList ThemePage::ApplyThemeValues(const TXMLThemeType& Theme)
{
    const HourglassCursor hourglass;
    GridUpdateBracket bracket(vgTheme);
    QStringList refused;
    for (int i = 0; i < Theme.Count(); ++i) {
        const theme::TXMLStyleType style = Theme.Get_Style(i);
        VerticalGridRow* row = vgTheme->row(style.Get_Id());
        // A theme may name variables the definition does not have; they are skipped without a
        // warning. Category rows hold no value.
        if (!row || row->isCategory())
            continue;
        // A value that does not fit leaves the row's old value in place. Its variable is listed
        // once, however often the file repeats it.
        if (ThemeValueFits(row, style.Get_Value()))
            SetThemeRowText(row, style.Get_Value());
        else if (!refused.contains(row->name()))
            refused << row->name();
    }
    return refused;
}

void ThemePage::SetThemeRowText(VerticalGridRow* Row, const QString& Text)
{
    if (!Row)
        return;
    // A "#" with exactly three or six word characters goes to the colour editor. "#fff" and
    // "#336699" match, while "#ffff" and "rgba(0,0,0,0.5)" do not and are shown as text.
    static const QRegularExpression colourDigits(QStringLiteral("^#(\\w{3}|\\w{6})$"));
    const QString text = Text.trimmed();
    if (Row->tag() != ColorRowTag)
        Row->setValue(text);
    else if (text.isEmpty())
        SetColorRowValue(Row, true, QVariant());
    else
        SetColorRowValue(Row, colourDigits.match(text).hasMatch(), text);
}

void ThemePage::SetColorRowValue(VerticalGridRow* Row, bool IsColor, const QVariant& Value)
{
    if (IsColor) {
        // The editor is changed only when it differs. A row that comes back from a keyword needs
        // its colour settings again.
        if (Row->editor() != VgEditor::Color) {
            Row->setEditor(VgEditor::Color);
            SetColorEditorSettings(Row);
        }
        // A null value and a text that gives no valid colour both leave the row empty.
        const QColor color = Value.isNull() ? QColor() : HtmlToColor(Value.toString());
        Row->setValue(color.isValid() ? QVariant(color) : QVariant());
    } else {
        // A keyword or a functional colour ("inherit", "rgba(...)"): typed as
        // text; the tag keeps the row a colour row for the next "#" value.
        if (Row->editor() != VgEditor::Text)
            Row->setEditor(VgEditor::Text);
        Row->setValue(Value.toString());
    }
}

QString ThemePage::GetThemeRowText(const VerticalGridRow* Row) const
{
    if (!Row)
        return QString();
    const VerticalGrid* grid = Row->grid();
    // While the row is being edited, the value in the open editor counts, so an export includes
    // what the user has just typed.
    const QVariant value = grid && grid->editingRow() == Row ? grid->editingValue() : Row->value();
    // An empty value gives an empty text, which SetThemeRowText turns back into an empty value for
    // a colour row.
    if (!value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QColor:
        return ColorToHtml(value.value<QColor>());
    // Truth values are written as digits, not as "true" and "false".
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Fifteen digits drop the noise of binary fractions: the sum of 0.1 and 0.2 is written as
    // "0.3".
    case QMetaType::Double:
        // Value texts go into stylesheets: "." whatever the user's locale.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return ThemeValueToText(Row, value);
    }
}

void ThemePage::ShowProjectTheme()
{
    FThemeEdited = false;
    // Once the project holds theme values (it has one for every variable),
    // they are what the page shows: showing never applies a theme over them.
    const bool ownValues = !ProjectSettingText(QStringLiteral("ThemeGridLineWidth")).isEmpty();
    QString name = ModelProject ? ModelProject->Get_Theme() : QString();
    // The default theme from the settings is used only for a project with neither a theme name nor
    // values. A project with values but no name shows no theme in the picker.
    if (name.isEmpty() && !ownValues)
        name = SettingsStore().readString(QStringLiteral("Settings\\Project"), QStringLiteral("ApplicationTheme"),
                                          QStringLiteral("Silver"));
    // A name that is not in the list gives -1, the same as no theme. Upper and lower case have to
    // match.
    const int index = name.isEmpty() ? -1 : cbTheme->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const bool changed = index != cbTheme->currentIndex();
    if (changed) {
        const QSignalBlocker blocker(cbTheme);
        cbTheme->setCurrentIndex(index);
    }
    // Recorded here too, because cbThemeChange does not run for a project with values of its own.
    FShownThemeIndex = index;
    // A project without values of its own takes them from its theme.
    if (!ownValues && changed)
        cbThemeChange();
    // The grid holds the theme's values in this case, and filling it from a project without values
    // would wipe them out.
    if (!ownValues && index >= 0)
        return;
    GridUpdateBracket bracket(vgTheme);
    // Project values are shown as they are stored, without the test that values from a file go
    // through.
    for (VerticalGridRow* row : vgTheme->editorRows())
        SetThemeRowText(row, ProjectSettingText(row->name()));
}

bool ThemePage::ThemeEdited() const
{
    // Set by edits in the grid and by the colour dialog, and cleared when a theme is applied or
    // imported or the project is shown.
    return FThemeEdited;
}

void ThemePage::btnImportThemeClick()
{
    const QString file = FileDialogs::OpenFile(vgTheme->window(), QStringLiteral("Import Theme"), QString(), ThemeFileFilter);
    if (file.isEmpty())
        return;
    if (!QFileInfo(file).isFile()) {
        Dialogs::ShowError(QStringLiteral("File ") + QDir::toNativeSeparators(file) + QStringLiteral(" does not exist."));
        return;
    }
    QStringList refused;
    try {
        // The file is applied alone, without the base colour sets that follow a theme from the
        // picker. If it cannot be read, the method returns with the picker, the edited mark and
        // the project's theme name as they were.
        refused = ApplyThemeFile(file);
    } catch (const EXMLFileError& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
        return;
    }
    {
        const QSignalBlocker blocker(cbTheme);
        // The imported values belong to no listed theme, so the picker shows none. The project's
        // theme name is emptied below for the same reason.
        cbTheme->setCurrentIndex(-1);
    }
    FThemeEdited = false;
    FShownThemeIndex = -1;
    if (ModelProject)
        ModelProject->Set_Theme(QString());
    WarnRefusedValues(refused);
    AskPreviewRefresh();
    FocusThemePicker();
}

// True only when the file was written. cbThemeChosen relies on this: after a false result it does
// not replace the values.
bool ThemePage::btnExportThemeClick()
{
    TXMLThemeType theme = NewTheme();
    for (const VerticalGridRow* row : vgTheme->editorRows()) {
        // Each editor row is written, also one with an empty value. The theme is filled before the
        // file dialog opens.
        theme::TXMLStyleType style = theme.Add();
        style.Set_Id(row->name());
        style.Set_Value(GetThemeRowText(row));
    }
    QString file = FileDialogs::SaveFile(vgTheme->window(), QStringLiteral("Export Theme"), QString(), QString(),
                                         ThemeFileFilter);
    if (file.isEmpty())
        return false;
    const QFileInfo chosen(file);
    // The last extension is replaced by ".xml", whatever the user typed: "ocean" gives "ocean.xml"
    // and "ocean.blue.txt" gives "ocean.blue.xml". The theme's title is the same name without it.
    file = chosen.dir().filePath(chosen.completeBaseName() + QStringLiteral(".xml"));
    theme.Set_Name(chosen.completeBaseName());
    theme.Set_Version(TemplateVersion);
    theme.Set_Author(LoginName());
    try {
        SaveTheme(theme, file);
    } catch (const EXMLFileError& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void ThemePage::vgThemeEditValueChanged(VerticalGridRow*)
{
    // Marked before the refresh is asked for, so an exception from the refresh cannot lose the
    // mark.
    FThemeEdited = true;
    // The grid writes every edit through already; the preview follows.
    try {
        // An exception is dropped here, because it must not run on through the grid's signal; the
        // edit itself stands.
        AskPreviewRefresh();
    } catch (const std::exception&) {
    }
}

void ThemePage::vgThemeEditorRowEditPropertiesSelectCustomColor(VerticalGrid* Grid, VerticalGridRow* Row)
{
    if (!Grid || !Row || !WebColordlg1)
        return;
    ColorPicker& picker = *WebColordlg1;
    const auto height = [Grid](QTreeWidgetItem* item) { return Grid->visualItemRect(item).height(); };
    const QList<QTreeWidgetItem*> shown = ShownRowsFromTop(Grid);
    int shownHeight = 0;
    // Each row counts with one extra pixel, for the line between rows.
    for (QTreeWidgetItem* item : shown)
        shownHeight += height(item) + 1;
    // Puts the dialog's right edge 2 pixels inside the grid's. A grid 400 wide and a dialog 180
    // wide give 218, or 199 when the scroll bar takes its 19.
    int left = Grid->width() - picker.Width() - 2;
    if (shownHeight > Grid->viewport()->height())
        left -= 19;   // the vertical scroll bar
    // Adds up the rows through the clicked one, so the dialog opens just below it. With rows 20
    // high, the third row from the top gives 1 + 3 * 21 = 64.
    int top = 1;
    for (QTreeWidgetItem* item : shown) {
        top += height(item) + 1;
        if (item == Row)
            break;
    }
    picker.ScreenLeft = Grid->mapToGlobal(QPoint(left, 0)).x();
    // The rows are measured from the top of the viewport, below the header, so this point is
    // mapped from the viewport and not from the grid.
    picker.ScreenTop = Grid->viewport()->mapToGlobal(QPoint(0, top)).y();
    picker.OffsetY = height(Row);

    const QString result = picker.Execute(QString());
    QColor color;
    // An empty result or a text that is no colour leaves the row as it was.
    if (result.isEmpty() || !TryHtmlToColor(result, color))
        return;
    // Closed before the new colour is set, since an open editor still holds the old value.
    Grid->closeOpenEditor();
    SetColorRowValue(Row, true, ColorToHtml(color));
    if (Grid == vgTheme) {
        // A colour from the dialog counts as the user's edit, like one typed into the grid, and so
        // leads to the question in cbThemeChosen.
        FThemeEdited = true;
        AskPreviewRefresh();
    }
}

void ThemePage::WarnRefusedValues(const QStringList& Ids)
{
    // An empty list shows nothing, so callers pass their result on without testing it.
    if (Ids.isEmpty())
        return;
    Dialogs::ShowWarning(QStringLiteral("These values do not fit their variables and were not applied: ")
                         + Ids.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

void ThemePage::FocusThemePicker()
{
    // cbThemeChange can also run while the page is hidden or the picker is disabled; then the
    // focus stays where it is.
    if (cbTheme->isVisible() && cbTheme->isEnabled())
        cbTheme->setFocus();
}

void ThemePage::AskPreviewRefresh()
{
    // Without a main form there is no preview to refresh, and the request is dropped.
    if (TMainForm* mainForm = form())
        mainForm->RefreshPreviewLater();
}
