// Finding a running program that holds a file, on real processes.

#include "platform/ProcessFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A shell copied under the program's name, so its process carries that name.
class NamedProgram
{
public:
    NamedProgram(const QTemporaryDir& dir, const QString& name)
    {
        m_path = dir.filePath(name);
        EXPECT_TRUE(QFile::copy("/bin/sh", m_path));
    }
    ~NamedProgram()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Runs Script with Argument as its $0; waits until it prints "ready".
    void run(const QString& script, const QString& argument)
    {
        m_process.start(m_path, {"-c", script + "; echo ready; sleep 60; :", argument});
        ASSERT_TRUE(m_process.waitForStarted(5000));
        ASSERT_TRUE(m_process.waitForReadyRead(5000));
        ASSERT_EQ(m_process.readAll().trimmed(), "ready");
    }

private:
    QString m_path;
    QProcess m_process;
};

TEST(ProcessFiles, ProgramHoldingOrNamingTheFileIsFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath("sales.fdq");
    const QString other = dir.filePath("other.fdq");
    for (const QString& path : {project, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(ProcessFiles::IsFileOpenByProgram("Plenwick", project));

    {
        NamedProgram holder(dir, "Plenwick.EXE");
        // Holds the file open without naming it among its arguments.
        holder.run("exec 3<'" + project + "'", "-");
        EXPECT_TRUE(ProcessFiles::IsFileOpenByProgram("plenwick", project)) << "name in any case, .exe optional";
        EXPECT_TRUE(ProcessFiles::IsFileOpenByProgram("Plenwick.exe", dir.path() + "/./sales.fdq"));
        EXPECT_FALSE(ProcessFiles::IsFileOpenByProgram("Plenwick", other));
        EXPECT_FALSE(ProcessFiles::IsFileOpenByProgram("Other", project));
    }
    {
        NamedProgram namer(dir, "plenwick");
        namer.run(":", other);   // names the file without opening it
        EXPECT_TRUE(ProcessFiles::IsFileOpenByProgram("Plenwick", other));
        EXPECT_FALSE(ProcessFiles::IsFileOpenByProgram("Plenwick", project));
    }
    EXPECT_FALSE(ProcessFiles::IsFileOpenByProgram("Plenwick", dir.filePath("missing.fdq")));
}

}
