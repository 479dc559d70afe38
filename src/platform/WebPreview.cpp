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

bool WebPreview::EngineCanStart()
{
    // Chromium ends the whole process when it is run as root with its sandbox on.
    return geteuid() != 0 || SandboxSwitchedOff();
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
            [this](QWebEnginePage::RenderProcessTerminationStatus Status, int) {
                if (Status != QWebEnginePage::NormalTerminationStatus)
                    ShowNotAvailable();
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

bool WebPreview::EngineCanStart()
{
    return false;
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
    FStack->addWidget(FNotAvailable);
}

WebPreview::~WebPreview()
{
    delete FEngine;
}

void WebPreview::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (FEngineTried)
        return;
    FEngineTried = true;
    if (!EngineCanStart()) {
        ShowNotAvailable();
        return;
    }
    StartEngine();
    Navigate();
}

void WebPreview::ShowNotAvailable()
{
    FNotAvailable->setText(NotAvailableText);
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
