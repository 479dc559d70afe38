#include "platform/BackgroundWait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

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
        case QEvent::ShortcutOverride: {
            const auto* widget = qobject_cast<QWidget*>(watched);
            return !(widget && widget->window() == m_window);
        }
        default:
            return false;
        }
    }

private:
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
    TWaitWindow window(text, QApplication::activeWindow());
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

} // namespace BackgroundWait
