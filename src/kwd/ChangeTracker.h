#pragma once

// Whether the project changed since it was last saved or opened. Every object
// of one project shares one tracker, so a change deep in a field marks the
// whole project.
class TChangeTracker
{
public:
    bool modified() const { return m_modified; }
    void markModified() { m_modified = true; }
    void markSaved() { m_modified = false; }

private:
    bool m_modified = false;
};
