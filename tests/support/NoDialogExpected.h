#pragma once

#include <QTimer>

// Fails and closes every modal window that opens while it lives (but for the
// one open when it starts, and wait windows), so code that must stay silent
// can neither hang a test with a message nor pass with one.
class NoDialogExpected
{
public:
    NoDialogExpected();

private:
    QTimer m_timer;
};
