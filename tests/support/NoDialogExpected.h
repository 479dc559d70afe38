#pragma once

#include <QTimer>

// Fails and closes every modal window that opens while it lives, so code that
// must stay silent can neither hang a test with a message nor pass with one.
class NoDialogExpected
{
public:
    NoDialogExpected();

private:
    QTimer m_timer;
};
