// A whole generation, as a user does it: a project on a real database, the
// Generate page, a click on Generate, and the site the run wrote built with
// the real .NET SDK.

#include "app/Globals.h"
#include "endtoend/SiteWindow.h"
#include "app/MainForm.h"
#include "generation/ProcessTools.h"
#include "generation/SiteBrowser.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Shell.h"
#include "support/GeneratedFiles.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// An unreadable file and an empty one both give an empty string. A check that a text is present
// therefore fails on a file that was not written, while a check that a text is absent passes on
// it.
QString readText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Joins the process id and the clock's milliseconds modulo 100,000,000, so process 4211 at
// 1700000012345 ms gives "4211_12345". Test runs at the same time on one server then get different
// table and schema names. Two calls in the same millisecond give the same text, so a test calls
// this once and keeps the result.
QString uniqueSuffix()
{
    return QString::number(QCoreApplication::applicationPid()) + "_" +
        QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
}

// Runs statements on a connection the opener makes; each must succeed unless `mayFail`.
void exec(const std::function<QSqlDatabase(const QString&)>& open, const QStringList& statements,
          bool mayFail = false)
{
    // The connection is registered under a name of its own, so it never replaces one the
    // application has open.
    const QString name = "site-generation-" + uniqueSuffix();
    {
        // The handle and its queries live in this inner block because Qt wants them gone before
        // removeDatabase; otherwise it warns that the connection is still in use.
        QSqlDatabase db = open(name);
        // A fatal assertion needs a function returning void and leaves just this helper; the
        // calling test goes on after it.
        ASSERT_TRUE(db.isOpen()) << qPrintable(db.lastError().text());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            // The statement runs in both modes; `mayFail` decides only whether its result is
            // checked. Each statement gets a fresh query, so lastError() belongs to that
            // statement.
            const bool done = query.exec(statement);
            if (!mayFail)
                EXPECT_TRUE(done) << qPrintable(statement + ": " + query.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Port 0 makes the system pick an unused port. The server is closed when it goes out of scope
// here, so the generated site can bind the port afterwards.
int freePort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
}

// Waits (bounded) for the first of the object's signals; false on time-out.
template <typename Object, typename... Signal>
bool waitForAny(Object* object, int timeoutMs, Signal... signal)
{
    // A signal sent before the connections below are made is not seen, so callers first test
    // whether the object has already finished or is still waiting.
    QEventLoop loop;
    bool signalled = false;
    (QObject::connect(object, signal, &loop, [&] {
         // Both the signal and the timer quit the loop; this flag is what tells them apart in the
         // returned value.
         signalled = true;
         loop.quit();
     }),
     ...);
    // The loop is the timer's context object, so a timer still pending when the loop is destroyed
    // no longer fires into it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return signalled;
}

// The page's text at the address, or the reason it could not be read; its
// HTTP status in `status` when asked.
QString httpGet(const QUrl& url, int* status = nullptr)
{
    QNetworkAccessManager network;
    // Without this a system-wide proxy could be asked for pages on the local machine and would not
    // find the site.
    network.setProxy(QNetworkProxy::NoProxy);
    // Declared after the manager, the reply is destroyed before it. The reply is the manager's
    // child, so the other order would delete it twice.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    if (!reply->isFinished() && !waitForAny(reply.get(), 60000, &QNetworkReply::finished))
        return "no answer from " + url.toString();
    // Set before the error test below, because Qt reports a 404 as an error and the caller still
    // wants its number. On a time-out `status` is left as it was; a reply without an HTTP status
    // gives 0.
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString() + ": " + QString::fromUtf8(reply->readAll());
    return QString::fromUtf8(reply->readAll());
}

// Signs in on the site's login page as a browser does (its form's token and
// cookie with it); the answer's HTTP status and text.
int signIn(const QString& loginPage, const QString& user, const QString& password, QString& answer)
{
    // The manager holds the cookies, so the cookie that came with the form goes back with the
    // post. A new manager for each call means that each sign-in starts without a session.
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    // A successful sign-in answers with a redirect. Following it would hide the 302 behind the
    // status of the page it leads to.
    network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    const auto wait = [](QNetworkReply* reply) {
        if (!reply->isFinished())
            waitForAny(reply, 60000, &QNetworkReply::finished);
    };
    std::unique_ptr<QNetworkReply> form(network.get(QNetworkRequest(QUrl(loginPage))));
    wait(form.get());
    // The pattern wants the attributes in exactly this order. If the field is not found, the token
    // is empty and the post goes out with an empty one.
    const QRegularExpression tokenField(R"re(name="__RequestVerificationToken" type="hidden" value="([^"]+)")re");
    const QString token = tokenField.match(QString::fromUtf8(form->readAll())).captured(1);
    QNetworkRequest request{QUrl(loginPage)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Each value is percent-encoded, since a "+" in a form body would be read as a space and a "&"
    // would start another field.
    const QByteArray body = "__RequestVerificationToken=" + QUrl::toPercentEncoding(token) +
                            "&username=" + QUrl::toPercentEncoding(user) + "&password=" +
                            QUrl::toPercentEncoding(password);
    std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    wait(reply.get());
    answer = QString::fromUtf8(reply->readAll());
    // Returns 0 when no HTTP answer came within the minute, which matches neither the 200 of a
    // refusal nor the 302 of a success.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Ends the site's server, with everything it started, when the test ends.
struct ServerStopper
{
    // Borrowed, not owned: the stopper must go out of scope while the form still exists, which
    // holds for a local variable of the test body.
    TMainForm* form;
    // As a destructor it also runs when a fatal assertion leaves the test early. SiteBrowser() is
    // null when no run got as far as browsing, and then there is nothing to end.
    ~ServerStopper()
    {
        if (form->SiteBrowser())
            KillProcessGroup(form->SiteBrowser()->ProcessId());
    }
};

// generate() and expectGoodSite() belong together: the colours, the "Hello", the ".box" and the
// encoded title that the second looks for come from what the first sets. A change to one needs the
// matching change to the other.
class SiteGenerationTest : public SiteWindow
{
protected:
    // Generates the open project into `site` and checks what every site
    // must hold; the run's log.
    RunLog generate(const QString& site)
    {
        // The body and link colours expected in site.css and vexlon.css are this theme's.
        applyTheme("ocean.xml");
        showGeneratePage(site);
        EXPECT_EQ(form->TemplateFileOpenEdit->text(), AppFolder + "templates/" + TemplateZipName)
            << "the shipped package is the default";
        // The "&" is there on purpose: the layout must show the title as "Shop &amp; Co".
        ModelProject->Set_HtmlTitle("Shop & Co");
        ModelProject->Set_GlobalScripts(writeFile("extra/a.js", "function hello(name) { return 'Hello ' + name; }\n"));
        ModelProject->Set_GlobalStylesheets(writeFile("extra/a.css", ".box { margin-left: 4px; }\n"));
        // expectGoodSite then wants site-rtl.css and vexlon-rtl.css beside the originals.
        ModelRoot->SetSetting("UseCssFlip", 1);
        return clickGenerate();
    }

    // The path is taken under the test's own folder and its parent folders are made first. The
    // file is closed, and so flushed, when the function returns, before generation reads it.
    QString writeFile(const QString& relative, const QByteArray& text)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // How the layout links a file of wwwroot: resolved under the site's path base.
    static QString linkTo(const QString& file) { return "href=\"@Url.Content(\"~/" + file + "\")\""; }

    // Every stylesheet the run wrote is linked by the layout (right-to-left
    // copies aside), and every stylesheet linked was written.
    static void expectStylesheetsLinked(const QString& site, const QString& layout)
    {
        const QDir root(site + "/wwwroot");
        // The first half goes from disk to layout. Paths are taken relative to wwwroot with
        // forward slashes, the form in which the layout writes them after "~/".
        for (QDirIterator it(root.path(), {"*.css"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = root.relativeFilePath(it.next());
            if (!file.endsWith("-rtl.css"))
                EXPECT_TRUE(layout.contains(linkTo(file))) << "not linked: " << qPrintable(file);
        }
        // The second half goes from layout to disk: a link to "~/css/site.css" gives
        // "css/site.css", which is then looked up under wwwroot.
        const QRegularExpression link(R"re(href="@Url\.Content\("~/([^"]+\.css)"\)")re");
        for (QRegularExpressionMatchIterator it = link.globalMatch(layout); it.hasNext();) {
            const QString file = it.next().captured(1);
            EXPECT_TRUE(root.exists(file)) << "linked but not written: " << qPrintable(file);
        }
    }

    // The log of a clean run, the pages naming the real tables and columns,
    // the generation log listing exactly what was written, and a site the
    // .NET SDK builds.
    void expectGoodSite(const RunLog& log, const QString& site, const QString& orders, const QString& customers)
    {
        EXPECT_FALSE(log.hasError) << qPrintable(log.text);
        EXPECT_FALSE(log.windowOpenAfterRun) << "a clean run closes its window";
        EXPECT_EQ(log.bar, 100) << qPrintable(log.text);
        // Positions in this list prove the order of the steps. With a regular expression, indexOf
        // wants the whole line to match, so a longer line holding the same words does not count.
        const QStringList lines = log.lines();
        const int unpacking = lines.indexOf("Unpacking template " + TemplateZipName + "...");
        const int written = lines.indexOf(QRegularExpression("Generation script written: \\d+ file\\(s\\) to generate\\."));
        const int starting = lines.indexOf("Starting generation...");
        const int completed = lines.indexOf(QRegularExpression("Generation completed: \\d+ file\\(s\\)\\."));
        // indexOf gives -1 for a line that is not there. With the first position required to be at
        // least 0 and each later one to be greater, a single absent line breaks the chain.
        EXPECT_TRUE(unpacking >= 0 && unpacking < written && written < starting && starting < completed)
            << qPrintable(log.text);
        EXPECT_FALSE(log.text.contains("skipped")) << qPrintable(log.text);
        // Then the stylesheets, the bundles and the minified scripts.
        const int compiling = lines.indexOf("Compiling vexlon.css...");
        const int compilingSite = lines.indexOf("Compiling site.scss...");
        const int bundling = lines.indexOf("Bundling scripts...");
        const int bundlingStyles = lines.indexOf("Bundling stylesheets...");
        const int compressing = lines.indexOf("Compressing site.js...");
        EXPECT_TRUE(completed < compiling && compiling < compilingSite && compilingSite < bundling &&
                    bundling < bundlingStyles && bundlingStyles < compressing)
            << qPrintable(log.text);
        EXPECT_TRUE(lines.contains("Compressing vexlon.js...")) << qPrintable(log.text);

        const QString css = site + "/wwwroot/css/";
        EXPECT_TRUE(readText(css + "site.css").contains("#eaf2f8", Qt::CaseInsensitive)) << "the theme's body colour";
        EXPECT_TRUE(readText(css + "vexlon.css").contains("#1f618d", Qt::CaseInsensitive)) << "the theme's link colour";
        EXPECT_FALSE(readText(css + "site-rtl.css").isEmpty());
        EXPECT_TRUE(readText(css + "vexlon-rtl.css").contains("margin-right") ||
                    readText(css + "vexlon-rtl.css").contains("right")) << "a right-to-left copy";
        // The word comes from the script that generate() adds, so it shows that the project's
        // global scripts got into the bundle.
        EXPECT_TRUE(readText(site + "/wwwroot/js/vexlon-bundle.js").contains("Hello"));
        EXPECT_TRUE(readText(css + "vexlon-bundle.css").contains(".box"));
        const QString minified = readText(site + "/wwwroot/js/site.js");
        EXPECT_FALSE(minified.contains("Site scripts of")) << "comments go: " << qPrintable(minified);
        EXPECT_FALSE(minified.contains("siteTitle")) << "names are mangled: " << qPrintable(minified);
        // No backup copy of the script may stay in the site's folder after compressing.
        EXPECT_FALSE(QFile::exists(site + "/wwwroot/js/site.js.bak"));

        const QString list = readText(site + "/Views/" + orders + "/" + orders + "List.cshtml");
        EXPECT_TRUE(list.contains("Models." + orders + "ListModel")) << qPrintable(list);
        const QString model = readText(site + "/Models/" + orders + ".cs");
        for (const char* column : {"Name = \"order_id\"", "Name = \"customer\"", "Name = \"amount\""})
            EXPECT_TRUE(model.contains(column)) << column;
        EXPECT_TRUE(readText(site + "/Models/" + customers + ".cs").contains("Name = \"" + customers + "\""));
        const QString menu = readText(site + "/Views/Shared/_Layout.cshtml");
        EXPECT_TRUE(menu.contains(">" + customers + "</a>") && menu.contains(">Shop &amp; Co</a>"));
        EXPECT_TRUE(menu.contains("~/js/vexlon-bundle.js") && menu.contains("~/css/vexlon-bundle.css"))
            << "the bundles written are linked";
        expectStylesheetsLinked(site, menu);

        // The two lists are compared before the build, which writes output folders of its own into
        // the site that no generation log names.
        const GeneratedFiles files(site);
        EXPECT_EQ(files.logged, files.onDisk);

        QString output;
        EXPECT_TRUE(DotnetBuild(site, output)) << qPrintable(output);
        // The leading space matters: "10 Error(s)" contains "0 Error(s)" but not " 0 Error(s)".
        EXPECT_TRUE(output.contains(" 0 Error(s)")) << qPrintable(output);
    }
};

} // namespace

TEST_F(SiteGenerationTest, ASqliteProjectThroughItsDataSourceGivesASiteThatBuilds)
{
    const QString dsn = TestDatabases::odbcSqliteDsn();
    if (dsn.isEmpty())
        VEXLON_MISSING("ODBC data source unset");
    // One suffix serves both tables, and the generated files take their names from the tables, so
    // the expected paths are built from these same two strings.
    const QString suffix = uniqueSuffix();
    const QString customers = "gen_customers_" + suffix;
    const QString orders = "gen_orders_" + suffix;
    const auto open = [&](const QString& name) { return TestDatabases::openOdbc(name, dsn); };
    exec(open, {"CREATE TABLE " + customers + " (customer_id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
                "CREATE TABLE " + orders + " (order_id INTEGER PRIMARY KEY, customer INTEGER, amount NUMERIC(10,2))",
                "INSERT INTO " + customers + " VALUES (1, 'Ann')",
                "INSERT INTO " + orders + " VALUES (1, 1, 12.5)"});

    // The last list names just the two tables made above, whatever else the data source holds.
    openProject(dsn, "ODBC", "", {}, {}, {}, {}, {customers, orders});
    const QString site = dir.filePath("sqlite-site");
    const RunLog log = generate(site);
    expectGoodSite(log, site, orders, customers);
    const QString settings = readText(site + "/appsettings.json");
    EXPECT_TRUE(settings.contains("\"Provider\": \"Sqlite\"")) << qPrintable(settings);
    EXPECT_TRUE(settings.contains("Data Source=" + QDir(qEnvironmentVariable("ODBCSYSINI")).filePath("")))
        << "the data source's file: " << qPrintable(settings);

    // Failures are allowed here, so tidying up cannot turn a good run into a failed one.
    exec(open, {"DROP TABLE " + orders, "DROP TABLE " + customers}, true);
}

TEST_F(SiteGenerationTest, APostgreSqlProjectGivesASiteThatBuilds)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    // A schema of its own lets the tables have plain names, and dropping it with CASCADE removes
    // them together.
    const QString schema = "gen_" + uniqueSuffix();
    const auto open = [](const QString& name) { return TestDatabases::openPostgres(name); };
    exec(open, {"CREATE SCHEMA " + schema,
                "CREATE TABLE " + schema + ".customers (customer_id integer PRIMARY KEY, name varchar(40) NOT NULL)",
                "CREATE TABLE " + schema + ".orders (order_id serial PRIMARY KEY, customer integer, "
                "amount numeric(10,2))"});

    openProject(pg.database, "PostgreSQL", "", schema, pg.host, QString::number(pg.port), pg.user);
    const QString site = dir.filePath("pg-site");
    // A theme stylesheet left out in the file selection is neither written nor linked.
    ModelRoot->RefreshOutputFiles();
    ModelProject->Set_OtherFilesSelection("@bootstrapthemecss=0");
    const RunLog log = generate(site);
    expectGoodSite(log, site, "orders", "customers");
    const QString layout = readText(site + "/Views/Shared/_Layout.cshtml");
    EXPECT_FALSE(QFile::exists(site + "/wwwroot/css/bootstrap-theme.css"));
    EXPECT_FALSE(layout.contains("bootstrap-theme.css")) << qPrintable(layout);
    // The skin is read after generate(), because it is there that the theme is applied.
    const QString skin = ModelRoot->GetSetting("ThemeSkinClass").toString();
    EXPECT_FALSE(skin.isEmpty()) << "the theme names a skin";
    EXPECT_TRUE(layout.contains(linkTo("adminlte/css/AdminLTE.css")) && layout.contains("<body class=\"" + skin + "\">"))
        << "the admin stylesheet is linked, its skin applied: " << qPrintable(layout);
    const QString settings = readText(site + "/appsettings.json");
    EXPECT_TRUE(settings.contains("\"Provider\": \"Npgsql\"")) << qPrintable(settings);
    // The last three values go in with one call, so a "%" and digit inside a database or user name
    // is not taken for a place marker.
    EXPECT_TRUE(settings.contains(QString("Host=%1;Port=%2;Database=%3;Username=%4;Search Path=%5")
                                      .arg(pg.host)
                                      .arg(pg.port)
                                      .arg(pg.database, pg.user, schema)))
        << qPrintable(settings);

    exec(open, {"DROP SCHEMA " + schema + " CASCADE"}, true);
}

TEST_F(SiteGenerationTest, BrowseBuildsAndStartsAPostgreSqlSiteWhoseListPageShowsTheTablesRows)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    const QString schema = "browse_" + uniqueSuffix();
    const auto open = [](const QString& name) { return TestDatabases::openPostgres(name); };
    exec(open, {"CREATE SCHEMA " + schema,
                "CREATE TABLE " + schema + ".customers (customer_id integer PRIMARY KEY, name varchar(40))",
                "INSERT INTO " + schema + ".customers VALUES (1, 'Ann'), (2, 'Bob & Co')"});
    openProject(pg.database, "PostgreSQL", "", schema, pg.host, QString::number(pg.port), pg.user);
    const int port = freePort();
    ModelRoot->SetSetting("KestrelPort", QString::number(port));
    ModelRoot->SetSetting("AreaName", "admin");
    ModelProject->Set_BrowseAfterGeneration(true);
    ModelProject->Set_WebServer(1);
    QList<QUrl> opened;
    // Replaces the real opener for the length of the test: addresses are recorded, and true
    // reports them as opened, so no browser starts on the test machine.
    const Shell::ScopedOpener opener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const ScopedEnvironment noLogo("DOTNET_NOLOGO", "1");
    const ScopedEnvironment noTelemetry("DOTNET_CLI_TELEMETRY_OPTOUT", "1");
    // Declared after the opener, so it is destroyed first: the server is ended while addresses
    // still go to the recording opener.
    const ServerStopper stopper{form.get()};

    // The space in the folder name makes the build and the start of the site cope with quoting.
    const QString site = dir.filePath("browse site");
    showGeneratePage(site);
    ASSERT_TRUE(form->chkbxBrowse->isChecked());
    const RunLog log = clickGenerate();

    EXPECT_FALSE(log.hasError) << qPrintable(log.text);
    EXPECT_TRUE(log.lines().contains("The project will now be built.")) << qPrintable(log.text);
    EXPECT_TRUE(log.text.contains("Build succeeded")) << qPrintable(log.text);
    ASSERT_NE(form->SiteBrowser(), nullptr) << "a clean run browses";
    EXPECT_TRUE(opened.isEmpty()) << "nothing opens before the site answers";
    ASSERT_TRUE(form->SiteBrowser()->IsWaiting() || !opened.isEmpty());
    // The site's start is awaited only if it has not been opened yet. The limit is ten seconds
    // past the browser's own, so its GaveUp signal arrives first and the status panel can tell
    // why.
    if (opened.isEmpty())
        ASSERT_TRUE(waitForAny(form->SiteBrowser(), TSiteBrowser::WaitLimitMs + 10000, &TSiteBrowser::Opened,
                               &TSiteBrowser::GaveUp));
    ASSERT_EQ(opened, QList<QUrl>{QUrl("http://localhost:" + QString::number(port) + "/admin")})
        << qPrintable(form->statusPanel(3)->text());

    // Asked without the area, the list page must answer as well; the login page below is asked for
    // with it.
    const QString page = httpGet(QUrl(QString("http://127.0.0.1:%1/customers/customersList").arg(port)));
    EXPECT_TRUE(page.contains("<h1>customers</h1>")) << qPrintable(page);
    EXPECT_TRUE(page.contains("<td>Ann</td>")) << qPrintable(page);
    EXPECT_TRUE(page.contains("<td>Bob &amp; Co</td>")) << qPrintable(page);
    EXPECT_FALSE(page.contains(">Login</a>") || page.contains("Logout")) << "a site without security offers no login";
    int status = 0;
    httpGet(QUrl(QString("http://127.0.0.1:%1/admin/Account/Login").arg(port)), &status);
    EXPECT_EQ(status, 404) << "a site without security has no login page";

    // Generated again with a hard-coded administrator, the site browses on the
    // same port at once: the first one makes way, and the administrator's
    // password reaches the new one through its environment.
    ModelProject->Set_SecurityType("Hard Code");
    ModelProject->Set_AdminUserName("boss");
    ModelProject->Set_AdminPassword("s3cret");
    // Emptied so that the comparison below sees the second run's address alone.
    opened.clear();
    const RunLog again = clickGenerate();
    EXPECT_FALSE(again.hasError) << qPrintable(again.text);
    EXPECT_FALSE(again.text.contains("in use")) << qPrintable(again.text);
    ASSERT_NE(form->SiteBrowser(), nullptr);
    if (opened.isEmpty() && form->SiteBrowser()->IsWaiting())
        ASSERT_TRUE(waitForAny(form->SiteBrowser(), TSiteBrowser::WaitLimitMs + 10000, &TSiteBrowser::Opened,
                               &TSiteBrowser::GaveUp));
    ASSERT_EQ(opened, QList<QUrl>{QUrl("http://localhost:" + QString::number(port) + "/admin")})
        << qPrintable(form->statusPanel(3)->text());
    const QString login = QString("http://127.0.0.1:%1/admin/Account/Login").arg(port);
    QString answer;
    // A refused login answers 200, since the form is shown again with a message; an accepted one
    // answers 302.
    EXPECT_EQ(signIn(login, "boss", "nope", answer), 200);
    EXPECT_TRUE(answer.contains("wrong")) << qPrintable(answer);
    EXPECT_EQ(signIn(login, "boss", "s3cret", answer), 302) << qPrintable(answer);

    exec(open, {"DROP SCHEMA " + schema + " CASCADE"}, true);
}
