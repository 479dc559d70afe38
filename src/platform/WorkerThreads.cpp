/*
 * Runs one callable on the calling thread and on helper threads at once, joins them all, and only
 * then throws on a failure.
 */
#include "platform/WorkerThreads.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace WorkerThreads {

void run(std::size_t helpers, const std::function<void()>& work)
{
    // The cores this process may run on, not all the machine has.
    const std::size_t cores = std::size_t(std::max(1, QThread::idealThreadCount()));
    // One core is left to the calling thread: 10 helpers asked for on 8 cores become 7, on one
    // core none.
    helpers = std::min(helpers, cores - 1);
    // One slot for each run, sized beforehand so that the references the threads hold stay valid.
    std::vector<std::exception_ptr> failures(helpers + 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    const auto guarded = [&work](std::exception_ptr& failure) {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(guarded, std::ref(failures[i + 1]));
        } catch (const std::system_error&) {
            break; // fewer threads: the others take their share
        }
    }
    guarded(failures[0]);
    for (std::thread& thread : threads)
        thread.join();
    // Slot order decides, the calling thread's first; further failures are dropped.
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace WorkerThreads
