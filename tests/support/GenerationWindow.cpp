/*
 * Drives a whole generation through the real main window. SetUp builds the form, openProject or
 * openSqliteProject connects a project, showGeneratePage picks the folder, and clickGenerate runs
 * it and returns a RunLog of what the progress window showed. The click blocks while the run
 * lasts, so a timer living beside it reads the window and answers dialogs. DotnetBuild and
 * ScopedEnvironment help with building the result and with temporary environment variables.
 */
#include "support/GenerationWindow.h"

#include "support/NoDialogExpected.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/ProgressForm.h"
#include "generation/frmGenerate.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "workspace/dmUniDac.h"
#include "xmlbinding/theme/XMLThemeType.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

QStringList RunLog::lines() const
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

GenerationWindow::GenerationWindow() = default;
GenerationWindow::~GenerationWindow() = default;

void GenerationWindow::SetUp()
{
    // A data module is made only when none exists; a set m_dataModule later tells TearDown that
    // this fixture owns it.
    if (!dmUniDac) {
        m_dataModule = std::make_unique<TdmUniDac>();
        dmUniDac = m_dataModule.get();
    }
    form = std::make_unique<TMainForm>();
    form->SuccessCloseDelayMs = 20;
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void GenerationWindow::TearDown()
{
    // The progress window and the project are cleared while the main form still exists, since both
    // go through it. The data module goes last, and its global pointer is cleared before the
    // object is deleted.
    form->FreeProgressForm();
    if (ModelRoot && !ProjectName.isEmpty())
        form->ClearProj(true);
    form.reset();
    ProjectName.clear();
    DatabaseName.clear();
    ModelProject.reset();
    if (m_dataModule) {
        dmUniDac = nullptr;
        m_dataModule.reset();
    }
}

void GenerationWindow::openProject(const QString& dbName, const QString& dbType, const QString& connStr,
                                   const QString& schema, const QString& host, const QString& port,
                                   const QString& user, const QStringList& keep, const QString& password)
{
    form->NewProj();
    ModelRoot->Connect(dbName, dbType, "", "", false, connStr, schema, host, port, user, password, "", "DIRECT", "", "");
    ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1);
    DatabaseName = dbName;
    form->BrowseData();
    form->UpdateGenerateButton();
    // An empty list leaves the tables' generation flags as they were after connecting.
    if (keep.isEmpty())
        return;
    const _KWDDatabasePtr database = ModelRoot->Get_Project()->Get_Database();
    // Tables are counted from 1. With keep holding just "orders", that table is switched on and
    // every other one off.
    for (int i = 1; i <= database->Get_Tables()->Get_Count(); ++i) {
        const _KWDTablePtr table = database->Get_Table(i);
        table->Set_TableGen(keep.contains(table->Get_TableName()));
    }
}

void GenerationWindow::openSqliteProject(const QStringList& statements)
{
    const QString path = dir.filePath("shop.db");
    {
        // The inner block ends the life of the connection object before removeDatabase, which
        // would otherwise warn that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "generation-window-sqlite");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : statements)
            ASSERT_TRUE(QSqlQuery(db).exec(statement)) << qPrintable(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase("generation-window-sqlite");
    // The project opens the same file through ODBC, so an ODBC driver named SQLite3 has to be
    // installed.
    openProject("SHOP", "ODBC", "Driver=SQLite3;Database=" + path);
}

void GenerationWindow::applyTheme(const QString& themeFile)
{
    const TXMLThemeType theme = LoadTheme(AppFolder + "themes/" + themeFile);
    ASSERT_GT(theme.Count(), 0) << qPrintable(themeFile);
    for (int i = 0; i < theme.Count(); ++i)
        ModelRoot->SetSetting(theme.Get_Style(i).Get_Id(), theme.Get_Style(i).Get_Value());
    ModelProject->Set_Theme(theme.Get_Name());
}

void GenerationWindow::showGeneratePage(const QString& folder)
{
    form->dxBarBtnGenClick();
    form->TabGenerateShow();
    form->BrowEditDestFolder->setText(folder);
}

RunLog GenerationWindow::clickGenerate(const std::function<void()>& during, const BoxAnswer& answerBox)
{
    RunLog log;
    // Without a callback this starts as true, so the callback is never tried.
    bool duringDone = !during;
    // Reads the window at every turn of the run's waits; the last reading is
    // the window as it stood when the run ended.
    QTimer watch;
    // A zero interval fires whenever the event loop has nothing else to do.
    watch.setInterval(0);
    QPointer<QProgressBar> watchedBar;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The file selection: generate what the project has chosen.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<TfrmGenerate*>(modal)) {
            if (files->isVisible())
                QTest::mouseClick(files->btnGenerate, Qt::LeftButton);
            return;
        }
        // Boxes go to the caller's answer, if there is one; the progress window is not read in
        // that turn.
        if (modal && modal->isVisible() && answerBox) {
            answerBox(modal);
            return;
        }
        TProgressForm* window = form->ProgressForm;
        if (!window)
            return;
        // The QPointer turns null when its bar is deleted, so the bar of a new window is followed
        // as well. The connection is tied to the timer and ends with it, as it writes to a local
        // log.
        if (watchedBar != window->ProgressBar1) {
            // The bar may reach its end and the window close between two
            // turns of this timer: follow the bar's own changes.
            watchedBar = window->ProgressBar1;
            QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, &watch,
                             [&log](int value) { log.bar = value; });
        }
        log.text = window->Memo1->toPlainText();
        log.hasError = window->HasError;
        log.bar = window->ProgressBar1->value();
        log.button = window->btnCancel->text();
        if (!duringDone && log.text.contains("Starting generation...")) {
            // Set before the call, because the callback may run the event loop and bring this
            // handler back in.
            duringDone = true;
            during();
        }
    });
    watch.start();
    // A run that shows a box has failed its test; the box must not hang it.
    NoDialogExpected noDialog([answered = bool(answerBox)](QWidget* modal) {
        // Lets every dialog through when the caller answers boxes, otherwise only the file
        // selection.
        return answered || qobject_cast<TfrmGenerate*>(modal);
    });
    QTest::mouseClick(form->BtnGenerate, Qt::LeftButton);
    watch.stop();
    // A window still open is read once more for its final state. If it has closed, the log keeps
    // the last reading.
    if (TProgressForm* window = form->ProgressForm) {
        log.text = window->Memo1->toPlainText();
        log.hasError = window->HasError;
        log.bar = window->ProgressBar1->value();
        log.button = window->btnCancel->text();
        log.windowOpenAfterRun = true;
    }
    return log;
}

// True only when the build ended by itself with exit code 0. It gets 30 seconds to start and 420
// seconds to finish; the output is filled in on failure too.
bool DotnetBuild(const QString& folder, QString& output)
{
    QProcess dotnet;
    dotnet.setProcessChannelMode(QProcess::MergedChannels);
    dotnet.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No first-run notices, telemetry or update checks: they only cost time here.
    for (const char* name : {"DOTNET_CLI_TELEMETRY_OPTOUT", "DOTNET_NOLOGO", "DOTNET_SKIP_FIRST_TIME_EXPERIENCE",
                             "DOTNET_CLI_WORKLOAD_UPDATE_NOTIFY_DISABLE"})
        environment.insert(name, "1");
    dotnet.setProcessEnvironment(environment);
    dotnet.start("dotnet", {"build", "-nologo"});
    if (!dotnet.waitForStarted(30000)) {
        output = "dotnet did not start: " + dotnet.errorString();
        return false;
    }
    const bool ended = dotnet.waitForFinished(420000);
    output = QString::fromUtf8(dotnet.readAll());
    return ended && dotnet.exitStatus() == QProcess::NormalExit && dotnet.exitCode() == 0;
}

// The old value is read before it is overwritten. The separate flag is needed because qgetenv
// returns an empty value both for an unset variable and for one set to nothing.
ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value.toLocal8Bit());
}

// A variable that did not exist before is removed again, not left behind empty.
ScopedEnvironment::~ScopedEnvironment()
{
    if (m_had)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}
