#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

// For measuring start-up from outside: once `window` has painted while
// `ready()` holds, prints "painted <shared libraries loaded>" on standard
// output and ends the process at once (nothing is saved or torn down). Only
// what the caller installs on request (an environment variable) uses it.
// Header-only, so that a bare Qt window can use the same measure without
// loading anything of the program.
class FirstPaintProbe : public QObject
{
public:
    static void reportWhenPainted(QWidget* window, std::function<bool()> ready)
    {
        window->installEventFilter(new FirstPaintProbe(window, std::move(ready)));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reporting && m_ready()) {
            m_reporting = true;
            // After the paint itself, which follows this filter.
            QTimer::singleShot(0, [] { report(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FirstPaintProbe(QObject* parent, std::function<bool()> ready) : QObject(parent), m_ready(std::move(ready)) {}

    // The shared libraries mapped into this process.
    static int sharedLibraries()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return 0;
        QSet<QByteArray> libraries;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const int path = line.indexOf('/');
            if (path >= 0 && line.contains(".so"))
                libraries.insert(line.mid(path));
        }
        return int(libraries.size());
    }

    static void report()
    {
        std::printf("painted %d\n", sharedLibraries());
        std::fflush(stdout);
        std::_Exit(0);
    }

    std::function<bool()> m_ready;
    bool m_reporting = false;
};
