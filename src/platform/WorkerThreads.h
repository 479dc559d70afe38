#pragma once

#include <cstddef>
#include <functional>

// Work shared out over a few threads that each take their next piece from
// the work itself (an atomic counter, say), for jobs that read shared data
// only and write what each piece gives to a place of its own.
namespace WorkerThreads {

// Runs `work` on this thread and at the same time on up to `helpers` more
// (never more than the machine has cores), and returns when every run ended.
// Without threads to spare `work` runs here alone. What a run throws is
// thrown here once all have ended.
void run(std::size_t helpers, const std::function<void()>& work);

} // namespace WorkerThreads
