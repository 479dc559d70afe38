#pragma once

#include <QTimer>

#include <functional>

class QWidget;

// Fails and closes every modal window that opens while it lives (but for the
// one open when it starts, and wait windows), so code that must stay silent
// can neither hang a test with a message nor pass with one.
class NoDialogExpected
{
public:
    // Windows for which Expected says true are answered elsewhere.
    explicit NoDialogExpected(std::function<bool(QWidget*)> Expected = {});

private:
    QTimer m_timer;
};
