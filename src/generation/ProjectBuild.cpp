/*
 * Hangs the clearing, building, publishing and browsing of a generated .NET site on the main
 * window as callbacks for a generation run. A build goes from the publish folder check through the
 * written script to a child process, whose lines pass an output check into the log; the log
 * window's HasError then counts in the result. Browsing either starts a local server, held in
 * FSiteBrowser and reporting back through signals, or opens the typed testing address. Project
 * settings are read again at each step, and passwords are handed to the site in its process
 * environment.
 */
#include "generation/ProjectBuild.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/BuildOutputCheck.h"
#include "generation/BuildScript.h"
#include "generation/InternetConnection.h"
#include "generation/ProgressForm.h"
#include "generation/ProjectFolderCleaner.h"
#include "generation/SiteBrowser.h"
#include "generation/frmGenerate.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "platform/Dialogs.h"
#include "platform/HourglassCursor.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString GeneralSection = QStringLiteral("Settings\\General");
// .NET configuration reads a double underscore in a variable's name as the ":" between section and
// key, so this one stands for Database:Password. The name must match the key the site reads.
const QString SitePasswordVariable = QStringLiteral("Database__Password");
const QString AdminPasswordVariable = QStringLiteral("Security__AdminPassword");
const int DefaultKestrelPort = 5000;

// Callers append a name straight to the result, so one slash has to be there: "/p/site" and
// "/p/site/" both give "/p/site/".
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Read at each clearing, so a changed setting counts from the next one on. Without a stored
// setting the files are deleted, not moved to the trash.
bool moveToTrash()
{
    return SettingsStore().readBool(GeneralSection, QStringLiteral("MoveToRecycleBin"), false);
}

} // namespace

ProjectBuild::ProjectBuild() = default;
ProjectBuild::~ProjectBuild() = default;

// The callbacks hold this object's pointer, so it must live as long as the form may call them.
void ProjectBuild::setupProjectBuild()
{
    TMainForm* f = form();
    f->IsInternetAvailable = [] { return ::IsInternetAvailable(); };
    f->SelectFilesToGenerate = [this] { return SelectFilesToGenerateNow(); };
    f->ClearProjectFolder = [this](const QString& Folder) { ClearGeneratedFiles(Folder); };
    f->BuildAndPublish = [this] { return BuildAndPublishProject(); };
    f->BrowseProject = [this] { BrowseSite(); };
}

QString ProjectBuild::projectFolder() const
{
    return withSlash(form()->BrowEditDestFolder->text().trimmed());
}

// ------------------------------------------------------------------ file selection

bool ProjectBuild::SelectFilesToGenerateNow()
{
    TfrmGenerate dialog(*form(), form());
    return dialog.Execute();
}

// ------------------------------------------------------------------ clearing

void ProjectBuild::ClearGeneratedFiles(const QString& Folder)
{
    // A folder that does not exist yet has nothing to clear; it returns before the status bar is
    // touched.
    if (!QFileInfo(Folder).isDir())
        return;
    QLabel* panel = form()->statusPanel(3);
    panel->setText(QStringLiteral("Clearing folder, please wait..."));
    QString error;
    {
        // The block ends the hourglass object's life before the error box below can open.
        HourglassCursor hourglass;
        // Clear runs on this thread, so without this pass the note in the status bar would not be
        // painted until the work was over.
        QCoreApplication::processEvents();
        error = TProjectFolderCleaner::Clear(Folder, moveToTrash()).Error;
        panel->clear();
    }
    QCoreApplication::processEvents();
    if (!error.isEmpty())
        Dialogs::ShowError(error);
}

// ------------------------------------------------------------------ build and publish

QString ProjectBuild::PublishFolder(const QString& ProjectFolder)
{
    QString folder = GenerationRun::GetProjectSettingText(QStringLiteral("PublishOutput"));
    if (folder.isEmpty())
        folder = GenerationRun::GetProjectSettingText(QStringLiteral("PublishOutputFolder"));
    if (folder.isEmpty())
        return withSlash(ProjectFolder) + QStringLiteral("bin");
    // An absolute setting stays as it is, a relative one is put below the project folder: for
    // "/p/site/", "out/../pub" gives "/p/site/pub", while "/srv/www" is returned unchanged.
    return QDir::cleanPath(QDir(ProjectFolder).absoluteFilePath(folder));
}

// False ends the build before anything is written: the folder lies outside the project, the user
// declined, or the removal failed.
bool ProjectBuild::clearPublishFolder(const QString& ProjectFolder)
{
    const QString folder = PublishFolder(ProjectFolder);
    const QString base = withSlash(folder);
    // Only a folder holding "approot" or "output" is emptied. With neither, its other contents
    // stay and the build goes on without a question.
    if (!QFileInfo(base + QStringLiteral("approot")).isDir() && !QFileInfo(base + QStringLiteral("output")).isDir())
        return true;
    // Only a folder of the project may be emptied: the setting could name any folder.
    if (!TProjectFolderCleaner::IsInside(folder, ProjectFolder)) {
        // IsInside is strict, so a setting of "." that resolves to the project folder itself is
        // refused here as well, which keeps the whole project from being emptied.
        form()->WriteToLog(QStringLiteral("Output folder ") + folder + QStringLiteral(" is not empty and lies outside "
                                                                               "the project folder, so it is not "
                                                                               "cleared. Please empty it first."),
                           ftError);
        return false;
    }
    if (!Dialogs::ConfirmOkCancel(QStringLiteral("Output folder ") + folder +
                                  QStringLiteral(" is not empty, it will be cleared first. If the web application is "
                                                 "running, stop it first and then click OK to continue.")))
        return false;
    HourglassCursor hourglass;
    // removeRecursively goes on past an entry it cannot delete, so after a failure the folder may
    // be partly emptied. On success the folder itself is gone too.
    if (!QDir(folder).removeRecursively()) {
        form()->WriteToLog(QStringLiteral("Failed to clear ") + folder + QLatin1Char('.'), ftError);
        return false;
    }
    return true;
}

bool ProjectBuild::BuildAndPublishProject()
{
    TMainForm* f = form();
    // Read once, so that the folder check, the script's options and the final report agree even if
    // the box changes while the child runs.
    const bool publish = f->chkPublish->isChecked();
    const QString folder = projectFolder();
    if (publish && !clearPublishFolder(folder))
        return false;
    QString error;
    if (!TBuildScript::Write(folder, TBuildScript::ProjectOptions(publish), error)) {
        f->WriteToLog(error, ftError);
        return false;
    }
    const QString sdk = GenerationRun::GetProjectSettingText(QStringLiteral("DotNetCliVersion"));
    if (!sdk.isEmpty())
        f->WriteToLog(QStringLiteral(".NET SDK ") + sdk, ftNormal);
    // The script is given to sh as an argument, so it needs no execute permission. projectFolder
    // ends its result with a slash, which makes the plain joining of folder and file name work.
    f->ExecuteCommand = {QStringLiteral("sh"), folder + TBuildScript::FileName};
    f->ExecuteDirectory = folder;
    TBuildOutputCheck check;
    // The check is captured by reference: it sees each line of the child and is asked about lost
    // pages after the wait. An empty result of Pass drops the line. Lines go in as normal ones;
    // the log window itself turns those that read like an error red and sets HasError.
    const auto toLog = [f, &check](const QString& line) {
        const QString shown = check.Pass(line);
        if (!shown.isEmpty())
            f->WriteToLog(shown, ftNormal);
    };
    // The script's output gives no percentage for the bar, so it runs in busy mode until the child
    // has ended.
    if (f->ProgressForm)
        f->ProgressForm->SetBusy(true);
    const TProcessOutcome outcome = f->ExecuteThreadAndWait(toLog);
    if (f->ProgressForm)
        f->ProgressForm->SetBusy(false);
    // HasError is never cleared, so a red line from an earlier step of the run fails the build
    // too, even when the script ends with 0. A missing log window also counts as failed.
    bool failed = !f->ProgressForm || f->ProgressForm->HasError || outcome.Cancelled;
    if (!outcome.Started || outcome.Crashed || outcome.TimedOut) {
        f->WriteToLog(outcome.FailureText(TBuildScript::FileName), ftError);
        failed = true;
    } else if (!outcome.Cancelled && outcome.ExitCode != 0) {
        // The branches exclude each other, so at most one of these reasons is logged. After Cancel
        // a nonzero exit code is not reported, as it would only echo the stop; failed is already
        // true then.
        f->WriteToLog(TBuildScript::FileName + QStringLiteral(" ended with exit code %1.").arg(outcome.ExitCode),
                      ftError);
        failed = true;
    } else if (check.PagesLost()) {
        f->WriteToLog(TBuildOutputCheck::PagesLostText, ftError);
        failed = true;
    }
    if (publish)
        reportPublish(failed, folder);
    return !failed;
}

// Called once the result is settled: a red line written here no longer changes what
// BuildAndPublishProject returns.
void ProjectBuild::reportPublish(bool Failed, const QString& ProjectFolder)
{
    if (Failed) {
        form()->WriteToLog(QStringLiteral("Failed to publish project."), ftError);
        return;
    }
    const QString output = GenerationRun::GetProjectSettingText(QStringLiteral("PublishOutput"));
    form()->WriteToLog(QStringLiteral("Project has been published to ") +
                           (output.isEmpty() ? withSlash(ProjectFolder) + QStringLiteral("bin") : output) +
                           QLatin1Char('.'),
                       ftSuccess);
}

// ------------------------------------------------------------------ browse

int ProjectBuild::KestrelPort(const QString& Setting)
{
    bool isNumber = false;
    // toInt also clears isNumber on overflow. " 8080 " gives 8080, while "", "80a", "0" and
    // "70000" all give 5000.
    const int port = Setting.trimmed().toInt(&isNumber);
    return isNumber && port >= 1 && port <= 65535 ? port : DefaultKestrelPort;
}

QUrl ProjectBuild::KestrelAddress(int Port, const QString& AreaName)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("localhost"));
    url.setPort(Port);
    // The site serves the area as the generation engine reads it: blanks
    // and slashes around it dropped ("/admin/" is served as "/admin").
    QString area = AreaName.trimmed();
    // Only the outer slashes go: " /admin/ " becomes "admin" and "a/b" keeps its inner one.
    while (area.startsWith(QLatin1Char('/')))
        area.remove(0, 1);
    while (area.endsWith(QLatin1Char('/')))
        area.chop(1);
    // An area of "/" is empty by now and gets no path, so the address stays at the site's root.
    if (!area.isEmpty())
        url.setPath(QLatin1Char('/') + area);
    return url;
}

void ProjectBuild::BrowseSite()
{
    if (form()->WebServerIndex() == 0)
        browseWithKestrel(projectFolder());
    else
        browseTestingAddress();
}

// The order matters: stop the old server, check the port, set the environment, connect the
// signals, then start.
void ProjectBuild::browseWithKestrel(const QString& ProjectFolder)
{
    // This one port goes into the browser's address, the site's --urls and the port check, so the
    // three cannot disagree.
    const int port = KestrelPort(GenerationRun::GetProjectSettingText(QStringLiteral("KestrelPort")));
    const QUrl address = KestrelAddress(port, GenerationRun::GetProjectSettingText(QStringLiteral("AreaName")));
    QStringList arguments;
    if (GenerationRun::GetProjectSettingBool(QStringLiteral("UseDotnetWatch"), false))
        arguments << QStringLiteral("watch");
    // The site listens where the browser is sent, whatever its settings say.
    arguments << QStringLiteral("run") << QStringLiteral("--") << QStringLiteral("--urls")
              << QStringLiteral("http://localhost:%1").arg(port);
    // The site this program started last serves an old build: it makes way.
    if (FSiteBrowser)
        FSiteBrowser->StopServer();
    // Must come after StopServer: a server started by the last browse could still hold the port
    // and be reported as another program.
    if (TSiteBrowser::PortInUse(port)) {
        reportBrowseFailure(PortInUseText(port));
        return;
    }
    // Taken once, so the two password checks judge the same variables that the site is then given.
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
    const QString user = database ? database->Get_DbUid() : QString();
    const QString password = database ? database->Get_DbPwd() : QString();
    // Only a note: the site is started all the same, since the database may need no password.
    if (PasswordUnknown(user, password, system))
        form()->WriteToLog(PasswordUnknownText(user), ftNormal);
    const QString security = ModelProject ? ModelProject->Get_SecurityType() : QString();
    const QString adminPassword = ModelProject ? ModelProject->Get_AdminPassword() : QString();
    // ModelProject is not null inside this branch: without a project the security type is empty
    // and the check gives false.
    if (AdminPasswordUnknown(security, adminPassword, system))
        form()->WriteToLog(AdminPasswordUnknownText(ModelProject->Get_AdminUserName()), ftNormal);
    // Replacing the object destroys the previous one and, with it, its signal connections.
    FSiteBrowser = std::make_unique<TSiteBrowser>();
    FSiteBrowser->SetEnvironment(SiteEnvironment(system, password, adminPassword));
    QLabel* panel = form()->statusPanel(3);
    // Connected before Start, so no early signal is missed. The handlers may run after this method
    // has returned, hence the folder is captured by value; the panel as context ends the
    // connection when it is destroyed.
    QObject::connect(FSiteBrowser.get(), &TSiteBrowser::GaveUp, panel, [this, ProjectFolder](const QString& reason) {
        form()->statusPanel(3)->clear();
        form()->ShowRunStatus(GenerationRun::RunStatusText(ProjectFolder, reason));
    });
    QObject::connect(FSiteBrowser.get(), &TSiteBrowser::Opened, panel,
                     [this, ProjectFolder](const QUrl& url, bool accepted) {
                         form()->statusPanel(3)->setText(accepted ? QString() : Shell::NoOpenerText(url));
                         form()->ShowRunStatus(GenerationRun::RunStatusText(ProjectFolder, SiteRunningText(url, accepted)));
                     });
    panel->setText(QStringLiteral("Starting the web site on port %1...").arg(port));
    form()->WriteToLog(QStringLiteral("Starting the site at ") + address.toString() + QStringLiteral("..."), ftNormal);
    QString error;
    // A failure to start is told by the return value, a later one by GaveUp, so the note in the
    // panel is cleared in both places.
    if (!FSiteBrowser->Start(QStringLiteral("dotnet"), arguments, ProjectFolder, port, address, error)) {
        panel->clear();
        reportBrowseFailure(QStringLiteral("Failed to start dotnet: ") + error);
        return;
    }
    form()->ShowRunStatus(
        GenerationRun::RunStatusText(ProjectFolder, QStringLiteral("starting the site at ") + address.toString()));
}

void ProjectBuild::reportBrowseFailure(const QString& Text)
{
    // During a run the log window says it in red (and stays open); a browse
    // of its own has no log, so a box does.
    if (form()->ProgressForm)
        form()->WriteToLog(Text, ftError);
    else
        Dialogs::ShowError(Text);
}

QString ProjectBuild::PortInUseText(int Port)
{
    return QStringLiteral("Port %1 is in use by another program, so the site cannot be started there. Stop that "
                          "program, or choose another Kestrel port in the project's advanced settings.")
        .arg(Port);
}

bool ProjectBuild::PasswordUnknown(const QString& User, const QString& Password, const QProcessEnvironment& Base)
{
    // A variable that is set but empty counts as known, so setting it that way silences the note
    // for a database without a password.
    return !User.trimmed().isEmpty() && Password.isEmpty() && !Base.contains(SitePasswordVariable);
}

QString ProjectBuild::PasswordUnknownText(const QString& User)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside a user name stays as
    // typed.
    return QStringLiteral("The database password of user %1 is not known, so the site starts without one. If the "
                          "database needs a password, enter it on the Database page, or set the environment variable "
                          "%2 before starting Vexlon.")
        .arg(User.trimmed(), SitePasswordVariable);
}

bool ProjectBuild::AdminPasswordUnknown(const QString& SecurityType, const QString& Password,
                                        const QProcessEnvironment& Base)
{
    // Compared exactly, letter case included; with other security types there is no administrator
    // password to miss.
    const bool hardCoded = SecurityType == QLatin1String("Hard Code") || SecurityType == QLatin1String("Both");
    return hardCoded && Password.isEmpty() && !Base.contains(AdminPasswordVariable);
}

QString ProjectBuild::AdminPasswordUnknownText(const QString& UserName)
{
    return QStringLiteral("The administrator's password is not known, so the administrator %1 cannot log in to the "
                          "site. Enter it on the Security page, or set the environment variable %2 before starting "
                          "Vexlon.")
        .arg(UserName.trimmed(), AdminPasswordVariable);
}

QString ProjectBuild::SiteRunningText(const QUrl& Url, bool BrowserOpened)
{
    return QStringLiteral("Site running at ") + Url.toString() +
           (BrowserOpened ? QString() : QStringLiteral(" (the browser could not be opened: open the address yourself)"));
}

// A password from the project replaces one in Base. An empty one leaves Base's variable alone,
// which is what PasswordUnknown and AdminPasswordUnknown count on.
QProcessEnvironment ProjectBuild::SiteEnvironment(const QProcessEnvironment& Base, const QString& Password,
                                                  const QString& AdminPassword)
{
    QProcessEnvironment environment = Base;
    // The generated configuration holds no password; the site reads it from
    // here, the one place that is neither a file nor its command line.
    if (!Password.isEmpty())
        environment.insert(SitePasswordVariable, Password);
    if (!AdminPassword.isEmpty())
        environment.insert(AdminPasswordVariable, AdminPassword);
    return environment;
}

void ProjectBuild::browseTestingAddress()
{
    const QString text = form()->edTestingURL->text().trimmed();
    if (text.isEmpty())
        return;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        Dialogs::ShowError(QStringLiteral("Only http and https addresses can be opened: ") + text);
        return;
    }
    Shell::OpenUrlOrTell(url);
}
