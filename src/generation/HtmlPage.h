#pragma once

#include "app/MainFormFeature.h"
#include "model/KWDFwd.h"

#include <QString>

#include <functional>

class PopupEdit;
class QLineEdit;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QWidget;
class TextSpinBox;

// The General tab of the HTML page and the page's show handler: charset,
// title, font, font size, site logo, footer text and site icon. Each box is
// read from the project when the page is shown and written back, as typed,
// at every change.
class HtmlPage : public virtual MainFormFeature
{
public:
    // Builds the General tab's boxes; the font list goes on Holder (tsInvisible).
    void setupHtmlPage(QWidget* General, QWidget* Holder);

    // Loads the whole page (General, Theme and Styles tabs) from the project.
    void TabHTMLShow();

    void CbBxCharSetChange();
    void CbBxCharSetCloseUp(bool Accepted);
    void EditHTMLTitleChange();
    void edFooterTextChange();
    void edHeaderSiteLogoChange();
    void edSiteIconChange();
    // The title's and the footer's button: the multi-language editor on "Site Title".
    void EditHTMLTitleButtonClick();
    void cbFontNameChange();
    void CbBxFontSizeChange();
    void cbFontNamePopup();
    void cbFontNameCloseUp(bool Accepted);
    void edHeaderSiteLogoButtonClick();
    void edSiteIconButtonClick();
    void ShowSiteLogo();

    // The multi-language property editor (kind 7: the site title entry);
    // the title and footer buttons stay disabled while it is unset.
    struct
    {
        std::function<void(int propertyKind)> ShowPropertyEditor;
    } HtmlPageHandlers;

    // Options left, preview right; where the user leaves the split is kept
    // in the settings store under "splHTML".
    QSplitter* splHTML = nullptr;
    PopupEdit* CbBxCharSet = nullptr;
    QLineEdit* EditHTMLTitle = nullptr;
    QToolButton* EditHTMLTitleButton = nullptr;
    PopupEdit* cbFontName = nullptr;
    QTreeWidget* LMDFontListBox1 = nullptr;
    TextSpinBox* CbBxFontSize = nullptr;
    QLineEdit* edHeaderSiteLogo = nullptr;
    QToolButton* edHeaderSiteLogoButton = nullptr;
    QLineEdit* edFooterText = nullptr;
    QToolButton* edFooterTextButton = nullptr;
    QLineEdit* edSiteIcon = nullptr;
    QToolButton* edSiteIconButton = nullptr;

private:
    void SplitHtmlPage();
    void BuildFontList(QWidget* Holder);
    void ConnectHtmlPage();
    void UpdateLanguageButtons();
    // The file chooser of the logo and icon boxes, starting in the folder of
    // the project's current file when that exists.
    void ChooseFileInto(QLineEdit* Box, QString (_KWDProject::*Read)() const, void (_KWDProject::*Write)(QString),
                        const QString& Filter);
};
