/*
 * Hands versions from the saving threads to one worker through a queue guarded by m_mutex, and
 * writes them with the mutex released, so add does not wait for the disk. An entry leaves the
 * queue only once its outcome is recorded, which lets wait take an empty queue to mean finished.
 */
#include "kwd/ProjectHistoryWriter.h"

#include "kwd/ProjectHistory.h"

#include <QFileInfo>

TProjectHistoryWriter::TProjectHistoryWriter() : m_thread([this] { run(); }) {}

TProjectHistoryWriter::~TProjectHistoryWriter()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_one();
    m_thread.join();
}

void TProjectHistoryWriter::add(const QString& projectFile, const QByteArray& content, const QString& keep)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Where the file is now, whatever the working folder is by then.
        m_versions.push_back({QFileInfo(projectFile).absoluteFilePath(), content, keep});
    }
    m_queued.notify_one();
}

void TProjectHistoryWriter::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_versions.empty(); });
}

QString TProjectHistoryWriter::takeFailures()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const QString failures = m_failures.join(QLatin1Char('\n'));
    m_failures.clear();
    return failures;
}

void TProjectHistoryWriter::run()
{
    for (;;) {
        Version version;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_queued.wait(lock, [this] { return m_stopping || !m_versions.empty(); });
            if (m_versions.empty())
                return; // stopping with nothing left to keep
            // Copied and left at the front, so wait still counts it while it is written. Only this
            // thread pops, so the front is the same entry afterwards.
            version = m_versions.front();
        }
        QString error;
        const bool kept = TProjectHistory(version.projectFile).addSavedVersion(version.content, error, version.keep);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!kept)
                m_failures << error;
            // Popped under the lock that recorded the failure: whoever wait releases finds the
            // reason in takeFailures.
            m_versions.pop_front();
        }
        m_idle.notify_all();
    }
}
