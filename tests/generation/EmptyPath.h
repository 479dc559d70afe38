#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

// PATH without the tools for the life of the guard.
class EmptyPath
{
public:
    EmptyPath() : FSaved(qgetenv("PATH")) { qputenv("PATH", FEmpty.path().toUtf8()); }
    ~EmptyPath() { qputenv("PATH", FSaved); }
    EmptyPath(const EmptyPath&) = delete;
    EmptyPath& operator=(const EmptyPath&) = delete;

private:
    QByteArray FSaved;
    QTemporaryDir FEmpty;
};
