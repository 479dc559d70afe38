#pragma once

#include "app/MainFormFeature.h"

#include <QString>

// What the preview page is made of, apart from its template.
struct TPreviewPageParts
{
    QString FixedStyles;        // the fixed style sheets, one after the other
    QString StylesFileName;     // the compiled preview styles, beside the page
    QString StylesheetFileName; // the copy of the user stylesheet, relative to the page; empty: none
    QString SkinClass;          // the admin layout's skin class
};

// The preview page: the template's marks "<!--STYLE-->", "<!--STYLESHEET-->"
// (kept when there is no stylesheet) and "{ThemeSkinClass}" replaced wherever
// they are, in any letter case. File names and the skin class are escaped, so
// no name can end the attribute it stands in; the page declares UTF-8.
QString ComposePreviewPage(const QString& Template, const TPreviewPageParts& Parts);

// The live theme preview of the HTML page. Requests (RefreshPreviewLater)
// restart Timer5; its tick rebuilds: the preview styles compiled, the page
// written into the preview's private folder beside them, the browser shown it.
class ThemePreview : public virtual MainFormFeature
{
public:
    void Timer5Timer();
    // A refresh request (RefreshPreviewLater) whose failure is ignored: the
    // preview is a convenience, never a reason to undo what the user typed.
    void RequestPreviewRefresh();
    // Rebuilds and shows the preview; false when nothing changed (styles not
    // built, a fixed style sheet missing, the page not written).
    bool RebuildPreview();
    // Rebuilds done since start-up: how often the browser was given a page.
    int PreviewRebuildCount() const { return FRebuildCount; }
    // The page the browser shows; empty before the first rebuild.
    QString PreviewPageFile() const { return FPageFile; }

protected:
    void setupThemePreview();

private:
    // The user stylesheet copied into the preview folder, when the project
    // names an existing one; its path relative to the page, or empty.
    QString CopyUserStylesheet(const QString& Folder);
    // The compiled styles' two sections in the Styles tab's System view.
    void FillSystemView(const QString& StylesFile);

    bool FRebuilding = false;
    int FRebuildCount = 0;
    QString FPageFile;
};
