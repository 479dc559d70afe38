#include "generation/ThemePage.h"

#include "app/Globals.h"
#include "app/MainTypes.h"
#include "platform/CommaText.h"
#include "platform/VerticalGrid.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/qvtheme/XMLQvthemeType.h"
#include "xmlbinding/theme/XMLThemeType.h"
#include "model/KWD.h"

#include <QComboBox>
#include <QDir>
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
    explicit GridUpdateBracket(VerticalGrid* Grid)
        : FGrid(Grid)
    {
        FGrid->beginUpdate();
    }
    ~GridUpdateBracket() { FGrid->endUpdate(); }
    GridUpdateBracket(const GridUpdateBracket&) = delete;
    GridUpdateBracket& operator=(const GridUpdateBracket&) = delete;

private:
    VerticalGrid* FGrid;
};

struct ThemeListEntry
{
    QString Name;
    QString XmlFile;
};

bool IsBaseValueSet(const QString& Name)
{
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
            const QString name = LoadTheme(file.absoluteFilePath()).Get_Name();
            if (!IsBaseValueSet(name))
                themes.push_back({name, file.absoluteFilePath()});
        } catch (const EXMLFileError&) {
            // Not a theme values file, or not readable: not offered.
        }
    }
    std::stable_sort(themes.begin(), themes.end(), [](const ThemeListEntry& a, const ThemeListEntry& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return themes;
}

VgEditor ThemeRowEditor(const qvtheme::TXMLStyleType& Style)
{
    const QString type = Style.Get_Type().toUpper();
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
    if (Style.HasMin())
        Row->setMinimum(Style.Get_Min());
    if (Style.HasMax())
        Row->setMaximum(Style.Get_Max());
}

// Category rows have no name of their own in the definition; the grid needs
// one, so they get one that no variable identifier can take (it has a blank).
QString CategoryRowName(int Index)
{
    return QStringLiteral("category %1").arg(Index);
}

QVBoxLayout* PageLayout(QWidget* Page)
{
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
    pickerRow->addWidget(label);
    pickerRow->addWidget(cbTheme, 1);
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
}

void ThemePage::LoadThemeSettings()
{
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
        row->setNullText(QStringLiteral("inherit"));
        row->setClearsOnDelete(true);
        break;
    case VgEditor::Font:
        row->setClearsOnDelete(true);
        break;
    case VgEditor::Text:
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
    cbTheme->clear();
    FThemes.clear();
    for (const ThemeListEntry& entry : SelectableThemes(AppFolder + QStringLiteral("themes"))) {
        auto theme = std::make_unique<TTheme>();
        theme->XmlFile = entry.XmlFile;
        cbTheme->addItem(entry.Name, QVariant::fromValue(reinterpret_cast<quintptr>(theme.get())));
        FThemes.push_back(std::move(theme));
    }
    cbTheme->setCurrentIndex(-1);
}

TTheme* ThemePage::ThemeOfItem(int Index) const
{
    if (!cbTheme || Index < 0 || Index >= cbTheme->count())
        return nullptr;
    return reinterpret_cast<TTheme*>(cbTheme->itemData(Index).value<quintptr>());
}

namespace {

const char* const BootstrapColours[] = {"ThemeBrandPrimary", "ThemeBrandSuccess", "ThemeBrandInfo", "ThemeBrandWarning",
                                        "ThemeBrandDanger"};
const char* const AdminLteColours[] = {"ThemeLightBlue", "ThemeRed", "ThemeGreen", "ThemeAqua", "ThemeYellow"};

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
    if (!QFileInfo(FileName).isFile())
        return;
    const TXMLThemeType base = LoadTheme(FileName);
    for (int i = 0; i < base.Count(); ++i) {
        const theme::TXMLStyleType style = base.Get_Style(i);
        ModelRoot->SetSetting(style.Get_Id(), style.Get_Value());
    }
}

} // namespace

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
