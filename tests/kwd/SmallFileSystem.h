#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

// A small file system of its own (tmpfs), mounted for a test and unmounted
// after it, that the test can fill up: a full disk without filling the real
// one. Mounting needs the superuser; `skipReason` says why there is none.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(int kilobytes)
    {
        if (geteuid() != 0) {
            m_skipReason = "mounting a small file system needs the superuser (CI runs as root)";
            return;
        }
        if (!m_folder.isValid()) {
            m_skipReason = "no temporary folder for the mount point";
            return;
        }
        QProcess mount;
        mount.start("mount", {"-t", "tmpfs", "-o", QString("size=%1k,mode=0755").arg(kilobytes), "tmpfs",
                              m_folder.path()});
        if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            m_skipReason = "mount -t tmpfs failed: " + mount.readAllStandardError().trimmed().toStdString();
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute("umount", {m_folder.path()});
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& skipReason() const { return m_skipReason; }
    QString path(const QString& name) const { return m_folder.path() + "/" + name; }

    // Fills what is left with one file; true when the file system is full.
    bool fill() const
    {
        QFile filler(path("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        return filler.error() != QFileDevice::NoError;
    }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    std::string m_skipReason;
};
