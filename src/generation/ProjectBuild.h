#pragma once

#include "app/MainFormFeature.h"

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <memory>

class TSiteBrowser;

// The steps at the edges of a generation run that treat the project folder
// as a .NET site: the file selection before it, clearing what earlier
// generations wrote, building and publishing it with the .NET tools after a
// clean run, and opening it in the browser at the end. They fill the run's
// steps (GenerationRun) when the window is built.
class ProjectBuild : public virtual MainFormFeature
{
public:
    ProjectBuild();
    ~ProjectBuild() override;
    ProjectBuild(const ProjectBuild&) = delete;
    ProjectBuild& operator=(const ProjectBuild&) = delete;

    // The file selection dialog; false when the user cancelled.
    bool SelectFilesToGenerateNow();
    // Deletes the files of earlier generations inside Folder, as its log
    // lists them, with a note in the status bar meanwhile.
    void ClearGeneratedFiles(const QString& Folder);
    // Writes and runs build.sh (with "Publish" ticked: after the publish
    // folder check) with its output in the log window. False when the run
    // must end as failed.
    bool BuildAndPublishProject();
    // Opens the site: Kestrel starts the site's server and opens it once it
    // answers; "Other" opens the testing address (http and https only).
    void BrowseSite();
    // The server the last Kestrel browse started (null before one).
    TSiteBrowser* SiteBrowser() const { return FSiteBrowser.get(); }

    // The port of "KestrelPort": a whole number of at least 1, else 5000.
    static int KestrelPort(const QString& Setting);
    // http://localhost:<Port>, followed by "/" and the area when there is one.
    static QUrl KestrelAddress(int Port, const QString& AreaName);
    // The folder "Publish" writes to: "PublishOutput", else
    // "PublishOutputFolder", else the project's "bin" (relative ones lie in
    // the project folder).
    static QString PublishFolder(const QString& ProjectFolder);

    // The site's environment: Base, with the database password as
    // "Database__Password" and the administrator's as
    // "Security__AdminPassword" when there are ones.
    static QProcessEnvironment SiteEnvironment(const QProcessEnvironment& Base, const QString& Password,
                                               const QString& AdminPassword = QString());
    // True when the database has a user but the site would get no password
    // (none in the project and none in Base), and the log's words for it.
    static bool PasswordUnknown(const QString& User, const QString& Password, const QProcessEnvironment& Base);
    static QString PasswordUnknownText(const QString& User);
    // True when the site has a hard-coded administrator whose password the
    // site would not get (none in the project and none in Base), and the
    // log's words for it.
    static bool AdminPasswordUnknown(const QString& SecurityType, const QString& Password,
                                     const QProcessEnvironment& Base);
    static QString AdminPasswordUnknownText(const QString& UserName);
    // The status bar's words once the site answers.
    static QString SiteRunningText(const QUrl& Url, bool BrowserOpened);
    // The red line when something else holds the site's port.
    static QString PortInUseText(int Port);

protected:
    void setupProjectBuild();

private:
    QString projectFolder() const;
    bool clearPublishFolder(const QString& ProjectFolder);
    void reportPublish(bool Failed, const QString& ProjectFolder);
    void browseWithKestrel(const QString& ProjectFolder);
    void browseTestingAddress();
    void reportBrowseFailure(const QString& Text);

    std::unique_ptr<TSiteBrowser> FSiteBrowser;
};
