#pragma once

#include <QUrl>

#include <functional>

class QWidget;

// The browser engine behind the theme preview, as the preview uses it. It
// lives in a library of its own, loaded when a preview is first shown: the
// engine's libraries are most of what the program would otherwise load at
// start-up.
class TPreviewEngine
{
public:
    struct Events
    {
        std::function<void(bool ok)> loadFinished;
        // The page process ended otherwise than normally.
        std::function<void(int exitCode)> pageProcessEnded;
    };

    virtual ~TPreviewEngine() = default;
    // The engine's view, a child of the parent it was made for.
    virtual QWidget* view() const = 0;
    virtual void load(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    virtual void reloadBypassingCache() = 0;
};

// The library's one entry: a new engine whose view is a child of `parent`.
using TCreatePreviewEngine = TPreviewEngine* (*)(QWidget* parent, const TPreviewEngine::Events& events);
#define VEXLON_PREVIEW_ENGINE_ENTRY "vexlon_create_preview_engine"
