#include "platform/WebPreview.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedLayout>

#ifdef VEXLON_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <unistd.h>
#endif

const QString WebPreview::NotAvailableText = QStringLiteral("Preview not available");

namespace {

bool IsPageAddress(const QUrl& Url)
{
    return Url.isLocalFile();
}

} // namespace

#ifdef VEXLON_HAVE_WEBENGINE

namespace {

// Whatever a page asks for beyond local files and inline data is not fetched.
class LocalRequestsOnly : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& Info) override
    {
        const QUrl url = Info.requestUrl();
        if (!url.isLocalFile() && url.scheme() != QLatin1String("data"))
            Info.block(true);
    }
};

// A page that only ever goes to local files (a link in the page included).
class LocalPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& Url, NavigationType, bool) override { return IsPageAddress(Url); }
};

bool SandboxSwitchedOff()
{
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QString NoSandbox = QStringLiteral("--no-sandbox");
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' ')).contains(NoSandbox)
        || QCoreApplication::arguments().contains(NoSandbox);
}

} // namespace

// The engine's objects: a private profile that keeps nothing on disk, and a
// view whose page belongs to it (the page must go before its profile).
struct WebPreview::TEngine
{
    QWebEngineProfile* Profile = nullptr;
    LocalRequestsOnly* Interceptor = nullptr;
    QWebEngineView* View = nullptr;

    ~TEngine()
    {
        delete View;
        delete Profile;
        delete Interceptor;
    }
};

QString WebPreview::WhyEngineCannotStart()
{
    // The engine ends the whole process when it is run as root with its sandbox on.
    if (geteuid() == 0 && !SandboxSwitchedOff())
        return QStringLiteral("The browser engine cannot run as root with its sandbox switched on. "
                              "Start the program as an ordinary user, or switch the sandbox off by starting "
                              "it with the environment variable QTWEBENGINE_DISABLE_SANDBOX=1.");
    return QString();
}

void WebPreview::StartEngine()
{
    FEngine = new TEngine;
    FEngine->Profile = new QWebEngineProfile();   // no storage name: off the record
    FEngine->Profile->setHttpCacheType(QWebEngineProfile::NoCache);
    FEngine->Profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    FEngine->Interceptor = new LocalRequestsOnly();
    FEngine->Profile->setUrlRequestInterceptor(FEngine->Interceptor);

    FEngine->View = new QWebEngineView(this);
    FEngine->View->setObjectName(QStringLiteral("PreviewEngineView"));
    FEngine->View->setContextMenuPolicy(Qt::NoContextMenu);
    auto* page = new LocalPage(FEngine->Profile, FEngine->View);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    FEngine->View->setPage(page);
    connect(FEngine->View, &QWebEngineView::loadFinished, this, &WebPreview::loadFinished);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus Status, int ExitCode) {
                if (Status != QWebEnginePage::NormalTerminationStatus)
                    ShowNotAvailable(QStringLiteral("The browser engine's page process ended unexpectedly "
                                                    "(exit code %1). Show the preview again to restart it.")
                                         .arg(ExitCode));
            });
    FStack->addWidget(FEngine->View);
}

QWidget* WebPreview::engineView() const
{
    return FEngine ? FEngine->View : nullptr;
}

void WebPreview::Navigate()
{
    if (!FEngine || FSource.isEmpty())
        return;
    FStack->setCurrentWidget(FEngine->View);
    FReason.clear();
    FEngine->View->setUrl(FSource);
}

void WebPreview::reload()
{
    if (!FEngine || FSource.isEmpty())
        return;
    // A renderer that died comes back with the next load.
    if (FStack->currentWidget() != FEngine->View || FEngine->View->url().isEmpty()) {
        Navigate();
        return;
    }
    FEngine->View->triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
}

#else

struct WebPreview::TEngine
{
};

QString WebPreview::WhyEngineCannotStart()
{
    return QStringLiteral("This build of the program has no browser engine (Qt WebEngine was not found when it "
                          "was built). Install the Qt WebEngine development package and build it again.");
}

void WebPreview::StartEngine() {}

QWidget* WebPreview::engineView() const
{
    return nullptr;
}

void WebPreview::Navigate() {}

void WebPreview::reload() {}

#endif

WebPreview::WebPreview(QWidget* Parent)
    : QWidget(Parent)
{
    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);
    FNotAvailable = new QLabel(QString(), this);
    FNotAvailable->setObjectName(QStringLiteral("PreviewNotAvailable"));
    FNotAvailable->setAlignment(Qt::AlignCenter);
    FNotAvailable->setWordWrap(true);
    FNotAvailable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FStack->addWidget(FNotAvailable);
}

WebPreview::~WebPreview()
{
    delete FEngine;
}

bool WebPreview::EngineCanStart()
{
    return WhyEngineCannotStart().isEmpty();
}

void WebPreview::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (FEngineTried)
        return;
    FEngineTried = true;
    if (!EngineCanStart()) {
        ShowNotAvailable(WhyEngineCannotStart());
        return;
    }
    StartEngine();
    Navigate();
}

void WebPreview::ShowNotAvailable(const QString& Reason)
{
    FReason = Reason;
    FNotAvailable->setText(NotAvailableText + QStringLiteral("\n\n") + Reason);
    FStack->setCurrentWidget(FNotAvailable);
}

bool WebPreview::showsNotAvailable() const
{
    return FStack->currentWidget() == FNotAvailable && !FNotAvailable->text().isEmpty();
}

bool WebPreview::setSource(const QUrl& Url)
{
    if (!IsPageAddress(Url))
        return false;
    FSource = Url;
    Navigate();
    return true;
}
