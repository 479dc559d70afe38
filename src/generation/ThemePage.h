#pragma once

#include "app/MainFormFeature.h"

#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QWidget;
class TTheme;
class VerticalGrid;
class VerticalGridRow;
class TXMLCategoryType;
namespace qvtheme {
class TXMLStyleType;
}

// The Theme tab of the HTML page: the theme picker cbTheme and the grid of
// theme variables vgTheme, both built from the install folder's theme files.
//
// Choosing, importing and exporting themes and moving values between grid,
// theme files and project build on this feature: they read a list item's
// file with ThemeOfItem and a row's kind from its tag (ColorRowTag,
// ImageRowTag).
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

    QComboBox* cbTheme = nullptr;
    VerticalGrid* vgTheme = nullptr;

private:
    void AddThemeCategory(const TXMLCategoryType& Category, int Index);
    void AddThemeRow(VerticalGridRow* Category, const qvtheme::TXMLStyleType& Style);
    bool HasEditorRow(const QString& Name) const;

    std::vector<std::unique_ptr<TTheme>> FThemes;
};
