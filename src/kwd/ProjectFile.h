#pragma once

#include <QString>

#include <functional>

class TKwdProject;

// Who may read a written file: as the user's umask allows, or its owner only
// (files that keep passwords).
enum class TFileAccess
{
    Default,
    OwnerOnly,
};

// The project file: one XML document holding everything the project keeps.
// Writing goes to a temporary file that replaces the target only when complete.
class TProjectFile
{
public:
    // Owner-only. False with a reason in error; the file is left as it was.
    // `written`, when given, receives the bytes written (for the history's version).
    static bool write(TKwdProject& project, const QString& fileName, QString& error,
                      QByteArray* written = nullptr);
    // Reads into a fresh project. False with a reason in error that names the
    // file and the problem; the project is then incomplete and must be dropped.
    static bool read(const QString& fileName, TKwdProject& project, QString& error);
    // The largest project file that is opened (a 1,000-table project is under 10 MB).
    static constexpr qint64 MaximumFileBytes = qint64(256) * 1024 * 1024;
    // Reads a project file's bytes: a regular file of at most MaximumFileBytes.
    // False with the problem in error.
    static bool readFile(const QString& fileName, QByteArray& data, QString& error);
    // Project files of the sibling products (*.kwd, *.zlt), which this model cannot read.
    static bool isForeignFormat(const QString& fileName);
    // The same as text, for saved defaults and history copies; empty when
    // the project holds text that cannot be written as XML.
    static QByteArray toXml(TKwdProject& project);
    // The same, handing the text to output in pieces while it is made.
    static QByteArray toXml(TKwdProject& project, const std::function<void(const char*, qsizetype)>& output);
    static bool fromXml(const QByteArray& xml, TKwdProject& project, QString& error);
    // Writes bytes to a file through a temporary file. False with a reason in error.
    static bool writeAtomically(const QString& fileName, const QByteArray& data, QString& error,
                                TFileAccess access = TFileAccess::Default);
};
