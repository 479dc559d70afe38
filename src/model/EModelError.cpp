/*
 * Keeps the message as UTF-8 for what() and as QString.
 */
#include "model/EModelError.h"

EModelError::EModelError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}
