#pragma once

#include <memory>
#include <thread>

// Frees objects on a thread of its own, so that whoever lets go of a large
// one (hundreds of thousands of small allocations) goes on at once. One
// object at a time: the next waits for the one before, and so does the
// destructor. Fit for objects that hold no Qt objects and that nobody else
// touches any more.
class BackgroundRelease
{
public:
    BackgroundRelease() = default;
    BackgroundRelease(const BackgroundRelease&) = delete;
    BackgroundRelease& operator=(const BackgroundRelease&) = delete;
    ~BackgroundRelease();

    // Lets go of `object`: freed on the thread when this was its last
    // reference, here when a thread cannot be had.
    void release(std::shared_ptr<void> object);
    // Returns once what was handed over is freed.
    void wait();

private:
    std::thread m_thread;
};
