#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

// Fails and closes every modal window that opens while it lives, so code that
// must stay silent can neither hang a test with a message nor pass with one.
// A dialog already open when it starts (the one a test is answering) is not
// one of them, even when it becomes the active one again later.
class NoDialogExpected
{
public:
    NoDialogExpected();

private:
    QTimer m_timer;
    QPointer<QWidget> m_alreadyOpen;
};
