/*
 * Keeps the message twice: as UTF-8 for what(), and as the QString that ErrorMessageOf hands back
 * unconverted.
 */
#include "workspace/EDatabaseError.h"

EDatabaseError::EDatabaseError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString ErrorMessageOf(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}
