#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

// Runs node with the install folder's modules (the generation engine among
// them) on NODE_PATH, as the generation run does; its merged output. The exit
// code is -1 when node crashed.
inline QString runNodeWithModules(const QStringList& arguments, int& exitCode)
{
    QProcess node;
    node.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NODE_PATH", QCoreApplication::applicationDirPath() + "/node/node_modules");
    node.setProcessEnvironment(environment);
    node.start(QStandardPaths::findExecutable("node"), arguments);
    EXPECT_TRUE(node.waitForFinished(30000));
    exitCode = node.exitStatus() == QProcess::NormalExit ? node.exitCode() : -1;
    return QString::fromUtf8(node.readAll());
}
