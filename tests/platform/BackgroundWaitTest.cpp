// Work behind the wait window: the window's Cancel answers the user's own
// mouse and keyboard, which arrive at the window object before its widgets,
// while every other window stays deaf until the work ends. The tests of real
// input on an X display run in their own ctest entry under xvfb-run.

#include "platform/BackgroundWait.h"
#include "support/RealXInput.h"
#include "support/WaitWindowWatcher.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QList>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

// Work that does not end by itself, as a read from a server that went
// silent: let go when the test ends, so the abandoned thread ends too, and
// after a bound, so a wait that ignores its Cancel fails instead of hanging.
class StalledWork
{
public:
    static constexpr std::chrono::seconds Bound{10};
    ~StalledWork() { release(); }
    std::function<void()> work() const
    {
        return [state = m_state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->released.wait_for(lock, Bound, [&] { return state->open; });
        };
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->open = true;
        m_state->released.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Input as the window system hands it over: to the wait window's window object.
const struct
{
    const char* Name;
    std::function<void(TWaitWindow*)> Give;
} WindowSystemInputs[] = {
    {"a click on Cancel",
     [](TWaitWindow* wait) { QTest::mouseClick(wait->windowHandle(), Qt::LeftButton, {}, CancelButtonCentre(wait)); }},
    {"Escape", [](TWaitWindow* wait) { QTest::keyClick(wait->windowHandle(), Qt::Key_Escape); }},
    {"Space on the focused Cancel",
     [](TWaitWindow* wait) {
         wait->cancelButton()->setFocus();
         QTest::keyClick(wait->windowHandle(), Qt::Key_Space);
     }},
};

} // namespace

TEST(BackgroundWait, CancelAnswersClicksAndKeysThatArriveThroughTheWindowObject)
{
    for (const auto& input : WindowSystemInputs) {
        SCOPED_TRACE(input.Name);
        StalledWork stalled;
        const WaitWindowWatcher user(input.Give);
        EXPECT_FALSE(BackgroundWait::run("Waiting for a silent server...", stalled.work()));
        ASSERT_TRUE(user.acted());
        EXPECT_LT(user.sinceActionMs(), 1000) << "the wait ends at once";
    }
}

TEST(BackgroundWait, OtherWindowsIgnoreInputWhileTheWorkRuns)
{
    QPushButton other(QStringLiteral("Start again"));
    other.resize(200, 60);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QSignalSpy clicks(&other, &QPushButton::clicked);
    StalledWork stalled;
    const WaitWindowWatcher user([&other](TWaitWindow* wait) {
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
        QTest::mouseClick(&other, Qt::LeftButton);
        QTest::mouseClick(wait->windowHandle(), Qt::LeftButton, {}, CancelButtonCentre(wait));
    });
    EXPECT_FALSE(BackgroundWait::run("Waiting for a silent server...", stalled.work()));
    ASSERT_TRUE(user.acted());
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
    EXPECT_EQ(clicks.count(), 1) << "once the wait is over the window takes clicks again";
}

namespace {

// The wait window under real input on an X display.
class BackgroundWaitOnAnXDisplay : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(input.open("sends real X input")); }

    RealXInput input;
};

} // namespace

TEST_F(BackgroundWaitOnAnXDisplay, TheMouseOnCancelEndsTheWait)
{
    StalledWork stalled;
    const WaitWindowWatcher user([this](TWaitWindow* wait) { input.click(wait->cancelButton()); });
    EXPECT_FALSE(BackgroundWait::run("Waiting for a silent server...", stalled.work()));
    ASSERT_TRUE(user.acted());
    EXPECT_LT(user.sinceActionMs(), 2000);
}

TEST_F(BackgroundWaitOnAnXDisplay, EscapeOnTheKeyboardEndsTheWait)
{
    StalledWork stalled;
    const WaitWindowWatcher user([this](TWaitWindow* wait) {
        // Keys go where the pointer is on a display without a window manager.
        QCursor::setPos(wait->mapToGlobal(wait->rect().center()));
        wait->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(wait));
        input.pressEscape();
    });
    EXPECT_FALSE(BackgroundWait::run("Waiting for a silent server...", stalled.work()));
    ASSERT_TRUE(user.acted());
    EXPECT_LT(user.sinceActionMs(), 5000);
}

// Work beside the window's own events, with no wait window: its reports
// arrive here in order, a stop asked for here reaches it, and an exception
// it throws is thrown again here.
TEST(BackgroundWait, WorkBesideTheWindowReportsHereAndStopsWhenAsked)
{
    QList<int> reports;
    bool reportsHere = true;
    bool stopReached = false;
    BackgroundWait::runBeside(
        [&stopReached](const std::atomic<bool>& stop, const BackgroundWait::Report& report) {
            report(10);
            report(20);
            QDeadlineTimer bound(10000);
            while (!stop && !bound.hasExpired())
                QThread::yieldCurrentThread();
            stopReached = stop;
        },
        [&reports] { return reports.contains(20); }, // the user's Cancel once the bar shows 20
        [&](int percent) {
            reports << percent;
            reportsHere = reportsHere && QThread::currentThread() == qApp->thread();
        });
    EXPECT_EQ(reports, QList<int>({10, 20}));
    EXPECT_TRUE(reportsHere);
    EXPECT_TRUE(stopReached);
    EXPECT_THROW(BackgroundWait::runBeside([](const std::atomic<bool>&, const BackgroundWait::Report&) {
                     throw std::runtime_error("cannot read the package");
                 },
                                           {}),
                 std::runtime_error);
}

// This thread's own share runs here while the work runs beside it (the work
// waits for it), and when it throws, the work is told to stop and has ended
// before the exception arrives here.
TEST(BackgroundWait, ThisThreadsShareRunsHereWhileTheWorkRuns)
{
    std::atomic<bool> shareDone = false;
    bool workSawShare = false;
    bool shareHere = false;
    BackgroundWait::runBeside(
        [&](const std::atomic<bool>&, const BackgroundWait::Report&) {
            QDeadlineTimer bound(10000);
            while (!shareDone && !bound.hasExpired())
                QThread::yieldCurrentThread();
            workSawShare = shareDone;
        },
        {}, {},
        [&] {
            shareHere = QThread::currentThread() == qApp->thread();
            shareDone = true;
        });
    EXPECT_TRUE(shareHere);
    EXPECT_TRUE(workSawShare);

    std::atomic<bool> workEnded = false;
    EXPECT_THROW(BackgroundWait::runBeside(
                     [&](const std::atomic<bool>& stop, const BackgroundWait::Report&) {
                         QDeadlineTimer bound(10000);
                         while (!stop && !bound.hasExpired())
                             QThread::yieldCurrentThread();
                         workEnded = bool(stop);
                     },
                     {}, {}, [&] { throw std::runtime_error("cannot write the job"); }),
                 std::runtime_error);
    EXPECT_TRUE(workEnded);
}
