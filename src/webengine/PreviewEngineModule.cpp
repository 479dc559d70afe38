// The theme preview's browser engine, built as a library the program loads
// when a preview is first shown. Scripts do not run and nothing but local
// files and inline data is loaded.
#include "platform/PreviewEngine.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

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
    bool acceptNavigationRequest(const QUrl& Url, NavigationType, bool) override { return Url.isLocalFile(); }
};

// A private profile that keeps nothing on disk, and a view whose page belongs
// to it (the page must go before its profile).
class WebEngine : public TPreviewEngine
{
public:
    WebEngine(QWidget* parent, const Events& events)
    {
        m_profile = new QWebEngineProfile();   // no storage name: off the record
        m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        m_interceptor = new LocalRequestsOnly();
        m_profile->setUrlRequestInterceptor(m_interceptor);

        m_view = new QWebEngineView(parent);
        m_view->setObjectName(QStringLiteral("PreviewEngineView"));
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        auto* page = new LocalPage(m_profile, m_view);
        QWebEngineSettings* settings = page->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        m_view->setPage(page);
        if (events.loadFinished)
            QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, events.loadFinished);
        if (events.pageProcessEnded)
            QObject::connect(page, &QWebEnginePage::renderProcessTerminated, m_view,
                             [ended = events.pageProcessEnded](QWebEnginePage::RenderProcessTerminationStatus status,
                                                               int exitCode) {
                                 if (status != QWebEnginePage::NormalTerminationStatus)
                                     ended(exitCode);
                             });
    }
    ~WebEngine() override
    {
        delete m_view;
        delete m_profile;
        delete m_interceptor;
    }
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;

    QWidget* view() const override { return m_view; }
    void load(const QUrl& url) override { m_view->setUrl(url); }
    QUrl url() const override { return m_view->url(); }
    void reloadBypassingCache() override { m_view->triggerPageAction(QWebEnginePage::ReloadAndBypassCache); }

private:
    QWebEngineProfile* m_profile = nullptr;
    LocalRequestsOnly* m_interceptor = nullptr;
    QWebEngineView* m_view = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT TPreviewEngine* vexlon_create_preview_engine(QWidget* parent,
                                                                      const TPreviewEngine::Events& events)
{
    return new WebEngine(parent, events);
}
