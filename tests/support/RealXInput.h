#pragma once

#include <QPoint>

class QWidget;

// Real input on an X display: the pointer moved and its button and keys
// pressed through the X server's test extension, so each event enters the
// program as a user's does. Tests that need it run in their own ctest entry
// under xvfb-run, which asks for them with VEXLON_REQUIRE_XCB.
class RealXInput
{
public:
    // Skips the calling test where the platform is not xcb (fails it in the
    // entry that asked for X): call with ASSERT_NO_FATAL_FAILURE and stop
    // when the test IsSkipped(). `why` says what the test needs X for.
    static void requireXcb(const char* why);

    // requireXcb(), then the display and its test extension.
    void open(const char* why);

    // Each waits until the program has seen it, so the next finds it done.
    void moveTo(const QPoint& global);
    void pressButton();
    void releaseButton();
    void click(QWidget* widget);   // on its centre
    void pressEscape();

private:
    void* m_display = nullptr;
};
