#pragma once

#include <QString>
#include <QStringList>

// The folders of data the program changes at run time ("locales",
// "template", "languages", "extensions", ...), by their name below the
// install folder AppFolder.
//
// An install folder owned by someone else, or not writable by its owner
// (an installed program), is never written: each user works on a copy of
// the folder under the user's application data folder, made from the
// install folder's on first use. A folder the user owns and may write (a
// build folder) is used as it is. Paths end with "/".
class DataFolders
{
public:
    // Where the program writes the folder Name; creates or seeds it when
    // needed. Throws std::runtime_error naming the folder when it cannot.
    static QString writable(const QString& Name);
    // The same for the folder Name below another install folder (one named
    // by a setting); the user's copy is the same.
    static QString writable(const QString& Name, const QString& InstallFolder);
    // Where the program reads the folder Name: the user's copy when the
    // install folder is not the user's to write and a copy exists, else the
    // install folder's.
    static QString readable(const QString& Name);
    // The folders a search for files of Name goes through, the first found
    // winning: the user's copy where readable() takes it, then the install
    // folder's (a copy may hold only the files the user updated).
    static QStringList searchPath(const QString& Name);

    // The user's copy of the folder Name, whether it exists or not.
    static QString userFolder(const QString& Name);
    // True when the current user owns Path and its owner may write it.
    static bool isOwnWritable(const QString& Path);
    // True when the folder Name is written in the install folder itself.
    static bool writesInstallFolder(const QString& Name);
};
