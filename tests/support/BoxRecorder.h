#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Closes every box that comes up while a test acts, in order, and remembers
// it: a numbered message as "#n", a plain box by its text (also a numbered
// text that two numbers share). Optionally ticks "Don't show again" of
// numbered messages.
class BoxRecorder : public QObject
{
public:
    BoxRecorder();
    QStringList take() { return std::exchange(m_seen, {}); }
    bool tickShowAgain = false;

private:
    void poll();
    static QString numbered(const QString& text);

    QTimer m_timer;
    QStringList m_seen;
};
