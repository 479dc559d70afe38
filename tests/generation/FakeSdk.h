#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder of `dir` holding its own copy of the stand-in SDK: each copy is a
// dotnet binary of its own, as the program tells SDKs apart by their binary
// (it keeps their "dotnet --info" answer per binary).
inline QString FakeSdkFolder(const QTemporaryDir& dir, const QString& name = "fake-sdk")
{
    const QString folder = dir.filePath(name);
    const QString binary = folder + "/dotnet";
    if (!QFile::exists(binary)) {
        QDir().mkpath(folder);
        QFile::copy(QString(VEXLON_FAKE_DOTNET_DIR) + "/dotnet", binary);
        QFile::setPermissions(binary, QFile::permissions(binary) | QFileDevice::ExeOwner | QFileDevice::ExeGroup);
    }
    return folder;
}
