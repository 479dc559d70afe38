#pragma once

#include "app/MainFormFeature.h"

#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

// The Generate page (TabGenerate): the generation options of the open project
// and the Generate button. Every control is bound to a model property or a
// project setting; the page reloads them each time it is shown and writes
// each one back the moment it changes.
class GeneratePage : public virtual MainFormFeature
{
public:
    GeneratePage();
    ~GeneratePage() override;
    GeneratePage(const GeneratePage&) = delete;
    GeneratePage& operator=(const GeneratePage&) = delete;

    // Builds the page's controls inside Tab.
    void setupGeneratePage(QWidget* Tab);

    QLineEdit* TemplateFileOpenEdit = nullptr;
    QToolButton* TemplateFileButton = nullptr;
    QLineEdit* BrowEditDestFolder = nullptr;
    QToolButton* DestFolderButton = nullptr;
    QCheckBox* chkbxLowercase = nullptr;
    QGroupBox* rgWebServer = nullptr;          // items "Kestrel" (0) and "Other" (1)
    QRadioButton* rbKestrel = nullptr;
    QRadioButton* rbOther = nullptr;
    QLineEdit* edTestingURL = nullptr;
    QCheckBox* chkbxBrowse = nullptr;
    QLineEdit* edStartPage = nullptr;
    QCheckBox* chkPublish = nullptr;
    QCheckBox* chkClearFolder = nullptr;
    QPushButton* BtnGenerate = nullptr;
    // Never shown; they keep their bindings.
    QComboBox* cbOutputFileName = nullptr;     // "None", "Prefix", "Infix", "Suffix"
    QLineEdit* EditOutFileExt = nullptr;

    // The layout items whose enabling (and visibility) the page and the run read.
    QWidget* lciClearFolder = nullptr;
    QWidget* lciWebServer = nullptr;
    QWidget* lciTestingURL = nullptr;
    QWidget* lciPublish = nullptr;
    QWidget* lciBrowse = nullptr;
    QWidget* lciOutFileExt = nullptr;

    // The page's context menu with "&Template Source" and "&Destination Folder".
    QMenu* GeneratePopupMenu = nullptr;
    QAction* TemplateSource1 = nullptr;
    QAction* DestinationFolder1 = nullptr;

    // Loads every control from the model (each time the page is shown).
    void TabGenerateShow();
    // Chooses the template package with the open dialog.
    void TemplateSource1Click();
    // Chooses the project folder with the folder dialog.
    void DestinationFolder1Click();
    void ExeBrowDestFolderDlg();

    // The Generate button follows whether a database is loaded.
    void EnableGenerateButton(bool Enabled);

    // The web server choice: 0 "Kestrel", 1 "Other".
    int WebServerIndex() const;
    void SetWebServerIndex(int Index);

    // The project folder a project gets when it has none: the user folder,
    // "WebSites/" and the project name made safe as one folder name, with a
    // trailing "/"; without a project name the "WebSites" folder alone.
    QString DefaultProjectFolder(const QString& AProjectName) const;

private:
    QWidget* addRow(QWidget* page, const char* itemName, const QString& caption, QWidget* control,
                    QWidget* button = nullptr);
    void connectHandlers();
    void addMenuCommands(QWidget* Tab);
    bool projectNamed() const;
    void loadTemplate();
    void loadProjectFolder();
    void loadOutputFileName();
    void rgWebServerChange(int Index);
    void chkbxBrowseClick();
    void cbOutputFileNameChange();
    void EditOutFileExtChange();

    bool FLoading = false;
};
