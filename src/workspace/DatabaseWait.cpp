/*
 * Keeps the cancel flag in the outermost live object, so that after one cancelled read the later
 * run() calls of the same command return false without starting their work.
 */
#include "workspace/DatabaseWait.h"

#include "platform/BackgroundWait.h"

#include <QString>

namespace {
// The command running now; nested commands share the outermost one's cancel.
DatabaseWait* current = nullptr;
} // namespace

const char* const DatabaseWait::Text = "Connecting to database, please wait...";

DatabaseWait::DatabaseWait() : m_outer(current)
{
    if (!m_outer)
        current = this;
}

DatabaseWait::~DatabaseWait()
{
    // A nested object leaves the pointer alone.
    if (current == this)
        current = nullptr;
}

bool DatabaseWait::run(std::function<void()> work)
{
    if (current && current->m_cancelled)
        return false;
    if (BackgroundWait::run(QString::fromLatin1(Text), std::move(work)))
        return true;
    if (current)
        current->m_cancelled = true;
    return false;
}
