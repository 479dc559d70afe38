/*
 * Carries a generation from the button press to the finished site: checks, script, node run,
 * post-processing, then an optional build and browser start. RunGeneration drives it; preCheck
 * comes first and mostly reports through dialogs, while later stages report to the log window and
 * stop the run by an early return or by EGenerationAborted. FGenerating refuses a second run,
 * which matters because the run keeps processing user events. Two guard objects restore that flag
 * and the main form however the run ends. Building, browsing, file selection and folder clearing
 * are optional hooks that are skipped when unset.
 */
#include "generation/GenerationRun.h"

#include "app/DataFolders.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "generation/ChildProcess.h"
#include "generation/DotNetInfoCache.h"
#include "generation/EGenerationAborted.h"
#include "generation/ExternalTool.h"
#include "generation/ProcessTools.h"
#include "generation/ProgressForm.h"
#include "kwd/SchemaSource.h"
#include "kwd/SiteConnection.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/Dialogs.h"
#include "platform/HourglassCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A variant can be invalid, or valid but holding a null value; both count as "not set" for the
// settings below.
bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

// Marks a run as under way for its lifetime.
class GenerationRun::TRunningFlag
{
public:
    // Holds a reference to the caller's flag, so the flag must outlive this object. The destructor
    // clears it on a return and on an exception alike.
    explicit TRunningFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~TRunningFlag() { m_flag = false; }
    TRunningFlag(const TRunningFlag&) = delete;
    TRunningFlag& operator=(const TRunningFlag&) = delete;

private:
    bool& m_flag;
};

// The clean-up of a run once its log window is open: whichever way the run
// ends (the silent abort and any other exception included), the log window
// keeps a "Close" button, the object position comes back, the Generate
// button is enabled again and the hourglass goes.
class GenerationRun::TRunCleanup
{
public:
    // Created before the log window is shown, so a failure while showing it is cleaned up as well.
    explicit TRunCleanup(TMainForm* form) : m_form(form)
    {
        m_hourglass = std::make_unique<HourglassCursor>();
        m_form->SetBookmark();
        m_form->EnableGenerateButton(false);
    }
    ~TRunCleanup() { finish(); }
    TRunCleanup(const TRunCleanup&) = delete;
    TRunCleanup& operator=(const TRunCleanup&) = delete;

    // Runs once: a successful run calls it directly and the destructor's later call returns at the
    // first test. The mark is set before the work, so a step that fails is not repeated from the
    // destructor.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_form->DropThemeCompiles();
        // The log window may already be gone, as after a successful run that frees it, so the
        // pointer is tested first.
        if (m_form->ProgressForm) {
            m_form->ProgressForm->btnCancel->setText(QStringLiteral("Close"));
            m_form->ProgressForm->btnCancel->setEnabled(true);
            m_form->SetNoProgress();
        }
        m_form->GotoBookmark();
        m_form->EnableGenerateButton(ModelRoot && ModelRoot->Get_DatabaseCount() > 0);
        m_hourglass.reset();
        // Lets the restored state be painted. A click on the button handled here is still refused,
        // because FGenerating is cleared after this clean-up.
        QCoreApplication::processEvents();
    }

private:
    TMainForm* m_form;
    std::unique_ptr<HourglassCursor> m_hourglass;
    bool m_finished = false;
};

GenerationRun::GenerationRun() = default;
GenerationRun::~GenerationRun() = default;

void GenerationRun::setupGenerationRun()
{
    TMainForm* f = form();
    // A call through this hook passes no sender, and preCheck then skips the file selection. The
    // button's own click passes the button and so gets the selection.
    f->BtnGenerateClick = [this] { RunGeneration(nullptr); };
    f->GenerationRunning = [this] { return IsGenerating(); };
    // Exceptions are turned into a dialog here, because they must not travel out of a slot into
    // Qt's event loop. The button has to exist by now, so the Generate page is set up before this.
    QObject::connect(f->BtnGenerate, &QPushButton::clicked, f->BtnGenerate, [this, f] {
        try {
            RunGeneration(f->BtnGenerate);
        } catch (const std::exception& e) {
            Dialogs::ShowError(QString::fromUtf8(e.what()));
        }
    });
    f->setGenerateButtonEnabler([f](bool enabled) { f->EnableGenerateButton(enabled); });
}

// ------------------------------------------------------------------ settings and tools

QString GenerationRun::GetProjectSettingText(const QString& Name)
{
    if (!ModelRoot)
        return QString();
    const QVariant value = ModelRoot->GetSetting(Name);
    return isNull(value) ? QString() : value.toString().trimmed();
}

bool GenerationRun::GetProjectSettingBool(const QString& Name, bool Default)
{
    // Without a model root an invalid variant goes in, and the answer is Default.
    return SettingToBool(ModelRoot ? ModelRoot->GetSetting(Name) : QVariant(), Default);
}

// Reads the words first and a whole number after them: " TRUE " gives true, "0" gives false, "2"
// and "-1" give true. Empty, null or other text such as "yes" gives Default.
bool GenerationRun::SettingToBool(const QVariant& Value, bool Default)
{
    const QString text = isNull(Value) ? QString() : Value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    return isNumber ? number != 0 : Default;
}

QStringList GenerationRun::NodeArguments(const QVariant& MaxOldSpaceSize, const QVariant& GarbageCollection,
                                         const QString& Script)
{
    // Options have to stand before the script, because node hands what follows the script's name
    // to the script itself.
    QStringList arguments;
    // Only the number goes on: the setting is project text, and anything
    // after the number would reach node as options of its own.
    if (!isNull(MaxOldSpaceSize)) {
        const int size = LeadingInteger(MaxOldSpaceSize.toString());
        // Zero, a negative number or text without a number adds no option, and node keeps its own
        // memory limit.
        if (size > 0)
            arguments << QStringLiteral("--max_old_space_size=") + QString::number(size);
    }
    if (!isNull(GarbageCollection) && SettingToBool(GarbageCollection, false))
        arguments << QStringLiteral("--expose-gc");
    arguments << Script;
    return arguments;
}

// An empty return means the tools will do; otherwise it is the message to show. Version is filled
// as soon as the tools themselves are new enough, even if they do not suit the project, and
// checkDotNet relies on that difference.
QString GenerationRun::CheckDotNetTools(const QString& Info, const QString& AspNetCoreVersion, QString& Version)
{
    Version.clear();
    // Takes the first version in the text: from "Version: 8.0.100" group 1 is "8.0.100" and group
    // 2 is "8.0". The short form is what gets compared with the project, so patch numbers play no
    // part there.
    static const QRegularExpression toolsPattern(QStringLiteral("Version:\\s*((\\d+\\.\\d+)\\.\\d+)"));
    const QRegularExpressionMatch tools = toolsPattern.match(Info);
    if (!tools.hasMatch())
        return QStringLiteral(".NET Command Line Tools not found. Please install first.\r\n") + Info;
    // Compared by VersionNumber and not as text, where "10.0.1" would sort before "2.0.3".
    if (VersionNumber(tools.captured(1)) < VersionNumber(QStringLiteral("2.0.3")))
        return QStringLiteral(".NET Command Line Tools (%1) is not supported. Please install v2.0.3 or newer.")
            .arg(tools.captured(1));
    Version = tools.captured(1);
    // A project that asks for no version accepts tools that passed the minimum.
    if (AspNetCoreVersion.isEmpty())
        return QString();
    static const QRegularExpression projectPattern(QStringLiteral("^(\\d+\\.\\d+)\\.\\d+$"));
    const QRegularExpressionMatch project = projectPattern.match(AspNetCoreVersion);
    const qint64 toolsVersion = VersionNumber(tools.captured(2));
    // Newer tools serve an older project: tools 8.0 pass for project "6.0.5" but not for "9.0.1".
    // A project version that is not exactly three numbers does not match the pattern and ends in
    // the message below, with its version left blank.
    if (project.hasMatch() && toolsVersion >= VersionNumber(project.captured(1))
        && toolsVersion >= VersionNumber(QStringLiteral("2.0")))
        return QString();
    return QStringLiteral("The .NET Core version of this project is %1 but the version of .NET Command Line Tools on "
                          "this computer is %2. Please either install correct version of .NET Command Line Tools or "
                          "change .NET Core version of this project in Tools -> Advanced Settings.")
        .arg(project.hasMatch() ? project.captured(1) : QString(), tools.captured(1));
}

// ------------------------------------------------------------------ the run

void GenerationRun::RunGeneration(QObject* Sender)
{
    TMainForm* f = form();
    if (FGenerating) {
        f->statusPanel(3)->setText(QStringLiteral("A generation is already under way."));
        return;
    }
    // Declared before the clean-up object, so it is destroyed after it. The flag thus stays set
    // while the clean-up processes events.
    TRunningFlag running(FGenerating);
    // The checks run before the clean-up object exists, so a refused run leaves the position and
    // the log window alone unless a check opens them itself.
    if (!preCheck(Sender))
        return;

    QCoreApplication::processEvents();
    // Just clears an existing label; without the test an empty one would be created here.
    if (FRunStatus)
        ShowRunStatus(QString());   // nothing said of this run yet
    TRunCleanup cleanup(f);
    f->ShowProgressForm(QStringLiteral("Generating Scripts..."));
    try {
        // The model's lines go to the log window while it writes the script.
        ModelRoot->SetLogSink(f->ProgressForm->LogSink());
        QString script;
        // The sink is detached on both ways out, so the model does not go on writing to a log
        // window that may be closed later.
        try {
            script = ModelRoot->CreateGenerationScript();
        } catch (...) {
            ModelRoot->SetLogSink({});
            throw;
        }
        ModelRoot->SetLogSink({});
        // Saves after the script is made, and just for a project that already has a file name and
        // has versioning switched on.
        if (!ProjectFileName.isEmpty() && GetProjectSettingBool(QStringLiteral("UseProjectVersioning"), false))
            ModelRoot->SaveProject(ProjectFileName);
        if (!runScript(script))
            return;
        removeOldProjectFiles(ModelProject->Get_ProjectFolder());
        f->PostProcessOutputFiles();
        // The window can go away while events are processed, so the pointer is tested before the
        // flag at each of these points. Returning here keeps the log open for reading, since the
        // code that closes it comes last.
        if (!f->ProgressForm || f->ProgressForm->HasError)
            return;
        const bool browse = f->chkbxBrowse->isChecked();
        const bool publish = f->chkPublish->isChecked();
        if (browse || publish) {
            f->WriteToLog(QStringLiteral("The project will now be built") +
                              (publish ? QStringLiteral(" and published") : QString()) + QLatin1Char('.'),
                          ftNormal);
            // An unset hook counts as done. A build that reports false ends the run here, before
            // the status text and the browser.
            if (BuildAndPublish && !BuildAndPublish())
                return;
        }
        if (!f->ProgressForm || f->ProgressForm->HasError)
            return;
        // The site starts while the log is open, so what keeps it from
        // starting (its port taken, no password) is read where the run is.
        ShowRunStatus(RunStatusText(ModelProject->Get_ProjectFolder()));
        if (browse && BrowseProject)
            BrowseProject();
        if (!f->ProgressForm || f->ProgressForm->HasError)
            return;
        // Events go on during the pause, so the log stays usable until it closes. This point is
        // reached when no error was flagged.
        waitOnUiThread(SuccessCloseDelayMs);
        f->FreeProgressForm();
    } catch (const EGenerationAborted&) {
        // The log already says so; the clean-up does the rest.
        return;
    }
    // After this call the destructor finds nothing left to do.
    cleanup.finish();
}

// For folder "/srv/shop" without a site the text is "Generated into /srv/shop"; a site is added
// after " - ".
QString GenerationRun::RunStatusText(const QString& Folder, const QString& Site)
{
    return QStringLiteral("Generated into ") + QDir::toNativeSeparators(Folder)
           + (Site.isEmpty() ? QString() : QStringLiteral(" - ") + Site);
}

// The label is created on first use and belongs to the status bar. With no status bar the text is
// dropped, and RunStatus then returns an empty string.
void GenerationRun::ShowRunStatus(const QString& Text)
{
    if (!FRunStatus) {
        TMainForm* f = form();
        if (!f->StatusBar)
            return;
        FRunStatus = new QLabel(f->StatusBar);
        FRunStatus->setObjectName(QStringLiteral("RunStatus"));
        FRunStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
        f->StatusBar->addPermanentWidget(FRunStatus);
    }
    FRunStatus->setText(Text);
    // The full text stays readable here when the status bar is too narrow for it.
    FRunStatus->setToolTip(Text);
}

QString GenerationRun::RunStatus() const
{
    return FRunStatus ? FRunStatus->text() : QString();
}

// False means the run must stop. A node process that fails to start, crashes or ends with another
// exit code than 0 is logged as an error but still returns true; RunGeneration then tests HasError
// after the post-processing.
bool GenerationRun::runScript(const QString& Script)
{
    TMainForm* f = form();
    // The model's own error text goes first, because it tells more than the general message for an
    // empty script name below.
    const QString error = ModelProject->Get_ErrorText().trimmed();
    if (!error.isEmpty()) {
        f->WriteToLog(error, ftError);
        return false;
    }
    f->CheckGenerationAborted();
    if (Script.isEmpty()) {
        f->WriteToLog(QStringLiteral("Failed to create generation script."), ftError);
        return false;
    }
    if (!QFileInfo::exists(Script)) {
        f->WriteToLog(Script + QStringLiteral(" not found."), ftError);
        return false;
    }
    f->WriteToLog(QStringLiteral("Starting generation..."), ftNormal);
    const QString node = TExternalTool::NodeProgram();
    // Program and arguments stay separate list entries, so a path with spaces needs no quoting.
    f->ExecuteCommand = QStringList{node} + NodeArguments(ModelRoot->GetSetting(QStringLiteral("NodeMaxOldSpaceSize")),
                                                          ModelRoot->GetSetting(QStringLiteral("NodeGarbageCollection")),
                                                          Script);
    f->ExecuteDirectory = AppFolder + QStringLiteral("node");
    // The script finds the engine among the node modules: an update in the
    // user's copy first, then the install folder's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces a NODE_PATH inherited from the system. The colon is the list separator on Unix
    // systems.
    environment.insert(QStringLiteral("NODE_PATH"),
                       DataFolders::searchPath(QStringLiteral("node/node_modules")).join(QLatin1Char(':')));
    // Must come before ExecuteThreadAndWait, which starts the process.
    f->ExecuteThread->SetEnvironment(environment);
    // The theme stylesheets do not wait for the script: they compile while
    // it runs, started once node has been.
    QObject whileNodeRuns;
    // A zero timer fires on the next turn of the event loop, which comes while the call below
    // waits. The local object is its context: if this method is left before the timer fires, the
    // timer goes with it and the compile is not started late.
    QTimer::singleShot(0, &whileNodeRuns, [f] {
        try {
            f->StartThemeCompiles();
        } catch (...) {
            f->DropThemeCompiles();   // the passes compile them in their turn
        }
    });
    const TProcessOutcome outcome = f->ExecuteThreadAndWait();
    // A process that never ran properly has no exit code worth showing, so these cases are told
    // apart first. After a cancel the exit code is not reported as an error.
    if (!outcome.Started || outcome.Crashed || outcome.TimedOut) {
        f->WriteToLog(outcome.FailureText(QFileInfo(node).fileName()), ftError);
    } else if (!outcome.Cancelled && outcome.ExitCode != 0) {
        f->WriteToLog(QStringLiteral("The generation script ended with exit code %1.").arg(outcome.ExitCode),
                      ftError);
    }
    // The flag on the window is tested beside the outcome, so an abort counts even if the process
    // itself ended normally.
    if (outcome.Cancelled || (f->ProgressForm && f->ProgressForm->Aborted)) {
        f->DropThemeCompiles();
        f->SetNoProgress();
        return false;
    }
    return true;
}

// Looks at the folder's top level only; files of these names in subfolders stay.
void GenerationRun::removeOldProjectFiles(const QString& Folder)
{
    // Project files of the tools before csproj would confuse a build.
    QDir folder(Folder);
    for (const QString& name : folder.entryList({QStringLiteral("*.xproj")}, QDir::Files))
        folder.remove(name);
    for (const QString& name : folder.entryList({QStringLiteral("project.json")}, QDir::Files))
        folder.remove(name);
}

// A nested event loop keeps the window painting and answering, which a plain sleep would not. Zero
// or less returns at once.
void GenerationRun::waitOnUiThread(int Ms)
{
    if (Ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// ------------------------------------------------------------------ checks before the run

bool GenerationRun::preCheck(QObject* Sender)
{
    TMainForm* f = form();
    // Comes first because the later checks read the project's database. The order below matters
    // too: project folder and tools are looked at after the project's own settings, and clearing
    // the folder is the last step, so a refused check deletes nothing.
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() == 0) {
        Dialogs::ShowError(QStringLiteral("Please select a database first."));
        return false;
    }
    if (!checkSiteDatabase())
        return false;
    if (!checkUploadFolder() || !checkSecurity() || !checkUserLevels() || !checkTemplate())
        return false;
    QString folder;
    if (!checkProjectFolder(folder) || !checkDotNet())
        return false;
    fillMissingViewSql();
    const QString error = ModelProject->Get_ErrorText().trimmed();
    if (!error.isEmpty()) {
        Dialogs::ShowError(error);
        return false;
    }
    // The connection is asked for just when browsing or publishing is chosen, and an unset hook
    // means no test.
    if ((f->chkbxBrowse->isChecked() || f->chkPublish->isChecked()) && IsInternetAvailable && !IsInternetAvailable()) {
        Dialogs::ShowError(QStringLiteral("To browser and/or publish project, please connect to the internet."));
        return false;
    }
    if (Sender && SelectFilesToGenerate) {
        // Disabled while the selection is open and enabled again on both ways out, exception
        // included. The clean-up object of the run disables it once more afterwards.
        f->EnableGenerateButton(false);
        bool chosen = false;
        try {
            chosen = SelectFilesToGenerate();
        } catch (...) {
            f->EnableGenerateButton(true);
            throw;
        }
        f->EnableGenerateButton(true);
        if (!chosen)
            return false;
    }
    // isHidden asks whether the row itself was hidden; isVisible would also be false when another
    // tab is in front. checkProjectFolder has refused an empty folder by now, which withSlash
    // would have turned into "/".
    if (!f->lciClearFolder->isHidden() && f->chkClearFolder->isChecked() && ClearProjectFolder)
        ClearProjectFolder(withSlash(f->BrowEditDestFolder->text().trimmed()));
    return true;
}

// The site's data layer reaches PostgreSQL, MySQL/MariaDB and SQLite only: a
// site for another kind would build and then fail on every page, so the run
// stops before anything is written and says so in the log.
bool GenerationRun::checkSiteDatabase()
{
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    // No database means nothing to judge here.
    if (!database)
        return true;
    TSchemaConnection connection;
    connection.dbType = database->Get_DbType();
    connection.dbName = database->Get_DbName();
    connection.dbConnStr = database->Get_DbConnStr();
    connection.dbHost = database->Get_DbHost();
    connection.dbPort = database->Get_DbPort();
    connection.dbUid = database->Get_DbUid();
    connection.dbSchema = database->Get_DbSchema();
    // The connection is described to TSiteConnection as the site would use it, and an empty
    // provider is the sign that this kind is not served.
    if (!TSiteConnection::from(connection).provider.isEmpty())
        return true;
    TMainForm* f = form();
    // Borrowed from the full run so that the log window gets its "Close" button and the Generate
    // button returns when this method ends.
    TRunCleanup cleanup(f);
    f->ShowProgressForm(QStringLiteral("Generating Scripts..."));
    f->WriteToLog(QStringLiteral("The generated site has no data provider for this database (%1): sites are generated "
                                 "for PostgreSQL, MySQL or MariaDB, and SQLite through ODBC. Nothing was generated.")
                      .arg(connection.dbType),
                  ftError);
    return false;
}

// True at the first upload field that a generated page would let the user fill in. The caller has
// to make sure there is a database, as it is used here without a test.
bool GenerationRun::usesUploadField()
{
    BookmarkGuard bookmark(*form());
    const _KWDTablesPtr tables = ModelProject->Get_Database()->Get_Tables();
    for (int i = 1; i <= tables->Get_Count(); ++i) {
        const _KWDTablePtr table = ModelProject->Get_Database()->Get_Table(i);
        if (!table || !table->Get_TableGen())
            continue;
        // A field in the list counts only when rows can be edited, added or copied in place, since
        // a plain list takes no input. Add, edit and multi-update count by themselves.
        const bool inlineList = table->Get_TableInlineEdit() || table->Get_TableInlineAdd() || table->Get_TableInlineCopy();
        const _KWDFieldsPtr fields = table->Get_Fields();
        for (int j = 1; j <= fields->Get_Count(); ++j) {
            const _KWDFieldPtr field = fields->Get_Item(j);
            if (field->Get_FieldEditTag() != QLatin1String("FILE"))
                continue;
            if ((field->Get_FieldList() && inlineList) || field->Get_FieldAdd() || field->Get_FieldEdit()
                || field->Get_FieldMultiUpdate())
                return true;
        }
    }
    return false;
}

// A missing, disabled or hidden control is passed over silently. The checks therefore bring the
// right tab to the front before they call this.
void GenerationRun::focusControl(const char* Name)
{
    auto* control = form()->findChild<QWidget*>(QLatin1String(Name));
    if (control && control->isEnabled() && control->isVisible())
        control->setFocus();
}

bool GenerationRun::checkUploadFolder()
{
    // The database test stands first because usesUploadField relies on it. The check holds the run
    // up as long as the flag is set; once it is off, an empty upload folder passes.
    if (!ModelProject->Get_Database() || !usesUploadField() || !ModelProject->Get_UploadFolder().isEmpty()
        || !ShowAgainFlags[48])
        return true;
    TMainForm* f = form();
    // The tabs are nested, so they are switched from the outside in; otherwise the edit box would
    // not be visible and could not take the focus.
    f->PageControl2->setCurrentWidget(f->TabASP);
    f->pcOptions->setCurrentWidget(f->TabASPGeneralOptions);
    if (auto* pages = f->findChild<QTabWidget*>(QStringLiteral("pcGeneralOptions"))) {
        if (auto* upload = f->findChild<QWidget*>(QStringLiteral("tsFileUpload")))
            pages->setCurrentWidget(upload);
    }
    focusControl("edUploadPath");
    f->ShowAgainMessage(48, mtInformation,
                        QStringLiteral("Upload folder is unspecified. If you use file upload, please specify an upload "
                                       "folder and setup write permission."));
    return false;
}

void GenerationRun::showSecurityTab()
{
    TMainForm* f = form();
    // The user's place is left alone when the settings are not in front. The security controls are
    // then normally not visible, and focusControl does nothing.
    if (f->pcMain->currentWidget() == f->tsSettings)
        f->PageControl2->setCurrentWidget(f->TabSecurity);
}

bool GenerationRun::checkSecurity()
{
    const QString type = ModelProject->Get_SecurityType();
    // "Both" sets this flag and the next, so both groups of fields must be complete. A type that
    // is none of the three passes without a test.
    const bool hardCode = type == QLatin1String("Hard Code") || type == QLatin1String("Both");
    const bool useTable = type == QLatin1String("Use Table") || type == QLatin1String("Both");
    const QString userName = ModelProject->Get_AdminUserName();
    if (hardCode && (userName.isEmpty() || ModelProject->Get_AdminPassword().isEmpty())) {
        Dialogs::ShowError(QStringLiteral("Administrator login name and password cannot be blank."));
        showSecurityTab();
        // The focus goes to the first blank field: with a user name given, it is the password.
        focusControl(userName.isEmpty() ? "EditSecuUserName" : "EditSecuPwd");
        return false;
    }
    const QString table = ModelProject->Get_SecurityTable();
    const QString login = ModelProject->Get_LoginNameField();
    if (useTable && (table.isEmpty() || login.isEmpty() || ModelProject->Get_PasswordField().isEmpty())) {
        Dialogs::ShowError(QStringLiteral("To enable security, all of the following properties must be provided:\r\n"
                                          "User Table, Login Name Field and Password Field."));
        showSecurityTab();
        // Same order as in the message: table, then login name, then password.
        focusControl(table.isEmpty() ? "CbBxSecuTbl" : login.isEmpty() ? "CbBxSecuUNameFd" : "CbBxSecuPwdFd");
        return false;
    }
    return true;
}

bool GenerationRun::checkUserLevels()
{
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    // Complains just when a level field is chosen and the level list is empty.
    if (!database || database->Get_UserLevelField().isEmpty() || !database->Get_DefaultUserLevels().isEmpty())
        return true;
    Dialogs::ShowError(QStringLiteral("You have selected an User Level Field but no user levels have been defined."));
    showSecurityTab();
    focusControl("btnUserLevel");
    return false;
}

bool GenerationRun::checkTemplate()
{
    const QString file = form()->TemplateFileOpenEdit->text();
    if (file.isEmpty()) {
        Dialogs::ShowError(QStringLiteral("Please specify template file."));
        return false;
    }
    // isFile refuses a folder of that name as well as a missing path.
    if (!QFileInfo(file).isFile()) {
        Dialogs::ShowError(file + QStringLiteral(" does not exist."));
        return false;
    }
    ModelProject->Set_TemplateFile(file);
    return true;
}

// Leaves the trimmed path with a slash at its end in Folder, so " /srv/out " becomes "/srv/out/".
// A missing folder is created here, before later checks, and so can stay behind empty when one of
// those fails.
bool GenerationRun::checkProjectFolder(QString& Folder)
{
    Folder = form()->BrowEditDestFolder->text().trimmed();
    if (Folder.isEmpty()) {
        Dialogs::ShowError(QStringLiteral("Please specify project folder."));
        return false;
    }
    Folder = withSlash(Folder);
    QString problem;
    if (!QFileInfo(Folder).isDir() && !CreateFolder(Folder, problem)) {
        Dialogs::ShowError(problem);
        return false;
    }
    ModelProject->Set_ProjectFolder(Folder);
    return true;
}

bool GenerationRun::checkDotNet()
{
    const QString info = TDotNetInfoCache::Info();
    ModelRoot->SetSetting(QStringLiteral("DotNetInfo"), info);
    QString version;
    const QString error = CheckDotNetTools(info, GetProjectSettingText(QStringLiteral("AspNetCoreVersion")), version);
    // Three outcomes: tools that are new enough are recorded even if the project wants newer ones,
    // missing tools clear the settings, and tools that are too old leave both settings as they
    // were.
    if (!version.isEmpty()) {
        ModelRoot->SetSetting(QStringLiteral("DotNetCliVersion"), version);
        ModelRoot->SetSetting(QStringLiteral("UseCsProj"), true);
    } else if (error.startsWith(QLatin1String(".NET Command Line Tools not found."))) {
        ModelRoot->SetSetting(QStringLiteral("DotNetCliVersion"), QString());
        ModelRoot->SetSetting(QStringLiteral("UseCsProj"), false);
    }
    if (error.isEmpty())
        return true;
    Dialogs::ShowError(error);
    return false;
}

void GenerationRun::fillMissingViewSql()
{
    HourglassCursor hourglass;
    // Views are asked for just when the project synchronizes automatically, while the refresh of
    // the output files at the end happens either way.
    if (ModelProject->Get_AutoSynchronize()) {
        BookmarkGuard bookmark(*form());
        const _KWDDatabasePtr database = ModelProject->Get_Database();
        const int count = database->Get_Tables()->Get_Count();
        for (int i = 1; i <= count; ++i) {
            const _KWDTablePtr table = database->Get_Table(i);
            // Passes over all but views that are marked for generation and have no SQL yet, so SQL
            // that is already there is not replaced.
            if (!table || table->Get_TableType() != QLatin1String("VIEW") || !table->Get_TableGen()
                || !table->Get_ViewSQL().isEmpty())
                continue;
            // One view the database will not describe keeps the others going.
            QString name = table->Get_TableName();
            QString sql;
            try {
                if (form()->DoView(QStringLiteral("SHOW"), name, sql))
                    table->Set_ViewSQL(sql);
            } catch (...) {
            }
        }
    }
    ModelRoot->RefreshOutputFiles();
}

bool GenerationRun::HasTableGen()
{
    // Without a project or a database the answer is false, not an error.
    if (!ModelProject || !ModelProject->Get_Database())
        return false;
    BookmarkGuard bookmark(*form());
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    const int count = database->Get_Tables()->Get_Count();
    for (int i = 1; i <= count; ++i) {
        const _KWDTablePtr table = database->Get_Table(i);
        if (table && table->Get_TableGen())
            return true;
    }
    return false;
}

// ------------------------------------------------------------------ folders

namespace {

// Turns an error number of mkdir into plain words; numbers not listed get a general phrase, and
// CreateFolder adds the system's own text after it.
QString FolderProblemInWords(int Error)
{
    switch (Error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied (you may not write in the folder above it)");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case ENOTDIR:
    // mkdir also reports this for an existing folder, but CreateFolder lets that case pass before
    // it asks for words.
    case EEXIST:
        return QStringLiteral("a file of that name is in the way");
    case ENAMETOOLONG:
        return QStringLiteral("the name is too long");
    default:
        return QStringLiteral("the system refused it");
    }
}

} // namespace

// For "/srv/a/b" it tries "/srv", "/srv/a" and "/srv/a/b" in turn. Problem is empty on success;
// after a failure the levels already made stay in place.
bool GenerationRun::CreateFolder(const QString& Folder, QString& Problem)
{
    Problem.clear();
    const QString path = QDir::cleanPath(QDir(Folder).absolutePath());
    // Each missing level is made in turn, so the level that fails and the
    // system's reason are known.
    QString built;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        built += QLatin1Char('/') + part;
        if (QFileInfo(built).isDir())
            continue;
        // Kept in a variable of its own, because the pointer handed to mkdir is valid only as long
        // as this array lives.
        const QByteArray native = QFile::encodeName(built);
        // A folder that appears between the test above and this call, made by another process,
        // counts as success. The mode is still narrowed by the process's umask.
        if (::mkdir(native.constData(), 0777) == 0 || (errno == EEXIST && QFileInfo(built).isDir()))
            continue;
        // Copied before the message is built, since calls made while building it could overwrite
        // errno.
        const int error = errno;
        Problem = QStringLiteral("The project folder %1 could not be created: %2.\r\n\r\nFailed to create %3: %4")
                      .arg(QDir::toNativeSeparators(path), FolderProblemInWords(error), QDir::toNativeSeparators(built),
                           QString::fromLocal8Bit(::strerror(error)));
        return false;
    }
    return true;
}
