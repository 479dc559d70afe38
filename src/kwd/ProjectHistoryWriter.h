#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Keeps the history versions of saved project files on a thread of its own,
// one at a time in the order of the saves, so that a save returns once the
// project file itself is on the disk. Each version is written and flushed
// under a temporary name before it takes its version name, so a crash on
// the way leaves nothing History lists. Whoever reads or changes a history
// waits for it first; what failed is kept until someone takes it to tell
// the user.
class TProjectHistoryWriter
{
public:
    TProjectHistoryWriter();
    // Finishes the versions still queued.
    ~TProjectHistoryWriter();
    TProjectHistoryWriter(const TProjectHistoryWriter&) = delete;
    TProjectHistoryWriter& operator=(const TProjectHistoryWriter&) = delete;

    // Queues a version of projectFile holding content (what a save just
    // wrote), pruning as TProjectHistory::addSavedVersion does.
    void add(const QString& projectFile, const QByteArray& content, const QString& keep);
    // Returns once every queued version is finished.
    void wait();
    // What the finished versions could not keep, one reason a line, or
    // empty; each reason is handed out once.
    QString takeFailures();

private:
    struct Version
    {
        QString projectFile;
        QByteArray content;
        QString keep;
    };

    void run();

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_idle;
    std::deque<Version> m_versions; // the one being written stays first until done
    QStringList m_failures;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once the rest is ready
};
