#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A program started in a session and process group of its own, which runs on
// after this program ends. It stays this program's child until it is ended
// here: its process id can then not be reused, so a signal sent by that id, to
// it or to its group, reaches only what it started, never a process that
// took the id after it ended. A process handle (pidfd) taken at the start
// tells when it ends.
class DetachedProcessGroup
{
public:
    DetachedProcessGroup() = default;
    // Lets the program run on; one that has ended is cleared away.
    ~DetachedProcessGroup();
    DetachedProcessGroup(const DetachedProcessGroup&) = delete;
    DetachedProcessGroup& operator=(const DetachedProcessGroup&) = delete;

    // Starts Program with Arguments in Folder with Environment (empty: this
    // program's own), input and output on the null device. False, with the
    // reason in Error, when it cannot start.
    bool start(const QString& program, const QStringList& arguments, const QString& folder,
               const QProcessEnvironment& environment, QString& error);

    // The started program's process id (it leads its group); 0 before start.
    qint64 processId() const { return m_pid; }
    // True while the started program itself runs.
    bool isRunning() const;
    // True while any process of its group runs (the program or what it started).
    bool groupRunning() const;

    // Kills the program with everything in its group and returns once none of
    // them runs, or after LimitMs. True when none runs. After it, nothing is
    // signalled again.
    bool kill(int limitMs);

private:
    bool leaderEnded(int waitMs) const;
    void release();

    qint64 m_pid = 0;
    int m_handle = -1;       // pidfd, or -1 where the system has none
    bool m_ours = false;     // still our unreaped child
};
