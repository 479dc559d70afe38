#pragma once

#include "app/MainFormFeature.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class ColorPicker;
class QComboBox;
class QPushButton;
class QWidget;
class TTheme;
class TXMLThemeType;
class VerticalGrid;
class VerticalGridRow;
class TXMLCategoryType;
namespace qvtheme {
class TXMLStyleType;
}

// The Theme tab of the HTML page: the theme picker cbTheme and the grid of
// theme variables vgTheme, both built from the install folder's theme files.
//
// Values travel as text between grid, theme files and project (value texts
// of the theme files: colours "#RRGGBB", numbers with ".", switches 1 and 0).
// The grid's values reach the project at the preview rebuilds; choosing a
// theme stores its name, importing stores an empty one.
class ThemePage : public virtual MainFormFeature
{
public:
    static constexpr int ColorRowTag = 1;
    static constexpr int ImageRowTag = 2;

    ThemePage();
    ~ThemePage() override;
    ThemePage(const ThemePage&) = delete;
    ThemePage& operator=(const ThemePage&) = delete;

    // Builds the picker and the grid inside the page TabTheme.
    void setupThemePage(QWidget* tabTheme);

    // Builds the grid rows from AppFolder + "themes/theme.xml": a category row
    // per category, an editor row per variable named by its identifier.
    // Throws EXMLFileError naming the file when it is missing or unreadable;
    // the grid then keeps its rows.
    void LoadThemeSettings();

    // Fills cbTheme, sorted by name and with nothing selected, with the themes
    // of AppFolder + "themes/*.xml" whose root element is exactly "theme",
    // except the two base value sets. Unreadable files are skipped.
    void LoadThemeList();

    // Completes the project's two base colour sets (the five Bootstrap brand
    // colours and the five AdminLTE skin colours) from "themes/bootstrap.xml"
    // and "themes/adminlte.xml" where a colour of a set is empty; true when
    // all ten are set afterwards. A base file that cannot be read throws
    // EXMLFileError.
    bool EnsureThemeSettings();

    // The theme of item Index of cbTheme; null when there is none.
    TTheme* ThemeOfItem(int Index) const;

    // Applies the theme selected in cbTheme: stores its name in the project,
    // then sets the grid from its file, "themes/bootstrap.xml" and
    // "themes/adminlte.xml" in that order (later values win).
    void cbThemeChange();
    // The user's choice in cbTheme: asks first when the shown values were
    // changed by the user, then applies the theme (or keeps the shown one).
    void cbThemeChosen();
    // Whether the user changed a shown value since a theme was applied or shown.
    bool ThemeEdited() const;
    // Sets every editor row named by a style id (without regard to case) from
    // the style's value, in document order. A value that does not fit its
    // variable's type leaves its row as it was; their ids are returned.
    QStringList ApplyThemeValues(const TXMLThemeType& Theme);
    // Sets one row from a value text (trimmed); a colour row takes the colour
    // editor for "#rgb" and "#rrggbb" and a text editor for any other text.
    void SetThemeRowText(VerticalGridRow* Row, const QString& Text);
    void SetColorRowValue(VerticalGridRow* Row, bool IsColor, const QVariant& Value);
    // The value text of one row, the open editor's value for the row being
    // edited; numbers always with ".", whatever the user's number format.
    QString GetThemeRowText(const VerticalGridRow* Row) const;
    // Shows the project's theme: selects its item, and the rows show the
    // project's own values. A project without theme values (a new one) is
    // given those of its theme, or of the "ApplicationTheme" when it names
    // none.
    void ShowProjectTheme();
    void btnImportThemeClick();
    // True when a theme file was written.
    bool btnExportThemeClick();
    void vgThemeEditValueChanged(VerticalGridRow* Row);
    // Runs the colour picker for a colour row of Grid (the theme grid or an
    // extension grid), placed right-aligned at the grid below the row.
    void vgThemeEditorRowEditPropertiesSelectCustomColor(VerticalGrid* Grid, VerticalGridRow* Row);

    QComboBox* cbTheme = nullptr;
    VerticalGrid* vgTheme = nullptr;
    QPushButton* btnImportTheme = nullptr;
    QPushButton* btnExportTheme = nullptr;
    // The program's colour picker; tests put their own in its place.
    std::unique_ptr<ColorPicker> WebColordlg1;

private:
    void connectThemeEvents();
    void AddThemeCategory(const TXMLCategoryType& Category, int Index);
    void AddThemeRow(VerticalGridRow* Category, const qvtheme::TXMLStyleType& Style);
    bool HasEditorRow(const QString& Name) const;
    QStringList ApplyThemeFile(const QString& FileName);
    void WarnRefusedValues(const QStringList& Ids);
    void FocusThemePicker();
    void AskPreviewRefresh();

    std::vector<std::unique_ptr<TTheme>> FThemes;
    bool FThemeEdited = false;
    int FShownThemeIndex = -1;   // the cbTheme item whose values the grid shows
};
