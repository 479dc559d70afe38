/*
 * Runs a browser view inside a widget and swaps it with a text label that says why no page can be
 * shown. The first show event checks the process, loads the engine's library, creates the engine
 * and opens the page stored by then. Later pages and reloads go to the running engine, while a
 * failed start or an ended page process brings the label up. The stored address says what to open,
 * and the stack's current widget tells a reload whether the page is still on show.
 */
#include "platform/WebPreview.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>
#include <QStackedLayout>

#include <unistd.h>

const QString WebPreview::NotAvailableText = QStringLiteral("Preview not available");

namespace {

bool IsPageAddress(const QUrl& Url)
{
    return Url.isLocalFile();
}

bool SandboxSwitchedOff()
{
    // Any non-empty value counts here, even 0; a variable set to nothing does not.
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QString NoSandbox = QStringLiteral("--no-sandbox");
    // The flags are compared word by word, so --no-sandbox has to stand between spaces as a flag
    // of its own.
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' ')).contains(NoSandbox)
        || QCoreApplication::arguments().contains(NoSandbox);
}

// The engine's library, beside the program; loaded once, kept for the run.
TCreatePreviewEngine EngineEntry(QString& Error)
{
    static QLibrary Library(QCoreApplication::applicationDirPath() + QStringLiteral("/vexlon_webengine"));
    static TCreatePreviewEngine Entry = nullptr;
    // A failed lookup leaves Entry null, so the next widget to start tries the library again; a
    // found entry is kept for all of them.
    if (!Entry) {
        Entry = reinterpret_cast<TCreatePreviewEngine>(Library.resolve(VEXLON_PREVIEW_ENGINE_ENTRY));
        if (!Entry)
            Error = QStringLiteral("The browser engine's library could not be loaded (%1). Install the program "
                                   "again, or build it with the Qt WebEngine development package installed.")
                        .arg(Library.errorString());
    }
    return Entry;
}

} // namespace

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
    QString Error;
    const TCreatePreviewEngine Create = EngineEntry(Error);
    if (!Create) {
        ShowNotAvailable(Error);
        return;
    }
    TPreviewEngine::Events Events;
    Events.loadFinished = [this](bool Ok) { emit loadFinished(Ok); };
    Events.pageProcessEnded = [this](int ExitCode) {
        ShowNotAvailable(QStringLiteral("The browser engine's page process ended unexpectedly "
                                        "(exit code %1). Show the preview again to restart it.")
                             .arg(ExitCode));
    };
    FEngine.reset(Create(this, Events));
    // Adding the view does not bring it to the front: the empty label stays current until Navigate
    // has a page.
    FStack->addWidget(FEngine->view());
}

QWidget* WebPreview::engineView() const
{
    return FEngine ? FEngine->view() : nullptr;
}

void WebPreview::Navigate()
{
    if (!FEngine || FSource.isEmpty())
        return;
    FStack->setCurrentWidget(FEngine->view());
    FReason.clear();
    FEngine->load(FSource);
}

void WebPreview::reload()
{
    if (!FEngine || FSource.isEmpty())
        return;
    // A renderer that died comes back with the next load.
    if (FStack->currentWidget() != FEngine->view() || FEngine->url().isEmpty()) {
        Navigate();
        return;
    }
    FEngine->reloadBypassingCache();
}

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

WebPreview::~WebPreview() = default;

bool WebPreview::EngineCanStart()
{
    return WhyEngineCannotStart().isEmpty();
}

void WebPreview::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (FEngineTried)
        return;
    // Set before the attempt, so a failed start is not repeated on each later show.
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
    // The label is also current before anything was loaded, but then has no text.
    return FStack->currentWidget() == FNotAvailable && !FNotAvailable->text().isEmpty();
}

bool WebPreview::setSource(const QUrl& Url)
{
    if (!IsPageAddress(Url))
        return false;
    // Kept even when no engine runs yet: showEvent opens it once the engine has started. The
    // result tells whether the address was accepted, not whether the page loads.
    FSource = Url;
    Navigate();
    return true;
}
