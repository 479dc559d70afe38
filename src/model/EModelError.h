#pragma once

#include <QString>
#include <stdexcept>

// A failing call into the project object model. Commands report their own
// failures as error texts on the project; this is for calls that cannot run
// at all (no project, unknown property name, broken handle).
class EModelError : public std::runtime_error
{
public:
    explicit EModelError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};
