#pragma once

#include <QByteArray>
#include <QString>

// Reads a whole file that the program opens by name from the user: only a
// regular file, and only up to a size, so that a pipe, a device or a huge file
// given by mistake neither blocks the program nor fills its memory.
namespace RegularFile {

// False with the problem in error, in words that follow "Cannot open <file>: ".
bool read(const QString& fileName, qint64 maximumBytes, QByteArray& data, QString& error);

} // namespace RegularFile
