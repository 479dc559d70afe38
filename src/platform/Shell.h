#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens a file or an address with the program the user has chosen for it
// (the desktop's default browser, text editor, ...). Everything goes through
// one replaceable opener, so tests can see what would be opened without
// starting another program.
class Shell
{
public:
    // Returns true when the desktop accepted the request. For root the desktop
    // takes no web address: no browser would show it.
    using Opener = std::function<bool(const QUrl& url)>;

    // An absolute local path (also one in double quotes) becomes a file URL;
    // anything with a scheme ("https://...", "file:///...") is taken as it stands.
    static QUrl UrlFor(const QString& pathOrUrl);

    static bool Open(const QString& pathOrUrl);
    static bool OpenUrl(const QUrl& url);
    // The same, and when the desktop has no program for it, a message that
    // says so and shows the path or address, so the user can open it.
    static bool OpenOrTell(const QString& pathOrUrl);
    static bool OpenUrlOrTell(const QUrl& url);
    // That message's text.
    static QString NoOpenerText(const QUrl& url);

    // An empty opener restores the desktop's own.
    static void SetOpener(Opener opener);

    // Replaces the opener for its lifetime and puts the previous one back.
    class ScopedOpener
    {
    public:
        explicit ScopedOpener(Opener opener);
        ~ScopedOpener();
        ScopedOpener(const ScopedOpener&) = delete;
        ScopedOpener& operator=(const ScopedOpener&) = delete;

    private:
        Opener m_previous;
    };

private:
    static Opener& currentOpener();
};
