#pragma once

#include <functional>

// Work that waits on a database server (connecting, reading a schema, a
// list of databases, schemas or tables) runs off the user-interface thread
// behind the wait window "Connecting to database, please wait...". A user
// command that may read from databases holds one DatabaseWait while it runs:
// once the user cancels a read, every further read of the command ends at
// once, and the command asks cancelled() to leave everything as it was and
// say nothing.
class DatabaseWait
{
public:
    DatabaseWait();
    ~DatabaseWait();
    DatabaseWait(const DatabaseWait&) = delete;
    DatabaseWait& operator=(const DatabaseWait&) = delete;

    bool cancelled() const { return m_outer ? m_outer->m_cancelled : m_cancelled; }

    // Runs the work (which owns everything it touches) on a thread of its own
    // behind the wait window. True when it ended; false when the user
    // cancelled it or an earlier read of the same command. Exceptions of the
    // work are thrown again here.
    static bool run(std::function<void()> work);
    // The wait window's text.
    static const char* const Text;

private:
    DatabaseWait* m_outer;
    bool m_cancelled = false;
};
