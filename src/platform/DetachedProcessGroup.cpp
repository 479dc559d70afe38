#include "platform/DetachedProcessGroup.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// How often a wait without a handle to wait on looks again.
constexpr int PollStepMs = 10;

// A NULL-terminated array of C strings that lives as long as its texts.
class CStringArray
{
public:
    explicit CStringArray(const QStringList& texts)
    {
        for (const QString& text : texts)
            m_texts.push_back(text.toLocal8Bit());
        for (QByteArray& text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    char** data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<char*> m_pointers;
};

int openProcessHandle(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

void signalByHandle(int handle, int signal)
{
#ifdef SYS_pidfd_send_signal
    ::syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0);
#else
    Q_UNUSED(handle);
    Q_UNUSED(signal);
#endif
}

// The state letter and the process group of a process, from /proc.
bool processState(const QString& pid, char& state, qint64& group)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields.at(0).isEmpty())
        return false;
    state = fields.at(0).at(0);
    group = fields.at(2).toLongLong();
    return true;
}

} // namespace

DetachedProcessGroup::~DetachedProcessGroup()
{
    if (m_ours && leaderEnded(0))
        release();
    if (m_handle >= 0)
        ::close(m_handle);
}

bool DetachedProcessGroup::start(const QString& program, const QStringList& arguments, const QString& folder,
                                 const QProcessEnvironment& environment, QString& error)
{
    if (m_pid > 0) {
        error = QStringLiteral("A program was already started.");
        return false;
    }
    CStringArray argv(QStringList{program} + arguments);
    CStringArray envp(environment.isEmpty() ? QProcessEnvironment::systemEnvironment().toStringList()
                                            : environment.toStringList());
    const QByteArray directory = QFile::encodeName(QDir::toNativeSeparators(folder));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!directory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own makes it lead a group that all it starts joins;
    // signals as a fresh program has them, whatever this one blocks.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int failure = posix_spawnp(&pid, argv.data()[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        error = QString::fromLocal8Bit(std::strerror(failure));
        return false;
    }
    m_pid = pid;
    m_ours = true;
    // Taken before the child can be reaped, so the handle is surely this child's.
    m_handle = openProcessHandle(pid);
    return true;
}

bool DetachedProcessGroup::leaderEnded(int waitMs) const
{
    if (!m_ours)
        return true;
    if (m_handle >= 0) {
        pollfd handle{m_handle, POLLIN, 0};
        int ready = 0;
        do
            ready = ::poll(&handle, 1, waitMs);
        while (ready < 0 && errno == EINTR);
        return ready > 0;
    }
    // Without a handle: ask about the child without reaping it.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PollStepMs);
    }
}

bool DetachedProcessGroup::isRunning() const
{
    return m_ours && !leaderEnded(0);
}

bool DetachedProcessGroup::groupRunning() const
{
    // The group's id is the leader's process id, which no other group can
    // take while the leader is our unreaped child.
    if (!m_ours)
        return false;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        char state = 0;
        qint64 group = 0;
        // An ended process may linger as a zombie when nothing reaps it: it runs no more.
        if (entry.at(0).isDigit() && processState(entry, state, group) && group == m_pid && state != 'Z' &&
            state != 'X')
            return true;
    }
    return false;
}

bool DetachedProcessGroup::kill(int limitMs)
{
    if (!m_ours)
        return true;
    const QDeadlineTimer deadline(limitMs);
    if (m_handle >= 0)
        signalByHandle(m_handle, SIGKILL);
    else
        ::kill(pid_t(m_pid), SIGKILL);
    ::kill(-pid_t(m_pid), SIGKILL);
    if (!leaderEnded(int(deadline.remainingTime())))
        return false;
    bool running = groupRunning();
    while (running && !deadline.hasExpired()) {
        // One that was being started as the group was killed may have missed it.
        ::kill(-pid_t(m_pid), SIGKILL);
        QThread::msleep(PollStepMs);
        running = groupRunning();
    }
    release();
    return !running;
}

void DetachedProcessGroup::release()
{
    ::waitpid(pid_t(m_pid), nullptr, WNOHANG);
    m_ours = false;
    if (m_handle >= 0) {
        ::close(m_handle);
        m_handle = -1;
    }
}
