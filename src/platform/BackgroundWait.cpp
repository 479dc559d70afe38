#include "platform/BackgroundWait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QMetaObject>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

const char* const TWaitWindow::WaitWindowName = "WaitWindow";

TWaitWindow::TWaitWindow(const QString& text, QWidget* parent)
    : QDialog(parent), m_text(new QLabel(text, this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QString::fromLatin1(WaitWindowName));
    setWindowTitle(QApplication::applicationDisplayName());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &TWaitWindow::reject);
}

void TWaitWindow::reject()
{
    emit cancelled();
    QDialog::reject();
}

namespace BackgroundWait {

namespace {

// What the work hands back, shared between the thread and the waiting side,
// so that either may end first.
struct Outcome
{
    std::exception_ptr error;
};

// Keyboard and mouse reach only the wait window while the work runs, also
// before the window shows: a second click on what started the work must not
// start it again.
class InputOnlyFor : public QObject
{
public:
    explicit InputOnlyFor(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputOnlyFor() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return !isForWaitWindow(watched);
        default:
            return false;
        }
    }

private:
    // Input from the window system reaches the window object (a QWindow)
    // first and its widgets after; both belong to the wait window.
    bool isForWaitWindow(QObject* watched) const
    {
        if (const auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() == m_window;
        const auto* window = qobject_cast<QWindow*>(watched);
        return window && window == m_window->windowHandle();
    }

    QWidget* m_window;
};

// Work the user gave up on still runs until it ends by itself. Tearing the
// program down under it (drivers unloaded, statics gone) can crash the exit,
// so the application waits a bounded time for such threads as it closes.
constexpr int AbandonedWorkGraceMs = 5000;

QList<QPointer<QThread>>& abandonedThreads()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}

void waitForAbandonedWork()
{
    const QDeadlineTimer deadline(AbandonedWorkGraceMs);
    for (const QPointer<QThread>& thread : std::as_const(abandonedThreads()))
        if (thread)
            thread->wait(deadline);
    abandonedThreads().clear();
}

void abandon(QThread* thread)
{
    static const bool registered = [] {
        qAddPostRoutine(waitForAbandonedWork);
        return true;
    }();
    Q_UNUSED(registered);
    abandonedThreads().removeAll(nullptr);
    abandonedThreads().append(thread);
}

// The window the wait window stands over: the active one, or at start-up,
// before the window system has activated any, the shown main window.
QWidget* waitWindowParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QMainWindow*>(window))
            return window;
    return nullptr;
}

} // namespace

bool run(const QString& text, std::function<void()> work)
{
    auto outcome = std::make_shared<Outcome>();
    QThread* thread = QThread::create([outcome, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    // The thread object goes when its work ends, also when nobody waits for it any more.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(thread, &QThread::finished, &loop, [&loop] { loop.exit(0); });
    TWaitWindow window(text, waitWindowParent());
    QObject::connect(&window, &TWaitWindow::cancelled, &loop, [&] {
        cancelled = true;
        loop.exit(1);
    });
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, &window, [&window] { window.open(); });
    const InputOnlyFor blockOthers(&window);
    thread->start();
    showLater.start(ShowAfterMs);
    loop.exec();
    if (cancelled) {
        abandon(thread);
        return false;
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return true;
}

void runBeside(std::function<void(const std::atomic<bool>& stop, const Report& report)> work,
               std::function<bool()> stopRequested, Report progress, const std::function<void()>& meanwhile)
{
    auto outcome = std::make_shared<Outcome>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    QEventLoop loop;
    // Reports cross to this thread as queued calls on the loop, which outlives the thread.
    const Report report = [&loop, &progress](int value) {
        if (progress)
            QMetaObject::invokeMethod(&loop, [&progress, value] { progress(value); }, Qt::QueuedConnection);
    };
    std::unique_ptr<QThread> thread(QThread::create([outcome, stop, &work, &report] {
        try {
            work(*stop, report);
        } catch (...) {
            outcome->error = std::current_exception();
        }
    }));
    QObject::connect(thread.get(), &QThread::finished, &loop, [&loop] { loop.exit(0); });
    const auto askStop = [&] {
        if (!stop->load() && stopRequested && stopRequested())
            stop->store(true);
    };
    QTimer poll;
    poll.setInterval(StopPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, askStop);
    askStop(); // a stop asked for already holds from the start
    thread->start();
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            stop->store(true);
            thread->wait(); // the work still uses what this frame owns
            throw;
        }
    }
    poll.start();
    loop.exec();
    thread->wait();
    // The last reports, still queued, arrive before this returns.
    QCoreApplication::sendPostedEvents(&loop, QEvent::MetaCall);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
}

} // namespace BackgroundWait
