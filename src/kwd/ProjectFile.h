#pragma once

#include <QString>

class TKwdProject;

// The project file: one XML document holding everything the project keeps.
// Files of the sibling products use the same format. Writing goes to a
// temporary file that replaces the target only when complete.
class TProjectFile
{
public:
    // False with a reason in error; the file is left as it was.
    static bool write(TKwdProject& project, const QString& fileName, QString& error);
    // Reads into a fresh project. False with a reason in error.
    static bool read(const QString& fileName, TKwdProject& project, QString& error);
    // The same as text, for saved defaults and history copies.
    static QByteArray toXml(TKwdProject& project);
    static bool fromXml(const QByteArray& xml, TKwdProject& project, QString& error);
    // Writes bytes to a file through a temporary file. False with a reason in error.
    static bool writeAtomically(const QString& fileName, const QByteArray& data, QString& error);
};
