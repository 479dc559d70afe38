#include "workspace/EDatabaseError.h"

EDatabaseError::EDatabaseError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}
