/*
 * Sends pointer, button and key events through XTest and, for the pointer and button, runs the Qt
 * event loop until Qt reports the new state. open() has to succeed first, because it stores the
 * display that the input methods use. Without VEXLON_HAVE_XTEST, open() fails the test and the
 * single input steps do nothing.
 */
#include "support/RealXInput.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Last: the X headers define names (None, Bool, KeyPress) that others use.
#ifdef VEXLON_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace {

// An upper bound only: each wait ends as soon as its condition holds.
constexpr int SeenWithinMs = 5000;

#ifdef VEXLON_HAVE_XTEST
Display* displayOf(void* display)
{
    return static_cast<Display*>(display);
}
#endif

} // namespace

void RealXInput::requireXcb(const char* why)
{
    if (QGuiApplication::platformName() == "xcb")
        return;
    // The entry that starts an X display asks for these tests to run.
    if (!qEnvironmentVariableIsEmpty("VEXLON_REQUIRE_XCB"))
        FAIL() << "the platform is " << QGuiApplication::platformName().toStdString() << ", not xcb";
    GTEST_SKIP() << why << ": runs in its own entry under xvfb-run";
}

void RealXInput::open(const char* why)
{
    requireXcb(why);
    // A skip or fatal failure returns only from requireXcb(), so its outcome is checked here
    // before the display is touched.
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
        return;
#ifdef VEXLON_HAVE_XTEST
    // The display is borrowed from Qt's own connection and is not closed here.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    m_display = x11 ? x11->display() : nullptr;
    ASSERT_NE(m_display, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(displayOf(m_display), &event, &error, &major, &minor));
#else
    FAIL() << "built without the X test extension (libxtst-dev)";
#endif
}

void RealXInput::moveTo(const QPoint& global)
{
#ifdef VEXLON_HAVE_XTEST
    // Screen -1 means the one the pointer is on. Xlib buffers requests, so without the flush the
    // wait could run out before the server gets the event.
    XTestFakeMotionEvent(displayOf(m_display), -1, global.x(), global.y(), CurrentTime);
    XFlush(displayOf(m_display));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == global; }, SeenWithinMs));
#else
    Q_UNUSED(global);
#endif
}

void RealXInput::pressButton()
{
#ifdef VEXLON_HAVE_XTEST
    XTestFakeButtonEvent(displayOf(m_display), 1, True, CurrentTime);
    XFlush(displayOf(m_display));
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }, SeenWithinMs));
#endif
}

void RealXInput::releaseButton()
{
#ifdef VEXLON_HAVE_XTEST
    XTestFakeButtonEvent(displayOf(m_display), 1, False, CurrentTime);
    XFlush(displayOf(m_display));
    ASSERT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::mouseButtons(); }, SeenWithinMs));
#endif
}

void RealXInput::click(QWidget* widget)
{
    // A fatal assertion leaves only the function it is in; the wrapper stops the click here, so no
    // press goes out at a wrong position.
    ASSERT_NO_FATAL_FAILURE(moveTo(widget->mapToGlobal(widget->rect().center())));
    ASSERT_NO_FATAL_FAILURE(pressButton());
    ASSERT_NO_FATAL_FAILURE(releaseButton());
}

void RealXInput::pressEscape()
{
#ifdef VEXLON_HAVE_XTEST
    const KeyCode escape = XKeysymToKeycode(displayOf(m_display), XK_Escape);
    XTestFakeKeyEvent(displayOf(m_display), escape, True, CurrentTime);
    XTestFakeKeyEvent(displayOf(m_display), escape, False, CurrentTime);
    XFlush(displayOf(m_display));
#endif
}
