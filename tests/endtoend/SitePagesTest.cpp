// The generated site's pages, driven over HTTP as a browser would: one site
// per database server, generated, built and started once, then a table of
// requests, each followed by reading the database back.

#include "app/Globals.h"
#include "endtoend/SiteWindow.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDCustomScript.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDRelationship.h"
#include "model/KWDTable.h"
#include "kwd/SiteNames.h"
#include "objects/DbTreeView.h"
#include "objects/frmDbTree.h"
#include "support/MenuEditorRun.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPasswordDigestor>
#include <QProcess>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <QTreeWidget>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A status of 0 means that no HTTP answer came, for instance after a time-out; the cases then fail
// on the status and not on an empty page.
struct Answer
{
    int status = 0;
    QString body;
    QString location;
    QMap<QString, QString> headers;   // by lower-case name
};

// A file a form sends: its input's name, the file name the client gives,
// its content type and bytes.
struct UploadPart
{
    // A part with an empty file name and no bytes is what a browser sends for a file input left
    // empty. An empty type is sent as application/octet-stream.
    QString input;
    QString fileName;
    QByteArray type;
    QByteArray bytes;
};

// A browser's part: cookies kept, redirects not followed, forms posted with
// the antiforgery token of the page they came from.
class SiteClient
{
public:
    // The base address already holds the site's area and has no slash at its end; the paths given
    // to the methods start with one and are appended as they are. The proxy is turned off so that
    // requests to the local machine are not sent to a system-wide one.
    explicit SiteClient(const QString& base) : m_base(base) { m_network.setProxy(QNetworkProxy::NoProxy); }

    Answer get(const QString& path) { return send(QNetworkRequest(QUrl(m_base + path)), nullptr); }

    // Reads the page first to take its token, so one post is two requests to the same path. Both
    // use the same manager, which keeps the cookie that goes with the token.
    Answer post(const QString& path, const QList<QPair<QString, QString>>& fields)
    {
        QUrlQuery body;
        body.addQueryItem("__RequestVerificationToken", formToken(path));
        // Values are percent-encoded before they go into the query, because QUrlQuery leaves a "+"
        // as it is and the site would read it as a space. An encoded "&" stays encoded and does
        // not start a new field.
        for (const auto& field : fields)
            body.addQueryItem(field.first, QString::fromUtf8(QUrl::toPercentEncoding(field.second)));
        QNetworkRequest request{QUrl(m_base + path)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // send() gets the address of this local array. That holds because send() does not return
        // before the reply is finished or given up.
        const QByteArray data = body.toString(QUrl::FullyEncoded).toUtf8();
        return send(request, &data);
    }

    // A multipart form, as a browser posts one with file inputs.
    Answer postFiles(const QString& path, const QList<QPair<QString, QString>>& fields, const QList<UploadPart>& files)
    {
        // The request does not take ownership of the form. It can live on the stack because send()
        // waits and destroys its reply before this method returns.
        QHttpMultiPart form(QHttpMultiPart::FormDataType);
        // Qt's own boundaries may hold "/", which an unquoted header value cannot.
        form.setBoundary("vexlonTestBoundary7d1f0a3c");
        // Each call makes one part. A plain field gets no content type, as a browser sends it; a
        // file gets one.
        const auto add = [&](const QString& disposition, const QByteArray& type, const QByteArray& bytes) {
            QHttpPart part;
            part.setRawHeader("Content-Disposition", disposition.toUtf8());
            if (!type.isEmpty())
                part.setRawHeader("Content-Type", type);
            part.setBody(bytes);
            form.append(part);
        };
        // The token goes in as an ordinary field, fetched by a request for the same page just as
        // post() does.
        add("form-data; name=\"__RequestVerificationToken\"", {}, formToken(path).toUtf8());
        for (const auto& field : fields)
            add("form-data; name=\"" + field.first + "\"", {}, field.second.toUtf8());
        for (const UploadPart& file : files)
            add("form-data; name=\"" + file.input + "\"; filename=\"" + file.fileName + "\"",
                file.type.isEmpty() ? QByteArray("application/octet-stream") : file.type, file.bytes);
        QNetworkRequest request{QUrl(m_base + path)};
        // The header must name the same boundary that separates the parts, otherwise the site
        // cannot find where a field begins.
        request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=" + form.boundary());
        return send(request, nullptr, &form);
    }

    // Posts the page's form as a browser would after the visitor made
    // `changes`: every value the form holds as shown, then the changes.
    Answer postAsShown(const QString& path, const QList<QPair<QString, QString>>& changes)
    {
        // Works in three requests: this one for the shown values, then post()'s own for a token,
        // then the post itself. Hidden inputs are taken too, so the values the form remembers as
        // shown go back untouched unless a change names them.
        QList<QPair<QString, QString>> fields = shownForm(get(path).body);
        for (const auto& change : changes) {
            // A change replaces the first field of its name, so the field is not sent twice. With
            // a form showing "first" in f2, the change {f2, second} sends f2 once, as "second". A
            // name that the form did not show is added at the end.
            const auto at = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == change.first; });
            if (at != fields.end())
                at->second = change.second;
            else
                fields.append(change);
        }
        return post(path, fields);
    }

private:
    // The values a browser sends for the page's form: text and hidden
    // inputs, checked boxes and radios, each list's chosen option (else its
    // first) and text areas; no file inputs, no antiforgery token (post adds it).
    static QList<QPair<QString, QString>> shownForm(const QString& body)
    {
        // Reads the HTML with patterns that fit the markup the site writes, not HTML in general:
        // attributes in double quotes, and no raw ">" inside a tag.
        QList<QPair<QString, QString>> fields;
        const auto attribute = [](const QString& tag, const QString& name) {
            // The leading space keeps "name" from matching the end of a longer attribute name. An
            // attribute that is not there gives an empty text.
            return decoded(QRegularExpression(" " + name + R"re(="([^"]*)")re").match(tag).captured(1));
        };
        for (const auto& input : QRegularExpression("<input [^>]*>").globalMatch(body)) {
            const QString tag = input.captured(0);
            const QString type = attribute(tag, "type");
            const QString name = attribute(tag, "name");
            // An unchecked box or radio button sends nothing, as in a browser. Inputs without a
            // name are left out for the same reason.
            if (name.isEmpty() || name == "__RequestVerificationToken" || type == "file" ||
                ((type == "checkbox" || type == "radio") && !tag.contains(" checked")))
                continue;
            fields.append({name, attribute(tag, "value")});
        }
        // An option list spans several lines, so the dot must match line ends, and the lazy group
        // stops at the first closing tag. A greedy one would run on to the last list of the page.
        const QRegularExpression select(R"re(<select [^>]*name="([^"]+)"[^>]*>(.*?)</select>)re",
                                        QRegularExpression::DotMatchesEverythingOption);
        for (const auto& list : select.globalMatch(body)) {
            // The chosen option is recognised by "selected" directly after its value. A change to
            // how the site writes options would make this fall back to the first option without a
            // word.
            const QRegularExpression chosen(R"re(<option value="([^"]*)" selected>)re");
            const QRegularExpression first(R"re(<option value="([^"]*)")re");
            const auto match = chosen.match(list.captured(2));
            fields.append({decoded(list.captured(1)),
                           decoded(match.hasMatch() ? match.captured(1) : first.match(list.captured(2)).captured(1))});
        }
        // Text areas carry their value between the tags and not in an attribute, hence a pattern
        // of their own.
        const QRegularExpression area(R"re(<textarea [^>]*name="([^"]+)"[^>]*>(.*?)</textarea>)re",
                                      QRegularExpression::DotMatchesEverythingOption);
        for (const auto& text : area.globalMatch(body))
            fields.append({decoded(text.captured(1)), decoded(text.captured(2))});
        return fields;
    }

    // HTML's character references as the text they stand for.
    static QString decoded(QString text)
    {
        // References with other names are not matched and stay in the text as they are.
        const QRegularExpression reference("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot);");
        QString out;
        qsizetype from = 0;
        // One pass from left to right, never over its own output: "&amp;lt;" becomes "&lt;" and
        // not "<". Replacing one reference after another over the whole text would decode it
        // twice.
        for (const auto& match : reference.globalMatch(text)) {
            out += text.mid(from, match.capturedStart() - from);
            const QString name = match.captured(1);
            if (name.startsWith('#')) {
                // Hexadecimal and decimal numbers are told apart by the "x": "&#x2B;" gives 43, a
                // "+", and "&#43;" gives the same. The code point goes through UCS-4, so
                // characters beyond 16 bits come out whole.
                const char32_t code = name.startsWith("#x") ? name.mid(2).toUInt(nullptr, 16) : name.mid(1).toUInt();
                out += QString::fromUcs4(&code, 1);
            } else {
                out += name == "amp" ? "&" : name == "lt" ? "<" : name == "gt" ? ">" : "\"";
            }
            from = match.capturedEnd();
        }
        // What follows the last reference is added here; a text without references comes back
        // unchanged.
        return out + text.mid(from);
    }

    // Asks for the page anew each time, so a token is never older than the post it goes with. A
    // page without a form gives an empty token, and the case then fails on the status that the
    // site answers.
    QString formToken(const QString& path)
    {
        const QRegularExpression token(R"re(name="__RequestVerificationToken" type="hidden" value="([^"]+)")re");
        return token.match(get(path).body).captured(1);
    }

    // The one place where requests leave the client. A multipart form wins over `data`, and with
    // neither the request is a GET.
    Answer send(QNetworkRequest request, const QByteArray* data, QHttpMultiPart* multiPart = nullptr)
    {
        // Redirects stay visible: many cases expect a 302, and some check its Location, which
        // following it would lose.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(multiPart ? m_network.post(request, multiPart)
                                             : data ? m_network.post(request, *data) : m_network.get(request));
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            // After 30 seconds the loop ends with the reply unfinished. The answer then has status
            // 0, which no case expects.
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = QString::fromUtf8(reply->readAll());
        answer.location = QString::fromUtf8(reply->rawHeader("Location"));
        // Header names are put in lower case because HTTP does not distinguish case, and the cases
        // look them up that way.
        for (const auto& header : reply->rawHeaderPairs())
            answer.headers.insert(QString::fromLatin1(header.first).toLower(), QString::fromUtf8(header.second));
        return answer;
    }

    QString m_base;
    // Holds the cookies for the client's whole life. A login made by one case therefore lasts for
    // the following ones until a logout case.
    QNetworkAccessManager m_network;
};

// The system picks the port, and the listening server is gone on return, so the site can bind it.
int freePort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
}

// A file that cannot be opened reads as empty, so a check for absent text also passes on it.
QString readText(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One request and what must follow: its status, texts the page must and must
// not hold, and a query whose first value must then be `stored`.
struct PageCase
{
    // The tables below fill this struct by position. A new member goes at the end with a default
    // value, or the values of the existing cases shift.
    const char* what;
    QString path;
    QList<QPair<QString, QString>> form;   // posted when not empty
    int status;
    QStringList holds;
    QStringList lacks;
    // Null means that the database is not asked. The query runs after the answer has come, so it
    // sees what the request wrote; a refused write is proved by a count that did not change.
    const char* readBack = nullptr;
    const char* stored = nullptr;
    // This flag, or `asShown`, is what makes a request a post; `form` by itself does not. A
    // delete, for instance, posts with no fields at all.
    bool post = false;
    const char* goesTo = nullptr;   // what the redirect's address must hold
    // The header lists look at names alone; the value is shown only when an unwanted header turns
    // up.
    QStringList headersHold;        // lower-case names of headers the answer must have
    QStringList headersLack;        // and must not have
    bool asShown = false;           // `form` holds the changes made to the page's form as shown
};

// A save of the page's form as shown, with the visitor's changes.
PageCase savedAsShown(const char* what, const QString& path, const QList<QPair<QString, QString>>& changes, int status,
                      const QStringList& holds, const char* readBack, const char* stored)
{
    // The texts the page must not hold stay empty here. `asShown` is what driveSite() asks first,
    // so the fields are sent through postAsShown() as changes and not as a whole form.
    PageCase c{what, path, changes, status, holds, {}, readBack, stored, true};
    c.asShown = true;
    return c;
}

// Detail rows under their master's View (see configureDetailRows), run after
// the writes: order line (1, 1) is gone by then.
const QList<PageCase> DetailRowCases = {
    {"a master's view shows its detail rows with lookups by their display text and links to each row's view",
     "/customers/customersView?k0=3", {}, 200,
     {"<td>Cy</td>", "href=\"/shop/orders/ordersView?k0=2\">View</a>", "href=\"/shop/orders/ordersView?k0=3\">View</a>"},
     {"ordersView?k0=1"}},
    {"a detail joined by a composite key shows the master's rows only, by the detail's captions, encoded",
     "/order_lines/order_linesView?k0=1&k1=2", {}, 200,
     {"<h2>Line &lt;notes&gt;</h2>", "<th>Note &lt;text&gt;</th>", "<th>Written by</th>",
      "<td>&lt;i&gt;fragile&lt;/i&gt;</td>", "<td>Di</td>"},
     {"<th>note</th>", "<th>author</th>", "<th>order_id</th>", "<td>4</td>", "<td>late</td>", "<td>other</td>",
      "<i>fragile</i>", "line_notesView"}},
    {"a second master of the same detail table shows its own rows", "/orders/ordersView?k0=1", {}, 200,
     {"<td>&lt;i&gt;fragile&lt;/i&gt;</td>", "<td>late</td>"}, {"<td>other</td>"}},
    {"a picture in a detail row comes from the detail's own list page", "/customers/customersView?k0=1", {}, 200,
     {"<img src=\"/shop/odd_name/odd_nameList?handler=Image&amp;field=2&amp;k0=1\"",
      "href=\"/shop/odd_name/odd_nameView?k0=1\">View</a>"}, {"8 bytes", "odd_nameView?k0=2"}},
};

// Run before signing in: order lines are open to visitors, their notes are not.
const PageCase DetailRowsHiddenFromVisitors = {
    "a visitor who may view a master but not list its detail sees no detail rows",
    "/order_lines/order_linesView?k0=1&k1=2", {}, 200, {"<dd>ink</dd>"}, {"fragile", "vexlon-detail"}};

// A test makes its tables, opens the project, sets it up with the configure methods, and only then
// calls startSite(); driveSite() and driveUploads() use the running site after that. Changes to
// the project after startSite() do not reach the site, while changes to the database do, which the
// broken lookup depends on.
class SitePagesTest : public SiteWindow
{
protected:
    // gtest calls this after a fatal assertion as well, so a server never outlives its test.
    void TearDown() override
    {
        if (m_site.state() != QProcess::NotRunning) {
            // The server runs in the test's folder and holds files there, so it is ended and
            // waited for before the base class tears down what it owns.
            m_site.kill();
            m_site.waitForFinished(10000);
        }
        GenerationWindow::TearDown();
    }

    // Gives null for a table the project does not know, which the setup uses to skip tables that
    // only some servers have.
    _KWDTablePtr table(const QString& name) { return ModelProject->Get_Database()->Get_Table(name); }
    // The table is not checked here: call this only for a table known to exist.
    _KWDFieldPtr field(const QString& tableName, const QString& name)
    {
        return table(tableName)->Get_Fields()->Get_Item(name);
    }

    // The project's settings the cases rely on: every page on, two rows a
    // page, a lookup, searches, checks, a custom view, a report, a login.
    void configureProject()
    {
        // These names must match the tables that each test creates. The loop turns their pages on;
        // later settings narrow down single tables.
        for (const char* name : {"customers", "orders", "order_lines", "odd name", "order_counts"}) {
            const _KWDTablePtr t = table(name);
            if (!t && QString(name) == "order_counts")
                continue;   // a view only where the server tells its updatability
            // A fatal assertion leaves only configureProject(), and the test goes on to start the
            // site.
            ASSERT_TRUE(t) << name;
            t->Set_TableView(true);
            t->Set_TableAdd(true);
            t->Set_TableEdit(true);
            t->Set_TableDelete(true);
            t->Set_TableSearch(true);
        }
        // Five customers at two a page give the "Page 1 of 3" that the cases look for, with the
        // third and fourth rows on page 2.
        table("customers")->Set_RecPerPage(2);
        // The value 8 lets visitors list but not view, add or change. The list must then show no
        // link to those pages until someone signs in.
        table("customers")->Set_AnonymousPermissions(8);
        // A second 'Ann' must be refused; the read-back still counts one.
        field("customers", "name")->Set_CheckDuplicate(true);
        field("customers", "name")->Set_FieldSearch(true);
        // The pages name inputs by field position from 0, so name is f1. A search for f1=i then
        // finds "Di" and none of the other names.
        field("customers", "name")->Set_FieldSearchOpr1("LIKE");
        field("customers", "email")->Set_Validate("EMAIL");
        // The angle brackets show whether captions are encoded; the list must hold "E-mail
        // &lt;address&gt;".
        field("customers", "email")->Set_FieldCaption("E-mail <address>");
        table("order_lines")->Set_TableCaption("Order lines");
        // The redirect after an add then leads to the new record's view, and the one after an edit
        // to that record's delete page. Two targets that differ from the list make sure the
        // setting is really used.
        table("customers")->Set_ReturnOnAdd("_VIEW");
        table("customers")->Set_ReturnOnEdit("_DELETE");
        field("customers", "email")->Set_FieldSearch(true);
        // Here the value searched for does not matter, only that one is given: f2=1 finds Bo, the
        // one customer without an e-mail address.
        field("customers", "email")->Set_FieldSearchOpr1("IS NULL");
        field("customers", "customer_id")->Set_FieldSearch(true);
        // A range uses two inputs, f0 and f0_2. From 2 to 3 it finds Bo and Cy.
        field("customers", "customer_id")->Set_FieldSearchOpr1("BETWEEN");
        // The order stores the customer's number, while pages show the name and forms offer a
        // list. The link field is what is stored and the display field is what is read.
        field("orders", "customer")->Set_FieldEditTag("SELECT");
        field("orders", "customer")->Set_LookupTable("customers");
        field("orders", "customer")->Set_LinkField("customer_id");
        field("orders", "customer")->Set_DisplayField1("name");
        // The picture is not written into the page; the list points to its own handler, which
        // sends the bytes.
        field("odd name", "photo")->Set_FieldViewTag("IMAGE");
        field("odd name", "day")->Set_FieldSearch(true);
        // A hidden input must have no label, which a case checks, though the same field can still
        // be searched by its day.
        field("odd name", "day")->Set_FieldEditTag("HIDDEN");
        field("odd name", "a-b")->Set_FieldEditTag("RADIO");
        // Choices are separated by "|", and the stored value from its text by ",". The last pair
        // stores "z" and shows "Zed".
        field("odd name", "a-b")->Set_UserValues("x,x|y,y|z,Zed");
        field("orders", "customer")->Set_FieldSearch(true);
        // The visitor picks the operator, which arrives as f1_op. With "<>" and customer 3 the
        // orders 2 and 3 drop out and order 1 remains.
        field("orders", "customer")->Set_FieldSearchOpr1("USER SELECT");
        // The limits belong to the check made on saving: 5000 is refused with both limits named in
        // the message, and the number of orders stays at 3.
        field("orders", "amount")->Set_Validate("RANGE");
        field("orders", "amount")->Set_ValidateMin("0");
        field("orders", "amount")->Set_ValidateMax("1000");
        field("orders", "amount")->Set_FieldSearch(true);
        // Of the amounts 12.5, 25 and 5, a search for f2=20 leaves just 25.
        field("orders", "amount")->Set_FieldSearchOpr1(">=");
        // The view has its own query, so of the sample orders its list shows 12.5 and 25 but never
        // 5.
        ModelRoot->AddCustomView("big_orders", "SELECT order_id, amount FROM orders WHERE amount > 10", false);
        // Problems are reported through the project's error text, so it is read after each object
        // that is added. Without this check a failed step would show up much later as a page not
        // found.
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        ModelRoot->AddReport("sales", "orders");
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        // The project counts fields from 1 here, unlike the f0, f1 of the pages.
        for (int i = 1; i <= table("sales")->Get_Fields()->Get_Count(); ++i) {
            const _KWDFieldPtr f = table("sales")->Get_Fields()->Get_ItemByIndex(i);
            // Grouping by customer and summing the amount gives the "49.5" grand total: 12.5 + 25
            // + 5 from the samples and 7 from the order that a case adds before.
            if (f->Get_FieldName() == "customer")
                f->Set_GroupLevel(1);
            if (f->Get_FieldName() == "amount")
                f->Set_SummarySum(true);
        }
        table("sales")->Set_ShowGrandSummary(true);
        table("sales")->Set_AnonymousPermissions(8);
        // A report with no table behind it: as a custom file it shows its caption in the site's
        // layout, open to visitors.
        ModelRoot->AddReport("about", "");
        table("about")->Set_ReportType("custom");
        table("about")->Set_TableCaption("About <us>");
        table("about")->Set_IncludeFiles(true);
        table("about")->Set_AnonymousPermissions(8);
        // Joins orders to the customer they belong to. The view of customer 3 then lists the
        // orders of 25 and 5, and not the 12.5 of customer 1.
        ASSERT_TRUE(ModelProject->AddRelationship("customers", "orders"));
        ModelProject->FindRelationship("customers", "orders")->AddFieldPair("customer_id", "customer");
        table("customers")->Set_TableDetailView(true);
        ModelProject->AddMenuItem(1, "Shop data", 0, true, "", "", 0, "", "", false, 0, true, 1, "");
        ModelProject->AddMenuItem(2, "Customers list", 1, false, "", "", 0, "", "customers", false, 1, true, 2, "");
        ModelProject->AddMenuItem(3, "Orders list", 2, false, "", "", 0, "", "orders", false, 2, true, 3, "");
        // The user adds an item of his own in the Menu Editor and types its URL.
        EXPECT_TRUE(RunMenuEditor(*form, [](TfrmDbTree& editor) {
            // The new entry becomes the current one after the action, so the two columns set next,
            // its text and its URL, are those of the added item.
            editor.miAdd->trigger();
            editor.tlMain->currentItem()->setText(0, "Help");
            editor.tlMain->currentItem()->setText(1, "https://help.example/faq");
            return true;
        }));
        // The seven texts of a row are the key of one script. The first is meant for each page
        // with the layout, the second for the customers list and the third for the custom file,
        // and the cases check that none turns up elsewhere.
        const QStringList scripts[] = {{"Client", "Global", "Startup Script", "JavaScript", "HeaderFooter", "", ""},
                                       {"Client", "Table", "Client Script", "JavaScript", "List", "customers", ""},
                                       {"Client", "Table", "Startup Script", "JavaScript", "custom", "about", ""}};
        const char* codes[] = {"window.siteStarted = 1;", "window.customersScript = 2;", "window.aboutScript = 3;"};
        for (int i = 0; i < 3; ++i) {
            const QStringList& k = scripts[i];
            ASSERT_TRUE(ModelProject->AddCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6]));
            // The script must be fetched with exactly the key it was added under; `codes` runs
            // parallel to `scripts`, so both must keep the same order and length.
            ModelProject->GetCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6])->Set_Code(codes[i]);
        }
        // Global files that are not there: no bundle is written, none is linked.
        ModelProject->Set_GlobalScripts(dir.filePath("missing.js"));
        ModelProject->Set_GlobalStylesheets(dir.filePath("missing.css"));
        // Both kinds of login are in use: the administrator named below, and the users of the
        // table site_users, of whom "cy" signs in by a hashed password.
        ModelProject->Set_SecurityType("Both");
        ModelProject->Set_SecurityTable("site_users");
        ModelProject->Set_LoginNameField("login");
        ModelProject->Set_PasswordField("pw");
        // The password column is taken to hold hashes, so the row stored with a plain text must be
        // refused at login.
        ModelProject->Set_HashedPassword(true);
        ModelProject->Set_AdminUserName("boss");
        ModelProject->Set_AdminPassword("s3cret");
        configurePayments();
        // The area is part of the expected links throughout the cases, and startSite() puts the
        // same name into the address it returns.
        ModelRoot->SetSetting("AreaName", "shop");
        ModelRoot->RefreshOutputFiles();
        table("order_lines")->Set_OutputSettings("view=3");   // written, without header and footer
        // These two come after the reports, relationships and scripts above because they build on
        // them; configureSecondRound() adds further summaries to the "sales" report made here.
        configureDetailRows();
        configureSecondRound();
        configureFarLookups();
    }

    // "far_refs" (see farLookupTables): its item chosen from a lookup table
    // longer than the list offers, its shelf from a lookup whose display
    // column is not there.
    void configureFarLookups()
    {
        // Stops here if the test did not create the table; the field calls below would otherwise
        // work on a null table.
        ASSERT_TRUE(table("far_refs"));
        table("far_refs")->Set_TableEdit(true);
        // Both fields store an id of far_items. They differ only in the column they show, so one
        // lookup works while the other fails within the same form.
        for (const char* name : {"item", "shelf"}) {
            field("far_refs", name)->Set_FieldEditTag("SELECT");
            field("far_refs", name)->Set_LookupTable("far_items");
            field("far_refs", name)->Set_LinkField("id");
        }
        field("far_refs", "item")->Set_DisplayField1("label");
        // The column exists while the project is set up and generated; it is dropped once the site
        // runs.
        field("far_refs", "shelf")->Set_DisplayField1("gone");
        // Kept off the list so that the list page does not read the broken lookup:
        // expectEveryListPageAnswers() wants no error on it.
        field("far_refs", "shelf")->Set_FieldList(false);
        // Its column "gone" is dropped under the running site: the site has
        // no pages of its own for it, only the lookups read it.
        table("far_items")->Set_TableGen(false);
    }

    // "payments" (more rows than a report lists): its staff through a
    // lookup showing their period, its time searched by the visitor's
    // operator, a report grouped by staff with sums and a grand total.
    void configurePayments()
    {
        // The staff number is stored and the period is shown, which brings a range value through a
        // lookup into the list.
        field("payments", "staff")->Set_LookupTable("staff");
        field("payments", "staff")->Set_LinkField("staff_id");
        field("payments", "staff")->Set_DisplayField1("period");
        field("payments", "paid_at")->Set_FieldSearch(true);
        // Each of the seven date searches of paymentCases() sends its own operator for this field.
        field("payments", "paid_at")->Set_FieldSearchOpr1("USER SELECT");
        ModelRoot->AddReport("staff_payments", "payments");
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        // The report must have taken over both fields, because the next lines use them without
        // checking.
        ASSERT_TRUE(field("staff_payments", "staff") && field("staff_payments", "amount"));
        // The three staff members give three groups. Their sums and the grand total are compared
        // with what the database itself adds up.
        field("staff_payments", "staff")->Set_GroupLevel(1);
        field("staff_payments", "amount")->Set_SummarySum(true);
        table("staff_payments")->Set_ShowGrandSummary(true);
    }

    // Detail rows under a master's View: orders under customers (a lookup,
    // links to each order's View); notes under an order line (a composite
    // key) and under an order (a second master of the same detail), with
    // captions, a lookup and a field left off the list.
    void configureDetailRows()
    {
        // Checked first because the field and relationship calls below need the table.
        ASSERT_TRUE(table("line_notes"));
        table("orders")->Set_TableDetailView(true);
        table("line_notes")->Set_TableDetailView(true);
        table("line_notes")->Set_TableCaption("Line <notes>");
        // Left off the list, the column must not appear as a heading among the detail rows either,
        // though the join still uses it.
        field("line_notes", "order_id")->Set_FieldList(false);
        field("line_notes", "note")->Set_FieldCaption("Note <text>");
        field("line_notes", "author")->Set_FieldCaption("Written by");
        // The author is stored as a customer number; the detail rows must show the name, so author
        // 4 appears as "Di".
        field("line_notes", "author")->Set_LookupTable("customers");
        field("line_notes", "author")->Set_LinkField("customer_id");
        field("line_notes", "author")->Set_DisplayField1("name");
        // Two field pairs make one composite join. Under line (1, 2) only the note "fragile"
        // belongs; with the order number alone "late" would appear as well, and with the line
        // number alone "other" would.
        ASSERT_TRUE(ModelProject->AddRelationship("order_lines", "line_notes"));
        ModelProject->FindRelationship("order_lines", "line_notes")->AddFieldPair("order_id", "order_id");
        ModelProject->FindRelationship("order_lines", "line_notes")->AddFieldPair("line_no", "line_no");
        // The same notes under a second master, joined by the order number only. Order 1 therefore
        // shows both "fragile" and "late", while "other" belongs to order 2.
        ASSERT_TRUE(ModelProject->AddRelationship("orders", "line_notes"));
        ModelProject->FindRelationship("orders", "line_notes")->AddFieldPair("order_id", "order_id");
        // The two permissions are added as bits, 8 + 32 = 40. Visitors may open an order line but
        // not the notes under it, whose rows must then be left out.
        table("order_lines")->Set_AnonymousPermissions(8 | 32);   // list and view
        // A detail with a picture, joined as if customer 1 owned odd row 1.
        table("odd name")->Set_TableDetailView(true);
        ASSERT_TRUE(ModelProject->AddRelationship("customers", "odd name"));
        ModelProject->FindRelationship("customers", "odd name")->AddFieldPair("customer_id", "id");
    }

    // Second round of settings: the user table's own pages with a password
    // input, every summary kind of the report, client code of single pages.
    void configureSecondRound()
    {
        // The same page code as in the first round, but for the add page and the report, so the
        // cases can tell that each page runs its own code and not another page's.
        const QStringList scripts[] = {{"Client", "Table", "Startup Script", "JavaScript", "Add", "customers", ""},
                                       {"Client", "Table", "Startup Script", "JavaScript", "Report", "sales", ""}};
        const char* codes[] = {"window.customersAddScript = 4;", "window.salesScript = 5;"};
        for (int i = 0; i < 2; ++i) {
            const QStringList& k = scripts[i];
            ASSERT_TRUE(ModelProject->AddCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6]));
            ModelProject->GetCustomScript(k[0], k[1], k[2], k[3], k[4], k[5], k[6])->Set_Code(codes[i]);
        }
        // The user table gets pages of its own, so what they do with the password column can be
        // seen.
        const _KWDTablePtr users = table("site_users");
        ASSERT_TRUE(users);
        users->Set_TableView(true);
        users->Set_TableAdd(true);
        users->Set_TableEdit(false);   // pages the project no longer offers
        users->Set_TableDelete(false);
        // The table stays in the project but gets no pages; leavePagesOfAnEarlierRun() puts old
        // ones in the folder.
        table("retired")->Set_TableGen(false);
        // One row a page makes the first row speak for the order. Sorted as numbers 2.5 comes
        // first; sorted as text "10" would, and the case refuses to see it.
        table("big_numbers")->Set_RecPerPage(1);
        table("big_numbers")->Set_TableView(true);
        for (const char* name : {"pg_types", "maria_types"}) {   // a server's own types
            // A null table is no failure here: each of the two exists on one server only, and on
            // SQLite there is neither.
            if (const _KWDTablePtr types = table(name)) {
                types->Set_TableView(true);
                types->Set_TableEdit(true);
            }
        }
        field("big_numbers", "amount")->Set_FieldSearch(true);
        // Compared as numbers, a search above 3 finds two of the three rows, 10 and the long one.
        // As text both start with "1" and would be less than "3".
        field("big_numbers", "amount")->Set_FieldSearchOpr1(">");
        // A password input, so that what is typed on the add page gets hashed before it is stored.
        field("site_users", "pw")->Set_FieldEditTag("PASSWORD");
        for (int i = 1; i <= table("sales")->Get_Fields()->Get_Count(); ++i) {
            const _KWDFieldPtr f = table("sales")->Get_Fields()->Get_ItemByIndex(i);
            // With the four amounts 12.5, 25, 5 and 7, the grand total shows an average of 49.5 /
            // 4 = 12.375, a minimum of 5 and a maximum of 25. Customer 3 with 25 and 5 averages
            // 15.
            if (f->Get_FieldName() == "amount") {
                f->Set_SummaryAvg(true);
                f->Set_SummaryMin(true);
                f->Set_SummaryMax(true);
            }
        }
    }

    // Generates, builds and starts the site; its address with the area.
    QString startSite(const QString& folder, const QString& databasePassword)
    {
        // The folder is set on the form first, since the run writes to where the page points.
        showGeneratePage(folder);
        // Must come before the click: the run has to meet the old files, as it would in a folder
        // that was generated into earlier.
        leavePagesOfAnEarlierRun(folder);
        const RunLog log = clickGenerate();
        EXPECT_FALSE(log.hasError) << qPrintable(log.text);
        // Goes through the whole folder before the build, so generated files are what is read here
        // and not the build's output.
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            EXPECT_FALSE(readText(it.next()).contains("s3cret")) << "the password is read from configuration only: "
                                                                  << qPrintable(it.filePath());
        QString output;
        // Warnings count as failures too. The leading space keeps "10 Warning(s)" from matching.
        if (!DotnetBuild(folder, output) || !output.contains(" 0 Warning(s)")) {
            ADD_FAILURE() << qPrintable(output);
            // An empty address tells the test that there is no site; the tests stop on it.
            return {};
        }
        // The built file is named after the assembly, which the project file alone knows, so the
        // name is read from there.
        const QString assembly =
            QRegularExpression("<AssemblyName>([^<]+)</AssemblyName>").match(readText(folder + "/Site.csproj")).captured(1);
        const int port = freePort();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Binds the server to the port just found, whatever the site's own settings say.
        environment.insert("ASPNETCORE_URLS", QString("http://127.0.0.1:%1").arg(port));
        // The double underscore is how .NET writes the level separator of a configuration key in
        // an environment variable. These two values reach the site this way and not through a
        // file.
        environment.insert("Security__AdminPassword", "s3cret");
        environment.insert("Database__Password", databasePassword);
        environment.insert("DOTNET_NOLOGO", "1");
        // A culture of the server's own whose formats no page may take.
        environment.insert("LANG", "de_DE.UTF-8");
        environment.insert("LC_ALL", "de_DE.UTF-8");
        m_site.setProcessEnvironment(environment);
        m_site.setWorkingDirectory(folder);
        // Both output channels are read as one, so the line looked for below is found on either
        // and a failure shows everything in its order.
        m_site.setProcessChannelMode(QProcess::MergedChannels);
        // The built file is started directly and not through "dotnet run", which would start the
        // site as a child process. Here the process that TearDown() kills is the server itself.
        m_site.start("dotnet", {folder + "/bin/Debug/net10.0/" + assembly + ".dll"});
        EXPECT_TRUE(m_site.waitForStarted(30000));
        QEventLoop loop;
        // peek() leaves the output where it is. The line is found even when it arrives in two
        // pieces, and the whole text is still there for the failure message.
        QObject::connect(&m_site, &QProcess::readyRead, &loop, [&] {
            if (m_site.peek(1 << 20).contains("Now listening on"))
                loop.quit();
        });
        // A site that ends at once also ends the wait, instead of using up the full minute.
        QObject::connect(&m_site, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        // Checked again after the loop, because the loop also ends on a time-out and when the
        // process finishes.
        EXPECT_TRUE(m_site.peek(1 << 20).contains("Now listening on")) << m_site.readAll().constData();
        return QString("http://127.0.0.1:%1/shop").arg(port);
    }

    // Runs every case, the server's own (`serverCases`) while signed in;
    // `scalar` answers a read-back query.
    void driveSite(const QString& base, const std::function<QString(const QString&)>& scalar,
                   const QList<PageCase>& serverCases = {})
    {
        // One client for all the cases, so signing in and out carries over from each case to the
        // next.
        SiteClient client(base);
        const QString login = "/Account/Login";
        // Read here because the project has no title; the pages then show its name instead.
        const QString projectName = ModelProject->Get_ProjectName();
        // The order matters, since each case finds the data as the earlier ones left it. Visitors'
        // requests come before the login; searches and page counts rely on the five sample
        // customers, so they precede the added sixth. The report's 49.5 needs the order of 7 that
        // is added before it, and a message shown once must be read by the very next list.
        QList<PageCase> cases = {
            {"the area's home page asks for a login first", "/", {}, 302, {}, {}},
            {"an anonymous list is open to visitors, its links under the area, none to pages they may not open",
             "/customers/customersList", {}, 200,
             {"Page 1 of 3", "window.customersScript = 2;",
              ">E-mail &lt;address&gt;</a></th>", "href=\"/shop/Account/Login\">Login</a>",
              "href=\"/shop/customers/customersList\">Customers list</a>", "href=\"/shop/css/site.css\"",
              "src=\"/shop/js/site.js\""},
             {"Logout", "~/", "customersAdd", "customersView", "customersEdit", "customersDelete", "customersSearch"}},
            {"an anonymous visitor of a table open to lists and views sees its view links only",
             "/order_lines/order_linesList", {}, 200, {"href=\"/shop/order_lines/order_linesView?k0="},
             {"order_linesEdit", "order_linesDelete", "order_linesAdd"}},
            {"an anonymous view shows no edit or delete link", "/order_lines/order_linesView?k0=1&k1=2", {}, 200,
             {"<dd>ink</dd>"}, {"order_linesEdit", "order_linesDelete"}},
            {"a page is sent whole with its length, and without a message waiting sets no cookie",
             "/customers/customersList", {}, 200, {"Page 1 of 3"}, {}, nullptr, nullptr, false, nullptr,
             {"content-length"}, {"transfer-encoding", "set-cookie"}},
            {"another table's page needs a login", "/orders/ordersList", {}, 302, {}, {}},
            {"a report open to visitors needs no login", "/sales/sales", {}, 200, {"Grand total"}, {}},
            {"a custom file open to visitors shows its caption in the layout and runs its script", "/about/about", {},
             200, {"<h1>About &lt;us&gt;</h1>", "window.aboutScript = 3;", "class=\"vexlon-menu\""}, {}},
            {"a wrong login is refused with a message", login, {{"username", "boss"}, {"password", "nope"}}, 200,
             {"wrong"}, {}, nullptr, nullptr, true},
            {"a user of the user table with a hashed password is refused a wrong one", login,
             {{"username", "cy"}, {"password", "PW1"}}, 200, {"wrong"}, {}, nullptr, nullptr, true},
            {"a user of the user table signs in with the password its hash was made from", login,
             {{"username", "cy"}, {"password", "pw1"}}, 302, {}, {}, nullptr, nullptr, true},
            {"the right login signs in", login, {{"username", "boss"}, {"password", "s3cret"}}, 302, {}, {}, nullptr,
             nullptr, true},
            {"the home page answers under the area once signed in, with the project's menu and script", "/", {}, 200,
             {">Customers list</a>", ">Orders list</a>", "window.siteStarted = 1;", "?handler=Logout", "__RequestVerificationToken"},
             {"window.customersScript", "vexlon-bundle", ">Login</a>"}},
            {"the menu holds the item the user added with its URL, and every generated object still", "/", {}, 200,
             {"href=\"https://help.example/faq\">Help</a>", "href=\"/shop/order_lines/order_linesList\"",
              "href=\"/shop/line_notes/line_notesList\"", "href=\"/shop/odd_name/odd_nameList\"",
              "href=\"/shop/big_numbers/big_numbersList\"", "href=\"/shop/site_users/site_usersList\"",
              "href=\"/shop/big_orders/big_ordersList\"", "href=\"/shop/sales/sales\"", "href=\"/shop/about/about\""},
             {}},
            {"a signed-in user sees the links to every page of a table", "/customers/customersList", {}, 200,
             {"href=\"/shop/customers/customersAdd\"", "customersView?k0=", "customersEdit?k0=", "customersDelete?k0="},
             {}},
            {"a master's view shows its detail rows", "/customers/customersView?k0=3", {}, 200,
             {"<dd>Cy</dd>", "<td>25</td>", "<td>5</td>"}, {"<td>12.5</td>"}},
            {"page 2 of 3 holds the third and fourth rows", "/customers/customersList?page=2", {}, 200,
             {"<td>Cy</td>", "<td>Di</td>", "Page 2 of 3 (5 records)"}, {"<td>Ann</td>", "<td>Ed</td>"}},
            {"sorting by a column puts the last name first", "/customers/customersList?sort=name&dir=desc", {}, 200,
             {"<td>Di</td>"}, {"<td>Ann</td>"}},
            {"sorting by no column is ignored", "/customers/customersList?sort=name%3BDROP%20TABLE%20x&dir=desc", {},
             200, {"<td>Ann</td>"}, {"<td>Di</td>"}},
            {"html in the data is shown as text", "/customers/customersList?page=3", {}, 200,
             {"<td>&lt;b&gt;Ed&lt;/b&gt;</td>"}, {"<b>Ed</b>"}},
            {"a composite key names one line, on a page left without header and footer", "/order_lines/order_linesView?k0=1&k1=2",
             {}, 200, {"<h1>Order lines: View</h1>", "<dd>ink</dd>"}, {"<dd>pen</dd>", "class=\"vexlon-menu\""}},
            {"sql in a key is no key", "/order_lines/order_linesView?k0=1%20OR%201%3D1&k1=1", {}, 404, {}, {}},
            {"html in a parameter is shown as text", login + "?ReturnUrl=%22%3E%3Cscript%3Ealert(1)%3C/script%3E", {}, 200,
             {"&quot;&gt;&lt;script&gt;alert(1)"}, {"<script>alert(1)"}},
            {"an unknown key is not found", "/order_lines/order_linesView?k0=9&k1=9", {}, 404, {}, {}},
            {"a lookup shows its display field", "/orders/ordersList", {}, 200, {"<td>Ann</td>"}, {}},
            {"contains search", "/customers/customersList?f1=i", {}, 200, {"<td>Di</td>"}, {"<td>Cy</td>"}},
            {"between search", "/customers/customersList?f0=2&f0_2=3", {}, 200, {"<td>Bo</td>", "<td>Cy</td>"},
             {"<td>Di</td>"}},
            {"is-null search", "/customers/customersList?f2=1", {}, 200, {"<td>Bo</td>"}, {"<td>Ann</td>"}},
            {"greater-or-equal search", "/orders/ordersList?f2=20", {}, 200, {"<td>25</td>"}, {"<td>12.5</td>"}},
            {"an operator the visitor chooses is offered and used", "/orders/ordersList?f1=3&f1_op=%3C%3E", {}, 200,
             {"<td>12.5</td>", "(1 records)"}, {"<td>25</td>"}},
            {"a date search matches its day, a Boolean shows as yes or no", "/odd_name/odd_nameList?f3=2024-04-02", {},
             200, {"<td>x</td>", "<td>Yes</td>", "(1 records)"}, {"<td>y</td>"}},
            {"sql in a search value matches nothing", "/customers/customersList?f1=%27%20OR%201%3D1--", {}, 200,
             {"(0 records)"}, {}},
            {"a valid add is stored", "/customers/customersAdd",
             {{"f0", "6"}, {"f1", "Fay'); DROP TABLE customers;--"}, {"f2", "fay@x.org"}}, 302, {}, {},
             "SELECT name FROM customers WHERE customer_id = 6", "Fay'); DROP TABLE customers;--", true,
             "/shop/customers/customersView?k0=6"},
            {"the next list shows the add's message", "/customers/customersList", {}, 200,
             {"<p class=\"vexlon-message\">The record was added.</p>"}, {}},
            {"a message shows once", "/customers/customersList", {}, 200, {"Page 1 of"}, {"vexlon-message"}},
            {"a missing required value is refused", "/customers/customersAdd", {{"f0", "7"}, {"f1", ""}}, 200,
             {"name is required."}, {}, "SELECT COUNT(*) FROM customers WHERE customer_id = 7", "0", true},
            {"a wrong type is refused and the typed values kept", "/orders/ordersAdd", {{"f1", "1"}, {"f2", "lots"}}, 200,
             {"amount must be a number.", "value=\"lots\""}, {}, "SELECT COUNT(*) FROM orders", "3", true},
            {"a value out of range is refused", "/orders/ordersAdd", {{"f1", "3"}, {"f2", "5000"}}, 200,
             {"amount must be between 0 and 1000."}, {}, "SELECT COUNT(*) FROM orders", "3", true},
            {"an add through the lookup's choice is stored", "/orders/ordersAdd", {{"f1", "4"}, {"f2", "7"}}, 302, {}, {},
             "SELECT customer FROM orders WHERE amount = 7", "4", true},
            {"a duplicate is refused", "/customers/customersAdd", {{"f0", "8"}, {"f1", "Ann"}}, 200, {"already used"},
             {}, "SELECT COUNT(*) FROM customers WHERE name = 'Ann'", "1", true},
            {"a bad e-mail is refused", "/customers/customersAdd", {{"f0", "8"}, {"f1", "Hal"}, {"f2", "hal"}}, 200,
             {"e-mail"}, {}, "SELECT COUNT(*) FROM customers WHERE customer_id = 8", "0", true},
            {"an edit is stored and returns where the project says", "/customers/customersEdit?k0=2", {{"f1", "Bob <i>"}, {"f2", ""}}, 302, {}, {},
             "SELECT name FROM customers WHERE customer_id = 2", "Bob <i>", true, "/shop/customers/customersDelete?k0=2"},
            {"a delete refused by a foreign key keeps the row", "/customers/customersDelete?k0=1", {}, 200,
             {"was not deleted"}, {}, "SELECT COUNT(*) FROM customers WHERE customer_id = 1", "1", true},
            {"a delete by the whole key removes one line", "/order_lines/order_linesDelete?k0=1&k1=1", {}, 302, {}, {},
             "SELECT COUNT(*) FROM order_lines", "1", true},
            {"the custom view reads its own query", "/big_orders/big_ordersList", {}, 200, {"<td>25</td>"},
             {"<td>5</td>"}},
            {"the report groups and totals", "/sales/sales", {}, 200, {"Grand total", "<td>49.5</td>"}, {}},
            {"an odd table name works, its picture shown through the page's handler", "/odd_name/odd_nameList", {},
             200, {"<td>x</td>", "<img src=\"/shop/odd_name/odd_nameList?handler=Image&amp;field=2&amp;k0=1\""},
             {"8 bytes"}},
            {"the picture handler answers with the bytes", "/odd_name/odd_nameList?handler=Image&field=2&k0=1", {},
             200, {"PNG"}, {}},
            {"the add form offers the lookup's choices", "/orders/ordersAdd", {}, 200, {"<option value=\"4\">Di</option>"}, {}},
            {"each form label names its own input", "/orders/ordersAdd", {}, 200,
             {"<label for=\"f1\">", "<select id=\"f1\" name=\"f1\">", "<label for=\"f2\">", "id=\"f2\" name=\"f2\""}, {}},
            {"a radio group is named by its caption, a hidden value has no label", "/odd_name/odd_nameAdd", {}, 200,
             {"<span class=\"vexlon-label\" id=\"f1_label\">a-b</span>",
              "<span role=\"radiogroup\" aria-labelledby=\"f1_label\">", "value=\"z\" /> Zed</label>",
              "<input type=\"hidden\" name=\"f3\""}, {"<label for=\"f1\">", "<label for=\"f3\">"}},
            {"a table without a searched field offers no search", "/order_lines/order_linesList", {}, 200,
             {"Order lines"}, {"vexlon-search-link"}},
            {"the search page of a table without a searched field says so", "/order_lines/order_linesSearch", {}, 200,
             {"No field of this table is set to be searched."}, {"<form method=\"get\""}},
            {"a field searched by the visitor's choice offers the operators, labelled", "/orders/ordersSearch", {}, 200,
             {"<label for=\"f1_op\">", "<select id=\"f1_op\" name=\"f1_op\">", "<option>&lt;&gt;</option>",
              "<label for=\"f1_2\">"}, {}},
            {"a table with searched fields links its search", "/customers/customersList", {}, 200,
             {"class=\"vexlon-search-link\" href=\"/shop/customers/customersSearch\""}, {}},
            {"each search label names its own input, both of a range", "/customers/customersSearch", {}, 200,
             {"<label for=\"f1\">", "<input type=\"text\" id=\"f1\" name=\"f1\" />", "<label for=\"f0_2\">",
              "<input type=\"text\" id=\"f0_2\" name=\"f0_2\" />"}, {}},
            {"a project without a title is named by the project in the heading and the home link", "/", {}, 200,
             {"<h1>" + projectName + "</h1>", "<a href=\"/shop/\">" + projectName + "</a>"}, {"<h1></h1>"}},
            {"logout signs out", login + "?handler=Logout", {}, 302, {}, {}, nullptr, nullptr, true},
            {"after logout the home page asks for a login again", "/", {}, 302, {}, {}},
        };
        // The first round ends by signing out, and the other signed-in cases have to go in front
        // of that. Searching for the path finds the place even when cases are added above it.
        const auto logout = std::find_if(cases.cbegin(), cases.cend(),
                                         [](const PageCase& c) { return c.path.endsWith("handler=Logout"); });
        // Kept as an index and not as an iterator, since inserting into the list may move it in
        // memory.
        qsizetype at = logout - cases.cbegin();
        // Counting up with each insertion keeps the given order: the server's cases first, then
        // the detail rows, then the logout. By then the writes are done, so order line (1, 1) is
        // deleted.
        for (const PageCase& c : serverCases + DetailRowCases)
            cases.insert(at++, c);
        // Put at the very front, where no one is signed in. This comes after the insertions
        // because it moves each position by one.
        cases.prepend(DetailRowsHiddenFromVisitors);
        // Comes after the logout, so the second round begins as a visitor again.
        cases += secondRoundCases();
        // Runs before the table of cases, while the sample rows are unchanged, and signs out at
        // its end so that the first case meets a visitor.
        expectEveryListPageAnswers(client);
        for (const PageCase& c : cases) {
            // Names the case in each failure reported inside the loop; without it a failed check
            // would not tell which request it belongs to.
            SCOPED_TRACE(c.what);
            // `asShown` is asked before `post`, because savedAsShown() sets both.
            const Answer answer = c.asShown ? client.postAsShown(c.path, c.form)
                : c.post                    ? client.post(c.path, c.form)
                                            : client.get(c.path);
            // A wrong status prints the start of the page, where the site's error message can be
            // read; the cut keeps the log readable.
            EXPECT_EQ(answer.status, c.status) << qPrintable(answer.body.left(3000));
            for (const QString& text : c.holds)
                EXPECT_TRUE(answer.body.contains(text)) << qPrintable(text) << "\n" << qPrintable(answer.body.left(4000));
            for (const QString& text : c.lacks)
                EXPECT_FALSE(answer.body.contains(text)) << qPrintable(text);
            // Runs after the answer, so it sees the finished write. The query opens its own
            // connection and does not depend on the site's.
            if (c.readBack)
                EXPECT_EQ(scalar(c.readBack), QString(c.stored));
            // The address is checked for a part of the text, so a case need not know the whole
            // redirect.
            if (c.goesTo)
                EXPECT_TRUE(answer.location.contains(c.goesTo)) << qPrintable(answer.location);
            for (const QString& header : c.headersHold)
                EXPECT_TRUE(answer.headers.contains(header)) << qPrintable(header);
            for (const QString& header : c.headersLack)
                EXPECT_FALSE(answer.headers.contains(header)) << qPrintable(header + ": " + answer.headers.value(header));
        }
    }

    // ---- File uploads: the table "attachments" (id, title, doc binary, doc_name,
    // doc_type, doc_size, pic text), its FILE fields and their cases. ----

    void configureUploads()
    {
        // The table comes from AttachmentRow and attachmentsTable(), which each test creates
        // before this is called.
        const _KWDTablePtr t = table("attachments");
        ASSERT_TRUE(t);
        t->Set_TableView(true);
        t->Set_TableAdd(true);
        t->Set_TableEdit(true);
        t->Set_TableDelete(true);
        for (const char* name : {"doc", "pic"}) {
            // Both columns are uploads but are stored in two ways: "doc" in the database and "pic"
            // as a file on disk.
            const _KWDFieldPtr f = field("attachments", name);
            f->Set_FieldEditTag("FILE");
            f->Set_FieldAdd(true);
            f->Set_FieldEdit(true);
            f->Set_FieldList(true);
            f->Set_FieldView(true);
        }
        // The bytes go into the binary column itself, and the client's file name, type and size go
        // into three columns beside it. These supply the link text and the headers when the file
        // is sent.
        field("attachments", "doc")->Set_FileNameField("doc_name");
        field("attachments", "doc")->Set_FileTypeField("doc_type");
        field("attachments", "doc")->Set_FileSizeField("doc_size");
        // The column is its own file name field: it holds the name, and the file goes into the
        // upload folder.
        field("attachments", "pic")->Set_FileNameField("pic");
        field("attachments", "pic")->Set_FieldViewTag("IMAGE");
        // With both folders set, the cases look for the file in wwwroot/docs, which proves that
        // the field's folder wins.
        field("attachments", "pic")->Set_UploadFolder("docs/");   // the field's folder before the project's
        ModelProject->Set_UploadFolder("uploads/");
        // The uneven spacing is deliberate: the refusal must list "txt, html, png", and the edit
        // form must offer ".txt,.html,.png".
        ModelProject->Set_UploadAllowedFileTypes("txt, html,png");
        // Deleting a record or replacing its file must then remove the old file from the folder,
        // which the cases check on disk.
        ModelProject->Set_DeleteUploadedFiles(true);
        // The limit is in bytes. A file of 1,001 bytes is the smallest that goes over it, and the
        // message must name 1000.
        ModelProject->Get_Database()->Set_MaxUploadFileSize(1000);
    }

    // Signs in, then posts files and reads back the database and the site's folder.
    void driveUploads(const QString& base, const QString& siteFolder,
                      const std::function<QString(const QString&)>& scalar)
    {
        struct UploadCase
        {
            // Like PageCase, filled by position. Unlike there, whether the request is a post
            // follows from the fields and files being given.
            const char* what;
            QString path;
            QList<QPair<QString, QString>> fields;
            QList<UploadPart> files;   // posted (multipart) when fields or files are given
            int status;
            QStringList holds;
            QList<QPair<QString, QString>> stored;      // query, its first value
            // A null array means that the file must not exist, which is not the same as an empty
            // file.
            QList<QPair<QString, QByteArray>> onDisk;   // file of the site's folder, its bytes (null: none)
            // A list of pairs and not a map, so that one header can be checked for two texts, as
            // with the download's disposition and file name.
            QList<QPair<QString, QString>> headers;     // header, a text it holds
        };
        const QString add = "/attachments/attachmentsAdd";
        // Filled in with a column and a record number, so row.arg("doc_name", "10") reads the name
        // stored with record 10.
        const QString row = "SELECT %1 FROM attachments WHERE id = %2";
        // These two stand for file inputs the visitor left empty. The site must take them as "no
        // new file" and keep what is stored, not overwrite it with nothing.
        const UploadPart noFile{"f2", "", "", ""};
        const UploadPart noPic{"f6", "", "", ""};
        const QByteArray png("\x89PNG\r\n\x1a\n", 8);
        // "field" is the column's position counted from 0, and k0 is the record's key. The list
        // and the view must both lead to the list page's handler, so they share this text.
        const QString docLink = "href=\"/shop/attachments/attachmentsList?handler=File&amp;field=2&amp;k0=10\">hello.txt</a>";
        // Each case builds on earlier ones. Record 10 stores note.txt, so the same name in record
        // 11 becomes note(2).txt. Replacing the file of record 10 must remove note.txt but leave
        // note(2).txt, which goes only when record 11 is deleted. Record 13 is refused twice and
        // so is never there.
        const QList<UploadCase> cases = {
            {"a file goes into a binary column with its name, type and size, another into the upload folder", add,
             {{"f0", "10"}, {"f1", "bin"}},
             {{"f2", "hello.txt", "text/plain", "hello upload"}, {"f6", "note.txt", "text/plain", "note"}}, 302, {},
             {{row.arg("doc", "10"), "hello upload"}, {row.arg("doc_name", "10"), "hello.txt"},
              {row.arg("doc_type", "10"), "text/plain"}, {row.arg("doc_size", "10"), "12"},
              {row.arg("pic", "10"), "note.txt"}},
             {{"wwwroot/docs/note.txt", "note"}}, {}},
            {"an upload of a name already stored keeps the other record's file", add, {{"f0", "11"}},
             {{"f6", "note.txt", "text/plain", "second"}}, 302, {}, {{row.arg("pic", "11"), "note(2).txt"}},
             {{"wwwroot/docs/note.txt", "note"}, {"wwwroot/docs/note(2).txt", "second"}}, {}},
            {"a file name leading out of the folder is stored as its base name inside it", add, {{"f0", "12"}},
             {{"f6", "../../x.html", "text/html", "<script>alert(1)</script>"}}, 302, {}, {{row.arg("pic", "12"), "x.html"}},
             {{"wwwroot/docs/x.html", "<script>alert(1)</script>"}, {"x.html", QByteArray()}, {"wwwroot/x.html", QByteArray()}},
             {}},
            {"a file type the project does not allow is refused at its field", add, {{"f0", "13"}},
             {{"f6", "run.exe", "application/x-msdownload", "MZ"}}, 200,
             {"pic: only files of type txt, html, png may be uploaded."},
             {{"SELECT COUNT(*) FROM attachments WHERE id = 13", "0"}}, {{"wwwroot/docs/run.exe", QByteArray()}}, {}},
            {"a file over the size limit is refused at its field", add, {{"f0", "13"}, {"f1", "kept title"}},
             {{"f2", "big.txt", "text/plain", QByteArray(1001, 'a')}}, 200,
             {"doc: the file is larger than 1000 bytes.", "value=\"kept title\""},
             {{"SELECT COUNT(*) FROM attachments WHERE id = 13", "0"}}, {}, {}},
            {"the edit form posts its file inputs with the antiforgery token", "/attachments/attachmentsEdit?k0=10", {},
             {}, 200,
             {"enctype=\"multipart/form-data\"", "__RequestVerificationToken",
              "<input type=\"file\" id=\"f6\" name=\"f6\" accept=\".txt,.html,.png\" />",
              "<span class=\"vexlon-file-current\">note.txt</span>"},
             {}, {}, {}},
            {"an edit without a new file keeps the stored ones", "/attachments/attachmentsEdit?k0=1",
             {{"f1", "still kept"}}, {noFile, noPic}, 302, {},
             {{row.arg("pic", "1"), "kept.txt"}, {row.arg("title", "1"), "still kept"}}, {}, {}},
            {"a new file replaces the old one, whose file is removed", "/attachments/attachmentsEdit?k0=10",
             {{"f1", "bin"}}, {noFile, {"f6", "new.png", "image/png", png}}, 302, {},
             {{row.arg("pic", "10"), "new.png"}, {row.arg("doc", "10"), "hello upload"}},
             {{"wwwroot/docs/new.png", png}, {"wwwroot/docs/note.txt", QByteArray()},
              {"wwwroot/docs/note(2).txt", "second"}}, {}},
            {"the list links a stored file and shows a picture through the page's handler",
             "/attachments/attachmentsList", {}, {}, 200,
             {docLink, "<img src=\"/shop/attachments/attachmentsList?handler=File&amp;field=6&amp;k0=10\""}, {}, {}, {}},
            {"the view links a stored file through the list page's handler", "/attachments/attachmentsView?k0=10", {}, {},
             200, {docLink}, {}, {}, {}},
            {"the handler shows an uploaded picture as a picture", "/attachments/attachmentsList?handler=File&field=6&k0=10",
             {}, {}, 200, {}, {}, {}, {{"content-type", "image/png"}, {"x-content-type-options", "nosniff"}}},
            {"the handler sends a stored file as a download", "/attachments/attachmentsList?handler=File&field=2&k0=10",
             {}, {}, 200, {"hello upload"}, {}, {},
             {{"content-disposition", "attachment"}, {"content-disposition", "hello.txt"},
              {"x-content-type-options", "nosniff"}}},
            {"an uploaded page is never served as a page of the site by the handler",
             "/attachments/attachmentsList?handler=File&field=6&k0=12", {}, {}, 200, {}, {}, {},
             {{"content-type", "application/octet-stream"}, {"content-disposition", "attachment"},
              {"x-content-type-options", "nosniff"}}},
            {"nor from the upload folder", "/docs/x.html", {}, {}, 200, {}, {}, {},
             {{"content-type", "application/octet-stream"}, {"content-disposition", "attachment"},
              {"x-content-type-options", "nosniff"}}},
            {"deleting a record removes its file", "/attachments/attachmentsDelete?k0=11", {{"k0", "11"}}, {}, 302, {},
             {{"SELECT COUNT(*) FROM attachments WHERE id = 11", "0"}}, {{"wwwroot/docs/note(2).txt", QByteArray()}}, {}},
        };
        // A new client has no session, and driveSite() has signed out, so the login comes first.
        // It is fatal, since each request after it would otherwise just be sent to the login page.
        SiteClient client(base);
        ASSERT_EQ(client.post("/Account/Login", {{"username", "boss"}, {"password", "s3cret"}}).status, 302);
        for (const UploadCase& c : cases) {
            SCOPED_TRACE(c.what);
            // A case with neither fields nor files is a plain request for the page.
            const Answer answer = c.fields.isEmpty() && c.files.isEmpty() ? client.get(c.path)
                                                                          : client.postFiles(c.path, c.fields, c.files);
            EXPECT_EQ(answer.status, c.status) << qPrintable(answer.body.left(3000));
            for (const QString& text : c.holds)
                EXPECT_TRUE(answer.body.contains(text)) << qPrintable(text) << "\n" << qPrintable(answer.body.left(4000));
            // The queries run after the request, each on a connection of its own.
            for (const auto& [query, value] : c.stored)
                EXPECT_EQ(scalar(query), value) << qPrintable(query);
            for (const auto& [file, bytes] : c.onDisk) {
                // Paths are relative to the site's folder, so a case can also look outside
                // wwwroot, where a name with "../" might have led.
                QFile onDisk(siteFolder + "/" + file);
                // isNull() and not isEmpty(): an empty array would stand for a file that exists
                // with no bytes.
                if (bytes.isNull())
                    EXPECT_FALSE(onDisk.exists()) << qPrintable(file);
                else
                    EXPECT_EQ(onDisk.open(QIODevice::ReadOnly) ? onDisk.readAll() : QByteArray("(missing)"), bytes)
                        << qPrintable(file);
            }
            // An absent header reads as an empty text, so expecting a part of its value also
            // proves that it was sent.
            for (const auto& [header, text] : c.headers)
                EXPECT_TRUE(answer.headers.value(header).contains(text))
                    << qPrintable(header + ": " + answer.headers.value(header));
        }
    }

    // Files as an earlier run wrote them, before the project turned pages
    // off: the user table's edit and delete pages, and the list page and
    // model of a table no longer generated.
    void leavePagesOfAnEarlierRun(const QString& folder)
    {
        // The left model uses the same namespace that generation derives from the project name, so
        // it fits the site as a file of an earlier run would.
        const QString space = TSiteNames::siteNamespace(ModelProject->Get_ProjectName());
        // These match the settings of configureSecondRound(): edit and delete are off for the user
        // table, and "retired" is not generated at all. The later cases expect 404 for each of the
        // pages.
        const QList<QPair<QString, QString>> files = {
            {"Views/site_users/site_usersEdit.cshtml", "@page\n@model site_usersEditModel\n"},
            {"Views/site_users/site_usersDelete.cshtml", "@page\n@model site_usersDeleteModel\n"},
            {"Views/retired/retiredList.cshtml", "@page\n@model retiredListModel\n"},
            {"Models/retired.cs",
             "using " + space + ".Data;\nnamespace " + space + ".Models;\npublic static class retiredTable\n{\n"
             "    public static readonly TableInfo Info = new() { Name = \"retired\", ListUrl = \"~/retired/retiredList\",\n"
             "        Fields = new FieldInfo[] { new() { Name = \"id\", DataType = 3, Key = true, List = true } } };\n}\n"
             "public sealed class retiredListModel : ListPage\n{\n    public retiredListModel() : base(retiredTable.Info) { }\n}\n"},
        };
        // Folders are made first because the site does not exist yet when this runs.
        for (const auto& [path, text] : files) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(folder + "/" + path).absolutePath()));
            QFile file(folder + "/" + path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The added paragraph marks the old pages. The cases look for its absence, so a page
            // that was still served would be recognised by its text.
            file.write((text + (path.endsWith(".cshtml") ? "<p>left by an earlier run</p>\n" : "")).toUtf8());
        }
    }

    // Every list page the run wrote answers with its rows, the odd names'
    // tables among them (signed in, then signed out again).
    void expectEveryListPageAnswers(SiteClient& client)
    {
        // Most lists need a login, so the whole walk is made as the administrator.
        client.post("/Account/Login", {{"username", "boss"}, {"password", "s3cret"}});
        // The pages are taken from disk and not from a list in the test, so a new table is covered
        // without a change here.
        const QDir views(ModelProject->Get_ProjectFolder() + "/Views");
        QStringList pages;
        // The path without its extension is the address: "odd_name/odd_nameList.cshtml" is asked
        // for as "/odd_name/odd_nameList".
        for (QDirIterator it(views.path(), {"*List.cshtml"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            pages << "/" + views.relativeFilePath(it.next()).chopped(QString(".cshtml").size());
        // Pages whose refusals other cases expect: left by an earlier run, an unfilled view.
        pages.removeAll("/retired/retiredList");
        // Where the server has no such page this removes nothing.
        pages.removeAll("/order_sums/order_sumsList");
        int odd = 0;
        for (const QString& page : pages) {
            const Answer answer = client.get(page);
            EXPECT_EQ(answer.status, 200) << qPrintable(page);
            // An error can come with status 200, so the error marker is looked for as well.
            EXPECT_FALSE(answer.body.contains("vexlon-error")) << qPrintable(page + "\n" + answer.body.left(3000));
            // Adds 1 when the page holds both cells of the row that oddNameRows() puts into each
            // of its tables.
            odd += answer.body.contains("<td>7</td>") && answer.body.contains("<td>c</td>");
        }
        // Eight names are created there. A smaller number means that two names fell together into
        // one page or that a page lists the wrong table.
        EXPECT_EQ(odd, 8) << "each odd name's table lists its row: " << qPrintable(pages.join(' '));
        // The client goes back as a visitor, as the cases that follow expect.
        client.post("/Account/Login?handler=Logout", {});
    }

    // Cases of the second round, run after the first round's logout: the
    // user table written through the site, stored passwords, the report's
    // summaries, the menu's group titles and each page's own client code.
    static QList<PageCase> secondRoundCases()
    {
        // The same login path as in the first round, repeated because this method is static and
        // shares nothing with driveSite().
        const QString login = "/Account/Login";
        // Begins and ends as a visitor. The user "dee" is added by the administrator and signs in
        // at the very end, which proves that the stored hash fits the typed password. The averages
        // count the order added in the first round, so this list cannot run on its own.
        return {
            {"a stored password that is no hash is refused with a message", login,
             {{"username", "ed"}, {"password", "plain"}}, 200, {"wrong"}, {}, nullptr, nullptr, true},
            {"the administrator signs in again", login, {{"username", "boss"}, {"password", "s3cret"}}, 302, {}, {},
             nullptr, nullptr, true},
            {"the home page shows the menu's group title", "/", {}, 200,
             {"Shop data", ">Customers list</a>"}, {}},
            {"a password typed into the user table is stored as its hash", "/site_users/site_usersAdd",
             {{"f0", "dee"}, {"f1", "Pw4<"}}, 302, {}, {},
             "SELECT COUNT(*) FROM site_users WHERE login = 'dee' AND pw <> 'Pw4<' AND pw LIKE 'AQAAAA%'", "1", true},
            {"the user table's pages never show a stored password", "/site_users/site_usersView?k0=cy", {}, 200,
             {"<dd>cy</dd>"}, {"AQAAAA"}},
            {"the user table's list never shows a stored password", "/site_users/site_usersList", {}, 200,
             {"<td>dee</td>"}, {"AQAAAA"}},
            {"the report shows every summary kind per group and in the grand total", "/sales/sales", {}, 200,
             {"Summary for customer (Average)", "<td>15</td>", "Grand total (Average)", "<td>12.375</td>",
              "Grand total (Minimum)", "<td>5</td>", "Grand total (Maximum)", "<td>25</td>"}, {}},
            {"a table's add page runs the code written for it, not the list's", "/customers/customersAdd", {}, 200,
             {"window.customersAddScript = 4;"}, {"window.customersScript"}},
            {"a table's list runs the code written for it, not the add page's", "/customers/customersList", {}, 200,
             {"window.customersScript = 2;"}, {"window.customersAddScript"}},
            {"a table's other pages run none of its page code", "/customers/customersView?k0=3", {}, 200, {"<dd>Cy</dd>"},
             {"window.customersScript", "window.customersAddScript"}},
            {"a report runs the code written for it", "/sales/sales", {}, 200, {"window.salesScript = 5;"}, {}},
            {"a delete page the project no longer offers is not found", "/site_users/site_usersDelete?k0=ed", {}, 404,
             {}, {"left by an earlier run"}},
            {"an edit page the project no longer offers is not found", "/site_users/site_usersEdit?k0=ed", {}, 404,
             {}, {"left by an earlier run"}},
            {"a table no longer generated has no pages", "/retired/retiredList", {}, 404, {},
             {"left by an earlier run", "<td>1</td>"}},
            {"a decimal too large for .NET is listed with its row", "/big_numbers/big_numbersList", {}, 200,
             {"<td>1</td>", "(3 records)"}, {"vexlon-error"}},
            {"a decimal column sorts by its numbers", "/big_numbers/big_numbersList?sort=amount", {}, 200,
             {"<td>2.5"}, {"vexlon-error", "<td>10"}},
            {"a search compares decimals as numbers", "/big_numbers/big_numbersList?f1=3", {}, 200, {"(2 records)"},
             {"vexlon-error"}},
            {"logout signs the administrator out", login + "?handler=Logout", {}, 302, {}, {}, nullptr, nullptr, true},
            {"the user added through the site signs in with the password typed", login,
             {{"username", "dee"}, {"password", "Pw4<"}}, 302, {}, {}, nullptr, nullptr, true},
        };
    }

    // Started by startSite() and ended by TearDown(); the site must stay up between driveSite()
    // and driveUploads().
    QProcess m_site;
};

// The uploads' table, its binary column's type per server.
QString attachmentsTable(const QString& binaryType)
{
    // The order of the columns gives the pages their input names: id is f0, title f1, doc f2 and
    // pic f6. A column put in between would move the numbers that the upload cases use.
    return "CREATE TABLE attachments (id int PRIMARY KEY, title varchar(40), doc " + binaryType +
        ", doc_name varchar(100), doc_type varchar(100), doc_size integer, pic varchar(200))";
}
// Names a file that is not put on disk. Saving the record without a new upload must keep the name
// all the same.
const QString AttachmentRow = "INSERT INTO attachments (id, title, pic) VALUES (1, 'kept', 'kept.txt')";

// A view whose columns the database cannot write (servers that tell).
const PageCase ViewWithoutWrites = {"a view the database cannot write offers no add, edit or delete",
                                    "/order_counts/order_countsList", {}, 200, {"<td>2</td>"},
                                    {"vexlon-add-link", ">Edit</a>", ">Delete</a>"}};

// Columns the database fills: "stock" has a NOT NULL column without a
// default (label) and two with one (status, qty); every column of "tallies"
// is filled by the database. The database numbers the ids. The key of
// "labels" has a default, and an add returns to the new record's view.
QStringList defaultedTables(const QString& numberedId)
{
    // As above, the columns fix the input names: in "stock", label is f1, status f2 and qty f3.
    // The numbering clause comes from the caller because each server writes it differently.
    return {"CREATE TABLE stock (id " + numberedId + ", label varchar(20) NOT NULL, "
            "status varchar(10) NOT NULL DEFAULT 'new', qty integer NOT NULL DEFAULT 7)",
            "CREATE TABLE tallies (id " + numberedId + ", n integer NOT NULL DEFAULT 1)",
            "CREATE TABLE labels (code int NOT NULL DEFAULT 42 PRIMARY KEY, label varchar(10))"};
}

// A free function cannot reach the fixture's protected table(), so the tests hand it in as a
// function.
void configureDefaultedTables(const std::function<_KWDTablePtr(const QString&)>& table)
{
    for (const char* name : {"stock", "tallies", "labels"}) {
        const _KWDTablePtr t = table(name);
        ASSERT_TRUE(t) << name;
        t->Set_TableView(true);
        t->Set_TableAdd(true);
        t->Set_TableEdit(true);
    }
    // Returning to the view needs the new record's key. Here the visitor leaves the key empty,
    // which makes it the hard case.
    table("labels")->Set_ReturnOnAdd("_VIEW");
}

// An add that leaves the key to its default: the view of the new record
// where the database tells the key it wrote, else the list (MariaDB tells
// only a number it counted).
PageCase keyLeftToItsDefault(const char* goesTo)
{
    // The address is the caller's because servers differ: the view of record 42 where the key is
    // known, otherwise the list. The read-back shows that the row was stored under 42 in either
    // case.
    return {"an add that leaves the key to its default stores it and never returns to another record",
            "/labels/labelsAdd", {{"f0", ""}, {"f1", "tag"}}, 302, {}, {},
            "SELECT label FROM labels WHERE code = 42", "tag", true, goesTo};
}

// Runs in this order: the refused add leaves the table empty, so the count is 0, and the next one
// gives "pen" the number 1. The edit case relies on that number, and expects the status "new" that
// the database filled in.
const QList<PageCase> DefaultedColumnCases = {
    {"the add form marks a NOT NULL column required only where the database has no default", "/stock/stockAdd", {},
     200, {"<label for=\"f1\">label *</label>", "<label for=\"f2\">status</label>", "<label for=\"f3\">qty</label>"},
     {}},
    {"a NOT NULL column without a default left empty on add is required at the field", "/stock/stockAdd",
     {{"f1", ""}, {"f2", "used"}, {"f3", "2"}}, 200, {"label is required."}, {}, "SELECT COUNT(*) FROM stock", "0",
     true},
    {"NOT NULL columns with a default left empty on add take the database's defaults", "/stock/stockAdd",
     {{"f1", "pen"}, {"f2", ""}, {"f3", ""}}, 302, {}, {}, "SELECT status FROM stock WHERE label = 'pen'", "new", true},
    {"the number column took its default too", "/stock/stockList", {}, 200, {"<td>pen</td>", "<td>7</td>"}, {},
     "SELECT qty FROM stock WHERE label = 'pen'", "7"},
    {"a value typed into a column with a default is stored", "/stock/stockAdd", {{"f1", "ink"}, {"f2", "used"}, {"f3", "3"}},
     302, {}, {}, "SELECT status FROM stock WHERE label = 'ink'", "used", true},
    {"an edit has no default to fall back on: the NOT NULL column is required", "/stock/stockEdit?k0=1",
     {{"f1", "pen"}, {"f2", ""}, {"f3", "7"}}, 200, {"status is required."}, {},
     "SELECT status FROM stock WHERE id = 1", "new", true},
    {"an add that leaves every column to the database stores a row of defaults", "/tallies/talliesAdd", {{"f1", ""}},
     302, {}, {}, "SELECT COUNT(*) FROM tallies WHERE n = 1", "1", true},
};

// A lookup table just past the list's size (the site offers 5,000 rows:
// 5001 and 5002 are reached only by their key), filled by `fill` in one
// statement, and "far_refs", whose record 1 holds the far row 5001 and a
// shelf (configureFarLookups). `extraColumns`: a server's own columns, after the shared ones.
QStringList farLookupTables(const QStringList& fill, const QString& extraColumns = {})
{
    // The rows go in between the two tables because the foreign key of "far_refs" needs row 5001
    // to exist. The insert names its columns, so extra ones take their defaults. On the pages item
    // is f1, note f2 and shelf f3.
    return QStringList{"CREATE TABLE far_items (id int PRIMARY KEY, label varchar(20) NOT NULL, gone varchar(20))"} + fill +
        QStringList{"CREATE TABLE far_refs (id int PRIMARY KEY, item int NOT NULL, note varchar(20), shelf int" +
                        extraColumns + ", FOREIGN KEY (item) REFERENCES far_items (id))",
                    "INSERT INTO far_refs (id, item, note, shelf) VALUES (1, 5001, 'first', 3)"};
}

// The one record that the lookup cases share; each starts from what the one before has saved.
const QString FarEdit = "/far_refs/far_refsEdit?k0=1";

// Editing a record whose lookup value the list leaves out.
const QList<PageCase> FarLookupShown = {
    {"an edit form offers a lookup's current value past the list's size, chosen, and a key input to reach any row",
     FarEdit, {}, 200,
     {"<option value=\"5001\" selected>item 05001</option>", "<label for=\"f1_key\">or key</label>",
      "<input type=\"text\" id=\"f1_key\" name=\"f1_key\" value=\"\" />",
      "<input type=\"hidden\" name=\"f1_was\" value=\"5001\" />"},
     {"<option value=\"5002\""}},
    savedAsShown("saving a change to another field keeps a lookup value past the list's size", FarEdit,
                 {{"f2", "second"}}, 302, {},
                 "SELECT COUNT(*) FROM far_refs WHERE id = 1 AND item = 5001 AND note = 'second' AND shelf = 3", "1"),
};

// Then the key typed, saves that change nothing, and forms shown before
// someone else changed the record (note 'first', now 'second').
const QList<PageCase> FarLookupSaved = {
    savedAsShown("a lookup value past the list's size is chosen by typing its key", FarEdit, {{"f1_key", "5002"}}, 302,
                 {}, "SELECT item FROM far_refs WHERE id = 1", "5002"),
    savedAsShown("a typed key that no lookup row has is refused at its field and kept", FarEdit, {{"f1_key", "9999"}},
                 200, {"item: far_items has no record with the key &quot;9999&quot;.", "name=\"f1_key\" value=\"9999\""},
                 "SELECT item FROM far_refs WHERE id = 1", "5002"),
    savedAsShown("a save that changes nothing writes nothing and says so", FarEdit, {}, 200,
                 {"<p class=\"vexlon-message\">No value was changed, so nothing was saved.</p>"},
                 "SELECT note FROM far_refs WHERE id = 1", "second"),
    {"a form shown before someone else's change, saved unchanged, keeps their change", FarEdit,
     {{"f1", "5002"}, {"f1_was", "5002"}, {"f2", "first"}, {"f2_was", "first"}, {"f3", "3"}, {"f3_was", "3"}}, 200,
     {"No value was changed"}, {}, "SELECT note FROM far_refs WHERE id = 1", "second", true},
    {"a save writes only the field the visitor changed, keeping someone else's change to another", FarEdit,
     {{"f1", "5002"}, {"f1_was", "5002"}, {"f2", "first"}, {"f2_was", "first"}, {"f3", ""}, {"f3_was", "3"}}, 302, {},
     {}, "SELECT COUNT(*) FROM far_refs WHERE id = 1 AND note = 'second' AND shelf IS NULL", "1", true},
};

// Dropped once the site is made: the shelf's lookup then reads a display
// column that is not there. (Generation refuses a lookup the project already
// knows to be broken.)
const QString LookupColumnDropped = "ALTER TABLE far_items DROP COLUMN gone";

// The shelf's lookup reads a display column that is not there.
PageCase brokenLookupShown(const char* message)
{
    // The message differs by server and is compared as it stands in the page, so quotes in it must
    // be given in their encoded form. The shelf's stored 3 must still be offered, or saving the
    // form would lose it.
    return {"a lookup whose query fails shows the database's message at its field and keeps the current value",
            FarEdit, {}, 200, {"<option value=\"3\" selected>3</option>", "<span class=\"vexlon-field-error\">", message},
            {}};
}

// A decimal shown with every digit the database gives.
const PageCase BigNumberInFull = {"a decimal too large for .NET shows every digit", "/big_numbers/big_numbersView?k0=1",
                                  {}, 200, {"123456789012345678901234567890.0123456789"}, {"vexlon-error"}};

// PostgreSQL's own types shown and written back as the database gives them.
// The writes post the form as if it had shown empty values, so that the
// site writes the texts though they equal the stored ones.
const PageCase PgTypesShown = {"times with zones, intervals, arrays holding NULL, bits and addresses show as the database gives them",
                               "/pg_types/pg_typesView?k0=1", {}, 200,
                               {"<dd>10:11:12.123&#x2B;02:00</dd>", "<dd>1 day 02:03:04.5</dd>", "<dd>{1,NULL,3}</dd>",
                                "<dd>1010</dd>", "<dd>10.0.0.1/8</dd>"}, {"vexlon-error"}};
// The "_was" fields tell the site what the form showed. Left empty, they differ from the values
// sent, so the site counts each as changed. The comparison is made in the database with its own
// types and not as text.
const PageCase PgTypesWritten = {"those values written back as shown keep their values", "/pg_types/pg_typesEdit?k0=1",
                                 {{"f1", "10:11:12.123+02:00"}, {"f2", "1 day 02:03:04.5"}, {"f3", "{1,NULL,3}"},
                                  {"f5", "10.0.0.1/8"}, {"f1_was", ""}, {"f2_was", ""}, {"f3_was", ""}, {"f5_was", ""}},
                                 302, {}, {},
                                 "SELECT (tz = '10:11:12.123+02' AND iv = '1 day 02:03:04.5' AND arr = '{1,NULL,3}' "
                                 "AND ip = '10.0.0.1/8')::text FROM pg_types WHERE id = 1", "true", true};

// A MariaDB time beyond a day, shown and written back in hours. (written as if changed, as above).
const PageCase LongTimeShown = {"a time beyond a day shows in hours as the database gives it", "/maria_types/maria_typesView?k0=1",
                                {}, 200, {"<dd>-838:59:59.5</dd>"}, {"vexlon-error"}};
// The comparison gives 1 in MariaDB when it is true, hence the "1" and not "true" as on
// PostgreSQL.
const PageCase LongTimeWritten = {"a time beyond a day written back as shown keeps its value", "/maria_types/maria_typesEdit?k0=1",
                                  {{"f1", "-838:59:59.5"}, {"f1_was", ""}}, 302, {}, {},
                                  "SELECT t = '-838:59:59.5' FROM maria_types WHERE id = 1", "1", true};

// A materialized view made without data (PostgreSQL).
const PageCase UnpopulatedView = {"a materialized view not yet filled shows the database's message",
                                  "/order_sums/order_sumsList", {}, 200, {"has not been populated"}, {}};

// The first value of the query's first row, on a connection `open` makes.
QString readScalar(const std::function<QSqlDatabase(const QString&)>& open, const QString& sql)
{
    QString value;
    {
        // The connection name is fixed, which works because each call removes the connection
        // before it returns. The inner block ends the handle and the query first, as Qt requires
        // for that.
        QSqlDatabase db = open("site-pages-read");
        QSqlQuery query(db);
        // A query that fails gives the database's message as its value, so the comparison in the
        // case fails and shows the reason.
        if (query.exec(sql) && query.next())
            value = query.value(0).toString();
        else
            value = query.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase("site-pages-read");
    return value;
}

// Runs the statements in order on one connection, so a session setting made by one holds for those
// after it. A statement that fails is reported and the rest still run.
void execAll(const std::function<QSqlDatabase(const QString&)>& open, const QStringList& statements)
{
    {
        // Taken from the caller's opener, which also selects the schema or database of the test
        // where there is one.
        QSqlDatabase db = open("site-pages-setup");
        // Leaves this function only; the test itself goes on.
        ASSERT_TRUE(db.isOpen()) << qPrintable(db.lastError().text());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(statement)) << qPrintable(statement + ": " + query.lastError().text());
        }
        db.close();
    }
    // Done outside the block above, when no handle uses the connection any more.
    QSqlDatabase::removeDatabase("site-pages-setup");
}

// The prefix with the process id and part of the clock, such as "pages_4211_12345": two runs on
// one server do not meet.
QString uniqueName(const QString& prefix)
{
    return prefix + QString::number(QCoreApplication::applicationPid()) + "_" +
        QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
}

// A password hashed as ASP.NET Core Identity's PasswordHasher stores it
// (version 3: PBKDF2 with HMAC-SHA512, 100,000 rounds, 16-byte salt).
QString identityHash(const QString& password)
{
    // A fixed salt gives the same hash in each run. The stored value is one marker byte, three
    // numbers of 4 bytes, 16 bytes of salt and 32 of key, 61 bytes in all.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const int rounds = 100000;
    QByteArray hash(1, char(0x01));
    // Each number is written with its highest byte first: 100,000 becomes 00 01 86 A0. The first
    // number, 2, stands for HMAC-SHA512 in this format and must agree with the algorithm used
    // below.
    for (quint32 number : {quint32(2), quint32(rounds), quint32(salt.size())})
        for (int shift = 24; shift >= 0; shift -= 8)
            hash.append(char((number >> shift) & 0xff));
    hash += salt;
    // The 32 bytes asked for here are what the site compares at login; the rounds and the salt
    // must be the same as those written in front.
    hash += QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha512, password.toUtf8(), salt, rounds, 32);
    // 61 bytes make 84 characters, which fit the password column of 100. The marker byte and the
    // zeros after it always give "AQAAAA" at the start, the text by which the cases recognise a
    // hash on a page.
    return QString::fromLatin1(hash.toBase64());
}

// The first three statements fill tables that each test creates itself with its server's types, so
// this list must come after those. Orders get their numbers here by hand, and the next one added
// must be given 4.
const QStringList SampleRows = {
    "INSERT INTO customers VALUES (1, 'Ann', 'ann@x.org'), (2, 'Bo', NULL), (3, 'Cy', 'cy@x.org'), "
    "(4, 'Di', 'di@x.org'), (5, '<b>Ed</b>', 'ed@x.org')",
    "INSERT INTO orders VALUES (1, 1, 12.5), (2, 3, 25), (3, 3, 5)",
    "INSERT INTO order_lines VALUES (1, 1, 'pen'), (1, 2, 'ink')",
    "CREATE TABLE site_users (login varchar(20) PRIMARY KEY, pw varchar(100) NOT NULL)",
    "INSERT INTO site_users VALUES ('cy', '" + identityHash("pw1") + "')",
    // A row whose password was stored plain, though the project says hashed.
    "INSERT INTO site_users VALUES ('ed', 'plain')",
    // A table the project no longer generates.
    "CREATE TABLE retired (id int PRIMARY KEY)",
    "INSERT INTO retired VALUES (1)",
    // A decimal with more digits than .NET's decimal holds.
    "CREATE TABLE big_numbers (id int PRIMARY KEY, amount numeric(40,10))",
    "INSERT INTO big_numbers VALUES (1, 123456789012345678901234567890.0123456789), (2, 2.5), (3, 10)",
};

// The notes under order lines and orders (configureDetailRows).
const QStringList DetailSampleRows = {
    "CREATE TABLE line_notes (order_id integer NOT NULL, line_no integer NOT NULL, note varchar(40) NOT NULL, "
    "author integer)",
    "INSERT INTO line_notes VALUES (1, 2, '<i>fragile</i>', 4), (1, 1, 'late', NULL), (2, 2, 'other', 4)",
};

// Tables named as a database may name them and a site's code may not: "-"
// beside "_", braces, a line separator, the site's own folder and page
// names, a C# keyword and the project's own name. Each holds the row 7.
QStringList oddNameRows(QChar quote)
{
    // The quote is the server's own: a double quote for SQLite and PostgreSQL, a backtick for
    // MariaDB.
    QStringList rows;
    // Pairs such as "a-b" and "a_b" could end up with the same file or class name. With the names
    // of fixed pages and a C# keyword they test that each table still gets pages of its own.
    for (const QString& name : {QString("a-b"), QString("a_b"), QString("{x}"), QString("line") + QChar(0x2028) + "sep",
                                QString("Index"), QString("Shared"), QString("class"), QString("project1")}) {
        const QString quoted = quote + name + quote;
        // The column is called "class" as well, so a keyword is met as a field name too. The
        // values 7 and 'c' are what expectEveryListPageAnswers() counts.
        rows << "CREATE TABLE " + quoted + " (id int PRIMARY KEY, " + quote + "class" + quote + " varchar(5))"
             << "INSERT INTO " + quoted + " VALUES (7, 'c')";
    }
    return rows;
}

// "payments": 10,050 rows (more than a report lists), one a minute from
// 2007-02-14 00:01 (1,440 of them on 2007-02-15), by staff 0 to 2, filled by
// one statement of the server's own (`rows`); "staff" with a period.
QStringList paymentTables(const QString& periodType, const QString& timeType, const QString& jsonType,
                          const QString& rows)
{
    // The filling statement comes last because it needs the table made just before it. Staff 1 and
    // 2 have no period, so the lookup also meets empty display values.
    return {"CREATE TABLE staff (staff_id int PRIMARY KEY, period " + periodType + ")",
            "INSERT INTO staff VALUES (0, '[2005-06-15 21:08:46,2005-06-16)'), (1, NULL), (2, NULL)",
            "CREATE TABLE payments (payment_id int PRIMARY KEY, staff int NOT NULL, amount numeric(7,2), paid_at " +
                timeType + ", j " + jsonType + ")",
            rows};
}

// A number as a report shows it: without trailing zeros.
QString plainNumber(const QString& number)
{
    // Two decimals are always written, so the loop stops at the point and cannot eat zeros of the
    // whole part: 1000 becomes "1000.00", then "1000.", then "1000", while 49.5 ends as "49.5".
    QString text = QString::number(number.toDouble(), 'f', 2);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

// The report over more rows than it lists, its sums read from the database;
// a date searched on a date-and-time column by each operator; a range
// through a lookup and a time as the database writes them (`period`).
QList<PageCase> paymentCases(const std::function<QString(const QString&)>& scalar, const QString& period)
{
    // The expected sums are asked from the database, which adds up all 10,050 rows. A report that
    // summed only the 10,000 it lists would give other numbers.
    QStringList sums;
    for (const char* staff : {"0", "1", "2"})
        sums << "<td>" + plainNumber(scalar(QString("SELECT SUM(amount) FROM payments WHERE staff = ") + staff)) + "</td>";
    sums << "<td>" + plainNumber(scalar("SELECT SUM(amount) FROM payments")) + "</td>";
    // The server runs with German settings, so "1,25" or a date with points would show that its
    // culture got into the page.
    QList<PageCase> cases = {
        {"a report over more rows than it lists says so, and its sums and grand total cover every row",
         "/staff_payments/staff_payments", {}, 200,
         QStringList{"Showing the first 10,000 of 10,050 rows", "Summary for staff (Sum)", "Grand total (Sum)"} + sums,
         {"vexlon-error"}},
        {"a range through a lookup and a time show as the database writes them, whatever the server's culture",
         "/payments/paymentsList", {}, 200, {"<td>" + period + "</td>", "<td>2007-02-14 00:01:00</td>", "<td>1.25</td>"},
         {"06/15/2005", "15.06.2005", "14.02.2007", "<td>1,25</td>"}},
    };
    // Rows 1 to 1439 fall on the 14th, 1440 to 2879 on the 15th and the remaining 7,171 later. So
    // "<=" gives 1439 + 1440 = 2879, ">=" gives 10050 - 1439 = 8611 and "<>" gives 10050 - 1440 =
    // 8610. Compared with midnight alone, "=" would find a single row.
    const struct {
        const char* what;
        const char* op;
        const char* to;
        int count;
    } days[] = {
        {"a date on a date-and-time column equals its whole day", "=", "", 1440},
        {"a date on a date-and-time column differs from the other days", "<>", "", 8610},
        {"before a date is before its day", "<", "", 1439},
        {"up to a date takes in its whole day", "<=", "", 2879},
        {"after a date is after its whole day", ">", "", 7171},
        {"from a date takes in its whole day", ">=", "", 8611},
        {"between two dates takes in both whole days", "BETWEEN", "2007-02-16", 2880},
    };
    // The operator is percent-encoded, since "=" and "<" have a meaning of their own in an
    // address. The second input is added only for the range.
    for (const auto& d : days)
        cases.append({d.what,
                      "/payments/paymentsList?f3=2007-02-15&f3_op=" + QString::fromLatin1(QUrl::toPercentEncoding(d.op)) +
                          (*d.to ? QString("&f3_2=") + d.to : QString()),
                      {}, 200, {"(" + QString::number(d.count) + " records)"}, {"vexlon-error"}});
    return cases;
}

// PostgreSQL cannot order JSON.
const PageCase JsonSortRefused = {"a sort by a column the database cannot order is neither offered nor taken",
                                  "/payments/paymentsList?sort=j&dir=desc", {}, 200,
                                  {"(10050 records)", "sort=amount"}, {"sort=j", "vexlon-error", "ordering operator"}};

} // namespace

TEST_F(SitePagesTest, ASqliteSiteListsAddsEditsDeletesSearchesAndLogsIn)
{
    // Without a data source the test has nothing to run on and ends here.
    const QString odbc = TestDatabases::odbcSqliteDsn();
    if (odbc.isEmpty())
        VEXLON_MISSING("ODBC data source unset");
    // Types follow SQLite's own habits, while names and column order are the same as on the other
    // servers, because the shared cases address fields by position.
    QStringList statements = {
        "CREATE TABLE customers (customer_id INTEGER PRIMARY KEY, name TEXT NOT NULL, email TEXT)",
        "CREATE TABLE orders (order_id INTEGER PRIMARY KEY, customer INTEGER NOT NULL REFERENCES customers(customer_id), "
        "amount NUMERIC(10,2))",
        "CREATE TABLE order_lines (order_id INTEGER NOT NULL, line_no INTEGER NOT NULL, item TEXT NOT NULL, "
        "PRIMARY KEY (order_id, line_no))",
        "CREATE TABLE \"odd name\" (id INTEGER PRIMARY KEY, \"a-b\" TEXT, photo BLOB, day DATE, flag BOOLEAN)",
        "INSERT INTO \"odd name\" VALUES (1, 'x', x'89504E470D0A1A0A', '2024-04-02', 1), (2, 'y', NULL, '2024-04-03', 0)",
    };
    // An INTEGER PRIMARY KEY is what SQLite numbers by itself.
    statements += defaultedTables("INTEGER PRIMARY KEY");
    // SQLite has no lpad, so the number is joined to zeros and its last five characters are taken:
    // "0000" and 5001 give "00005001", and from that "05001".
    statements += farLookupTables({"WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < 5002) "
                                   "INSERT INTO far_items (id, label) SELECT g, 'item ' || substr('0000' || g, -5, 5) FROM n"});
    // Row 1 is a minute past midnight with the amount 1.25, the values the list case looks for.
    // Staff is the remainder by 3, so the three groups are equal in size.
    statements += paymentTables("TEXT", "DATETIME", "TEXT",
                                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 10050) "
                                "INSERT INTO payments SELECT n, n % 3, (n % 100) + 0.25, "
                                "datetime('2007-02-14', '+' || n || ' minutes'), '{}' FROM s");
    // The order counts: the test's own tables first, then the rows that go into them.
    openSqliteProject(statements + SampleRows + DetailSampleRows + QStringList{attachmentsTable("BLOB"), AttachmentRow} +
                      oddNameRows('"'));
    // Done before configureProject(), which refreshes the project's output files near its end. The
    // three setups work on different tables otherwise.
    configureUploads();
    configureDefaultedTables([this](const QString& name) { return table(name); });
    configureProject();
    // A space in the folder name is part of the test. There is no password, as SQLite is a file.
    const QString base = startSite(dir.filePath("sqlite site"), "");
    ASSERT_FALSE(base.isEmpty());
    // Reads the database file directly and not through ODBC, so the read-back does not depend on
    // the path the project uses.
    const auto openFile = [&](const QString& name) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(dir.filePath("shop.db"));
        db.open();
        return db;
    };
    const auto scalar = [&](const QString& sql) { return readScalar(openFile, sql); };
    // After the site is started and before its first request: generation still saw the column, and
    // the site no longer does.
    execAll(openFile, {LookupColumnDropped});
    // FarLookupShown has to come before FarLookupSaved, which expects the note it saved. The
    // period is stored as text here, so it must show exactly as it was written.
    driveSite(base, scalar,
              DefaultedColumnCases +
                  QList<PageCase>{keyLeftToItsDefault("/shop/labels/labelsView?k0=42"),
                                  brokenLookupShown("no such column: far_items.gone")} +
                  FarLookupShown + FarLookupSaved + paymentCases(scalar, "[2005-06-15 21:08:46,2005-06-16)"));
    // Uses the same running site; its cases work on "attachments" alone, so what driveSite()
    // changed does not matter.
    driveUploads(base, dir.filePath("sqlite site"), scalar);
}

TEST_F(SitePagesTest, APostgreSqlSiteListsAddsEditsDeletesSearchesAndLogsIn)
{
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    const QString schema = uniqueName("pages_");
    // Each connection must choose the schema anew, since the search path belongs to the session.
    // With it the shared statements can name tables without a schema.
    const auto open = [&](const QString& name) {
        QSqlDatabase db = TestDatabases::openPostgres(name);
        QSqlQuery(db).exec("SET search_path TO " + schema);
        return db;
    };
    // Made on a plain connection first, because the opener above already points to this schema.
    execAll([](const QString& name) { return TestDatabases::openPostgres(name); }, {"CREATE SCHEMA " + schema});
    // The samples bring their own order numbers, which does not move a serial column's counter. A
    // sequence starting at 4 takes over, so that the added order does not collide with order 1.
    // The view made without data is the one whose message UnpopulatedView expects.
    execAll(open, QStringList{
        "CREATE TABLE customers (customer_id integer PRIMARY KEY, name varchar(40) NOT NULL, email varchar(60))",
        "CREATE TABLE orders (order_id serial PRIMARY KEY, customer integer NOT NULL REFERENCES customers, amount numeric)",
        "CREATE SEQUENCE after_samples START 4",
        "ALTER TABLE orders ALTER COLUMN order_id SET DEFAULT nextval('after_samples')",
        "CREATE TABLE order_lines (order_id integer, line_no integer, item varchar(20) NOT NULL, PRIMARY KEY (order_id, line_no))",
        "CREATE TABLE \"odd name\" (id integer PRIMARY KEY, \"a-b\" text, photo bytea, day date, flag boolean, "
        "tags text[], at timestamptz)",
        "INSERT INTO \"odd name\" VALUES (1, 'x', '\\x89504e470d0a1a0a', '2024-04-02', true, NULL, NULL), "
        "(2, 'y', NULL, '2024-04-03', false, '{a}', '2024-05-06 07:08:09.5+02')",
        "CREATE VIEW order_counts AS SELECT customer, COUNT(*) AS n FROM orders GROUP BY customer",
        "CREATE MATERIALIZED VIEW order_sums AS SELECT customer, SUM(amount) AS total FROM orders GROUP BY customer "
        "WITH NO DATA",
        "CREATE TABLE pg_types (id int PRIMARY KEY, tz timetz, iv interval, arr int[], b bit(4), ip inet)",
        "INSERT INTO pg_types VALUES (1, '10:11:12.123+02', '1 day 02:03:04.5', '{1,NULL,3}', B'1010', '10.0.0.1/8')",
    } + SampleRows + DetailSampleRows + QStringList{attachmentsTable("bytea"), AttachmentRow} + oddNameRows('"'));
    // generate_series and lpad do here what the recursive queries do on the other servers, with
    // the same rows as a result. The JSON column is of the server's real type, which cannot be
    // sorted.
    execAll(open, defaultedTables("serial PRIMARY KEY") +
                      farLookupTables({"INSERT INTO far_items (id, label) SELECT g, 'item ' || lpad(g::text, 5, '0') "
                                       "FROM generate_series(1, 5002) g"}) +
                      paymentTables("tsrange", "timestamp", "json",
                                    "INSERT INTO payments SELECT g, g % 3, (g % 100) + 0.25, "
                                    "timestamp '2007-02-14 00:00:00' + g * interval '1 minute', '{\"a\": 1}' "
                                    "FROM generate_series(1, 10050) g"));
    openProject(pg.database, "PostgreSQL", "", schema, pg.host, QString::number(pg.port), pg.user);
    configureUploads();
    configureDefaultedTables([this](const QString& name) { return table(name); });
    configureProject();
    // The server's password is handed to the site through its environment, as startSite() does for
    // the administrator's.
    const QString base = startSite(dir.filePath("pg site"), pg.password);
    ASSERT_FALSE(base.isEmpty());
    execAll(open, {LookupColumnDropped});
    // 07:08:09.5 at +02 is 05:08:09.5 in UTC, which the form must show with its zone; written back
    // it must still be the same instant. The array of two texts and that comparison give "2 true".
    // The range comes in quotes because PostgreSQL quotes bounds that hold spaces, and the page
    // encodes the quotes.
    driveSite(base, [&](const QString& sql) { return readScalar(open, sql); },
              QList<PageCase>{ViewWithoutWrites, UnpopulatedView, BigNumberInFull, PgTypesShown, PgTypesWritten,
               {"an edit form keeps a time's zone", "/odd_name/odd_nameEdit?k0=2", {}, 200,
                {"value=\"2024-05-06 05:08:09.5&#x2B;00:00\""}, {}},
               {"an edit writes a text into an array column and keeps a time's zone", "/odd_name/odd_nameEdit?k0=2",
                {{"f1", "y"}, {"f3", "2024-04-03"}, {"f4", "0"}, {"f5", "{p,q}"}, {"f6", "2024-05-06 05:08:09.5+00:00"},
                 {"f6_was", ""}}, 302,
                {}, {}, "SELECT array_length(tags, 1) || ' ' || (at = '2024-05-06 07:08:09.5+02')::text FROM \"odd name\" "
                "WHERE id = 2", "2 true", true}} + DefaultedColumnCases
                  + QList<PageCase>{keyLeftToItsDefault("/shop/labels/labelsView?k0=42"),
                                    brokenLookupShown("column far_items.gone does not exist"), JsonSortRefused}
                  + FarLookupShown + FarLookupSaved
                  + paymentCases([&](const QString& sql) { return readScalar(open, sql); },
                                 "[&quot;2005-06-15 21:08:46&quot;,&quot;2005-06-16 00:00:00&quot;)"));
    driveUploads(base, dir.filePath("pg site"), [&](const QString& sql) { return readScalar(open, sql); });
    // Run on a plain connection and with its result checked; the site may still be up at this
    // point, as TearDown() comes later.
    execAll([](const QString& name) { return TestDatabases::openPostgres(name); }, {"DROP SCHEMA " + schema + " CASCADE"});
}

TEST_F(SitePagesTest, AMariaDbSiteListsAddsEditsDeletesSearchesAndLogsIn)
{
    const ServerAddress maria = TestDatabases::mariadb();
    VEXLON_REQUIRE_SERVER(maria, "MariaDB");
    const QString database = uniqueName("pages_");
    // The database is chosen anew on each connection, so the statements need not name it.
    const auto open = [&](const QString& name) {
        QSqlDatabase db = TestDatabases::openMariaDb(name);
        QSqlQuery(db).exec("USE " + database);
        return db;
    };
    // The database must exist before the opener above can switch to it.
    execAll([](const QString& name) { return TestDatabases::openMariaDb(name); }, {"CREATE DATABASE " + database});
    // The counter of an AUTO_INCREMENT column follows the highest number inserted, so after the
    // three sample orders the next is 4 without further help. Names with spaces or signs need
    // backticks here.
    execAll(open, QStringList{
        "CREATE TABLE customers (customer_id int PRIMARY KEY, name varchar(40) NOT NULL, email varchar(60))",
        "CREATE TABLE orders (order_id int AUTO_INCREMENT PRIMARY KEY, customer int NOT NULL, amount double, "
        "FOREIGN KEY (customer) REFERENCES customers (customer_id))",
        "CREATE TABLE order_lines (order_id int, line_no int, item varchar(20) NOT NULL, PRIMARY KEY (order_id, line_no))",
        "CREATE TABLE `odd name` (id int PRIMARY KEY, `a-b` text, photo blob, day date, flag boolean, "
        "big bigint unsigned, t time(3))",
        "INSERT INTO `odd name` VALUES (1, 'x', x'89504E470D0A1A0A', '2024-04-02', 1, NULL, NULL), "
        "(2, 'y', NULL, '2024-04-03', 0, 1, '10:11:12.5')",
        "CREATE VIEW order_counts AS SELECT customer, COUNT(*) AS n FROM orders GROUP BY customer",
        "CREATE TABLE maria_types (id int PRIMARY KEY, t time(1))",
        "INSERT INTO maria_types VALUES (1, '-838:59:59.5')",
    } + SampleRows + DetailSampleRows + QStringList{attachmentsTable("longblob"), AttachmentRow} + oddNameRows('`'));
    // The recursion takes 5,002 rounds, so its limit is raised for the session, which works
    // because execAll() keeps one connection. The stamp is set to an old date by hand; setting it
    // explicitly stops the automatic update, and a later value can then only come from a save.
    execAll(open, defaultedTables("int AUTO_INCREMENT PRIMARY KEY") +
                      farLookupTables({"SET SESSION max_recursive_iterations = 10000",
                                       "INSERT INTO far_items (id, label) WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL "
                                       "SELECT g + 1 FROM n WHERE g < 5002) SELECT g, CONCAT('item ', LPAD(g, 5, '0')) FROM n"},
                                      ", stamp timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP") +
                      QStringList{"UPDATE far_refs SET stamp = '2006-02-15 05:03:42'"} +
                      paymentTables("varchar(60)", "datetime", "json",
                                    "INSERT INTO payments SELECT seq, seq % 3, (seq % 100) + 0.25, "
                                    "TIMESTAMP '2007-02-14 00:00:00' + INTERVAL seq MINUTE, '{}' FROM seq_1_to_10050"));
    // Unlike PostgreSQL above, the project itself is also given the password, and no schema.
    openProject(database, "MySQL", "", "", maria.host, QString::number(maria.port), maria.user, {}, maria.password);
    configureUploads();
    configureDefaultedTables([this](const QString& name) { return table(name); });
    configureProject();
    const QString base = startSite(dir.filePath("maria site"), maria.password);
    ASSERT_FALSE(base.isEmpty());
    execAll(open, {LookupColumnDropped});
    // 18446744073709551615 is 2^64 - 1, the largest unsigned value, and does not fit a signed
    // 64-bit number. The stamp case stands between the two lookup lists because the first of them
    // makes the save that must have moved the stamp. An add with a default key returns to the list
    // here.
    driveSite(base, [&](const QString& sql) { return readScalar(open, sql); },
              QList<PageCase>{ViewWithoutWrites, BigNumberInFull, LongTimeShown, LongTimeWritten,
               {"a time shows its fractions as the database gives them", "/odd_name/odd_nameList", {}, 200,
                {"<td>10:11:12.5</td>"}, {}},
               {"an unsigned whole number beyond the signed range is stored", "/odd_name/odd_nameEdit?k0=2",
                {{"f1", "y"}, {"f3", "2024-04-03"}, {"f4", "0"}, {"f5", "18446744073709551615"}, {"f6", "10:11:12.5"}},
                302, {}, {}, "SELECT big FROM `odd name` WHERE id = 2", "18446744073709551615", true}} + DefaultedColumnCases
                  + QList<PageCase>{keyLeftToItsDefault("/shop/labels/labelsList"),
                                    brokenLookupShown("Unknown column &#x27;far_items.gone&#x27;")} + FarLookupShown
                  + QList<PageCase>{{"a saved change lets the database stamp the row, the stamp shown in the form "
                                     "kept out of the update", "/far_refs/far_refsList", {}, 200, {}, {},
                                     "SELECT stamp > '2020-01-01' FROM far_refs WHERE id = 1", "1"}}
                  + FarLookupSaved
                  + paymentCases([&](const QString& sql) { return readScalar(open, sql); },
                                 "[2005-06-15 21:08:46,2005-06-16)"));
    driveUploads(base, dir.filePath("maria site"), [&](const QString& sql) { return readScalar(open, sql); });
    // Dropped on a plain connection, which does not have the database selected.
    execAll([](const QString& name) { return TestDatabases::openMariaDb(name); }, {"DROP DATABASE " + database});
}
