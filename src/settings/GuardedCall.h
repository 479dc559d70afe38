#pragma once

#include "platform/Dialogs.h"

#include <QString>

#include <exception>

// Runs a handler the user started; a failure (a model call that throws) ends
// it with the standard error box instead of leaving the event loop.
template <typename Work>
void GuardedCall(Work work)
{
    try {
        work();
    } catch (const std::exception& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
    }
}
