#pragma once

#include "app/MainFormFeature.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QLabel;
class QObject;

// The generation run behind the Generate button, "Generate all scripts",
// "Generate last selected files", F9 and Ctrl+F9: checks the project and the
// machine, has the model write the generation script, runs it with node while
// the log window shows its output, then hands over to the style, bundle and
// minify passes and to build, publish and browse.
//
// Only one run is under way at a time: the waits of a run keep the window
// usable, and a second start meanwhile is refused.
class GenerationRun : public virtual MainFormFeature
{
public:
    GenerationRun();
    ~GenerationRun() override;
    GenerationRun(const GenerationRun&) = delete;
    GenerationRun& operator=(const GenerationRun&) = delete;

    // Runs the whole generation. Sender is the Generate button when the user
    // clicked it, null from a menu or a shortcut (no file selection then).
    // Errors other than the silent abort reach the caller as exceptions.
    void RunGeneration(QObject* Sender);
    bool IsGenerating() const { return FGenerating; }

    // True when at least one object of the main database is marked for generation.
    bool HasTableGen();

    // How long a clean run leaves its log window open (tests set 0).
    int SuccessCloseDelayMs = 2000;

    // Steps of later work. Each is empty until that work provides it, and an
    // empty one does nothing (lets the run go on).
    // Whether the internet can be reached (for Browse and Publish).
    std::function<bool()> IsInternetAvailable;
    // The file selection dialog; false when the user cancelled.
    std::function<bool()> SelectFilesToGenerate;
    // Clears the files earlier generations wrote into the folder.
    std::function<void(const QString& Folder)> ClearProjectFolder;
    // Builds (and publishes) the site; false ends the run as failed.
    std::function<bool()> BuildAndPublish;
    // Opens the site in the browser after a clean run.
    std::function<void()> BrowseProject;

    // Project settings by name: as trimmed text, or as a Boolean ("True" /
    // "False" in any case, or an integer, non-zero meaning true) with Default
    // for any other text.
    static QString GetProjectSettingText(const QString& Name);
    static bool GetProjectSettingBool(const QString& Name, bool Default);
    // A setting's value read by the same Boolean rule.
    static bool SettingToBool(const QVariant& Value, bool Default);

    // node's arguments for the script: "--max_old_space_size=N" (one argument,
    // N the integer at the start of the heap setting, only when above 0),
    // "--expose-gc" when garbage collection is on, then the script.
    static QStringList NodeArguments(const QVariant& MaxOldSpaceSize, const QVariant& GarbageCollection,
                                     const QString& Script);

    // What "dotnet --info" says about the .NET tools against the project's
    // .NET Core version: empty when they may be used, else the error text.
    // Version gets the tools' three-part version (empty when none was found).
    static QString CheckDotNetTools(const QString& Info, const QString& AspNetCoreVersion, QString& Version);

    // The lasting line of the status bar about the last run: the folder
    // written and, when browsing, how the site is doing (Site, when given).
    void ShowRunStatus(const QString& Text);
    QString RunStatus() const;
    static QString RunStatusText(const QString& Folder, const QString& Site = QString());

    // Creates Folder with its parents; false with Problem saying why, in the
    // user's words first and the system's after.
    static bool CreateFolder(const QString& Folder, QString& Problem);

protected:
    void setupGenerationRun();

private:
    class TRunCleanup;
    class TRunningFlag;

    bool preCheck(QObject* Sender);
    bool checkSiteDatabase();
    bool checkUploadFolder();
    bool checkSecurity();
    bool checkUserLevels();
    bool checkTemplate();
    bool checkProjectFolder(QString& Folder);
    bool checkDotNet();
    void fillMissingViewSql();
    bool runScript(const QString& Script);
    void removeOldProjectFiles(const QString& Folder);
    void waitOnUiThread(int Ms);
    bool usesUploadField();
    void focusControl(const char* Name);
    void showSecurityTab();

    bool FGenerating = false;
    QLabel* FRunStatus = nullptr;
};
