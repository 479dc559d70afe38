/*
 * Turns a path or address given as text into a QUrl and hands it to one process-wide opener
 * function, the desktop's own unless SetOpener or a ScopedOpener has put another in its place.
 * Text goes through UrlFor first, and OpenUrl drops an empty URL before the opener sees it. The
 * OrTell variants show a dialog when the opener returns false; an empty URL gives false with no
 * dialog.
 */
#include "platform/Shell.h"

#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QDir>

#include <unistd.h>

namespace {
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool desktopOpen(const QUrl& url)
{
    // Browsers refuse to run for root (or cannot reach the user's desktop
    // session), while the desktop takes the address all the same and then
    // shows nothing: say so instead of pretending it opened.
    if (isWebAddress(url) && ::geteuid() == 0)
        return false;
    return QDesktopServices::openUrl(url);
}

QString unquoted(QString text)
{
    text = text.trimmed();
    // A lone quote mark passes both the start and the end test, so the length check keeps it as
    // text.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}
}

Shell::Opener& Shell::currentOpener()
{
    static Opener opener = desktopOpen;
    return opener;
}

QUrl Shell::UrlFor(const QString& pathOrUrl)
{
    const QString text = unquoted(pathOrUrl);
    if (text.isEmpty())
        return QUrl();
    if (QDir::isAbsolutePath(text))
        return QUrl::fromLocalFile(text);
    // "notes.txt" is a valid URL without a scheme, so it falls through to the working folder.
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return url;
    // A relative path: relative to the working folder, like the desktop would take it.
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(text));
}

bool Shell::Open(const QString& pathOrUrl)
{
    return OpenUrl(UrlFor(pathOrUrl));
}

bool Shell::OpenUrl(const QUrl& url)
{
    if (url.isEmpty())
        return false;
    return currentOpener()(url);
}

QString Shell::NoOpenerText(const QUrl& url)
{
    if (isWebAddress(url))
        return QStringLiteral("The browser could not be opened. Please open the address yourself:\n\n") +
               url.toString();
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    return QStringLiteral("No program on this desktop opens it. Please open it yourself:\n\n") + shown;
}

bool Shell::OpenOrTell(const QString& pathOrUrl)
{
    return OpenUrlOrTell(UrlFor(pathOrUrl));
}

bool Shell::OpenUrlOrTell(const QUrl& url)
{
    if (url.isEmpty() || OpenUrl(url))
        return !url.isEmpty();
    Dialogs::MessageDlg(NoOpenerText(url), mtWarning, mbOK);
    return false;
}

void Shell::SetOpener(Opener opener)
{
    // Calling an empty std::function throws, so none is ever stored and OpenUrl can call without a
    // check.
    currentOpener() = opener ? std::move(opener) : Opener(desktopOpen);
}

// Copies the current opener before SetOpener overwrites it. Nested scopes must end in reverse
// order, or the wrong opener stays.
Shell::ScopedOpener::ScopedOpener(Opener opener)
    : m_previous(currentOpener())
{
    SetOpener(std::move(opener));
}

Shell::ScopedOpener::~ScopedOpener()
{
    SetOpener(std::move(m_previous));
}
