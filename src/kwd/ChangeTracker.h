#pragma once

#include <atomic>

// Whether the project changed since it was last saved or opened. Every object
// of one project shares one tracker, so a change deep in a field marks the
// whole project. Objects of one project may be built on several threads
// while it is read, hence the atomic flag.
class TChangeTracker
{
public:
    bool modified() const { return m_modified.load(std::memory_order_relaxed); }
    void markModified() { m_modified.store(true, std::memory_order_relaxed); }
    void markSaved() { m_modified.store(false, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_modified{false};
};
