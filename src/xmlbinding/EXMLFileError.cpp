/*
 * Keeps the message as UTF-8 in the base class, which Message() decodes.
 */
#include "xmlbinding/EXMLFileError.h"

EXMLFileError::EXMLFileError(const QString& FileName, const QString& Message)
    : std::runtime_error(Message.toStdString())
    , FFileName(FileName)
{
}
