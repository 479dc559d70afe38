#include "platform/BackgroundRelease.h"

#include <system_error>
#include <utility>

BackgroundRelease::~BackgroundRelease()
{
    wait();
}

void BackgroundRelease::release(std::shared_ptr<void> object)
{
    wait();
    if (!object || object.use_count() > 1)
        return; // others hold it: only this reference goes
    try {
        m_thread = std::thread([held = std::move(object)]() mutable { held.reset(); });
    } catch (const std::system_error&) {
        // The object went with the thread that could not start.
    }
}

void BackgroundRelease::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
