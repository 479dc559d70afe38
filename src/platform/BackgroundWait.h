#pragma once

#include <QDialog>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

// The small modal window shown while work runs in the background: a text and
// a Cancel button. It appears only when the work takes a moment, so quick
// work does not flash it. Tests find it by its object name, WaitWindowName.
class TWaitWindow : public QDialog
{
    Q_OBJECT
public:
    static const char* const WaitWindowName;
    explicit TWaitWindow(const QString& text, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void cancelled();

protected:
    void reject() override; // Escape and the window's close box cancel too

private:
    QLabel* m_text;
    QPushButton* m_cancel;
};

// Runs work on a thread of its own while the user interface waits behind a
// TWaitWindow. The work must own everything it touches (copies, shared
// pointers): after a cancel it runs on until it ends by itself, and what it
// produces is dropped.
namespace BackgroundWait {

// How long the work may take before the window appears.
constexpr int ShowAfterMs = 300;

// True when the work ended (an exception it threw is thrown again here);
// false when the user cancelled, at once, whatever the work is doing.
bool run(const QString& text, std::function<void()> work);

// Runs work on a thread of its own while this thread's events go on, with no
// window of its own: the caller's window shows the progress and offers the
// stop. The work gets a flag to check often and a function to report its
// progress through; stopRequested is asked here every StopPollMs, and once it
// says yes the flag is set. Returns when the work has ended, either way;
// progress (when given) gets the reports here, in order. An exception of the
// work is thrown again here. `meanwhile` (when given) is this thread's own
// share, done here once the work has started, before any report or stop.
constexpr int StopPollMs = 50;
using Report = std::function<void(int)>;
void runBeside(std::function<void(const std::atomic<bool>& stop, const Report& report)> work,
               std::function<bool()> stopRequested, Report progress = {},
               const std::function<void()>& meanwhile = {});

} // namespace BackgroundWait
