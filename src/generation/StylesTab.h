#pragma once

#include "app/MainFormFeature.h"

#include <QString>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class QsciScintilla;

// The Styles tab of the HTML page: the user stylesheet file with its browse
// and edit buttons, the read-only "System" view of the compiled preview
// styles, the project's own styles on "User" (stored at every change) and
// "Compile styles". Ctrl+F, Ctrl+R and F3 search the two editors with the
// window's find and replace dialog.
class StylesTab : public virtual MainFormFeature
{
public:
    void setupStylesTab(QWidget* Page);

    // What the HTML page shows of the project here.
    void ShowUserStylesheet();
    void ShowUserStyles();
    // The System view: the system and the user sections of compiled CSS.
    void ShowCompiledStyles(const QString& Css);

    void edCSSChange();
    // Button 0 browses for a stylesheet, button 1 edits the named one.
    void edCSSButtonClick(int AButtonIndex);
    void btnCompileUserStylesClick();
    void pcStylesChange();
    void docUserStylesDocChanged();
    // True when the key was one of the editor's search keys.
    bool mmStylesKeyDown(QKeyEvent* Key);
    bool mmUserStylesKeyDown(QKeyEvent* Key);

    QLineEdit* edCSS = nullptr;
    QToolButton* edCSSBrowseButton = nullptr;
    QToolButton* edCSSEditButton = nullptr;
    QPushButton* btnCompileUserStyles = nullptr;
    QTabWidget* pcStyles = nullptr;
    QWidget* tsSystemStyles = nullptr;
    QWidget* tsUserStyles = nullptr;
    QsciScintilla* mmStyles = nullptr;
    QsciScintilla* mmUserStyles = nullptr;

private:
    QsciScintilla* CssEditor(QWidget* Page, const char* Name);
    bool SearchKey(QsciScintilla* Editor, QKeyEvent* Key, bool Replace);
};
