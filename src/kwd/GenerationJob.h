#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class TKwdProject;

// What the generation script is to do, as one JSON document: the project's
// values and named settings, every object with its fields, and the files to
// write (output path, template, object); beside them the master/detail
// relationships ("relationships"), the menu items in the menu editor's tree
// order ("menuItems"), the client scripts ("clientScripts") and stylesheets
// ("stylesheets"). Values appear under their member names, so templates name
// them as the interfaces do. Each object also carries its name in file names
// ("FileBase") and where each of its pages is written ("PagePaths"), and the
// job the site's namespace ("siteNamespace"), so that the engine's class names
// and addresses agree with the files.
class TGenerationJob
{
public:
    // All files of the objects marked for generation when `allFiles`, else
    // only the files selected for output. Files under special ids ("@css", ...)
    // are the program's own steps and are left out. The file lists are
    // refreshed first, so the job names the files the project asks for now.
    struct TWritten
    {
        QByteArray json;   // the job, compact
        int files = 0;     // how many files it lists
    };
    static TWritten write(TKwdProject& project, const QString& templateFolder, bool allFiles);
    // The same job as an object, for a caller that reads it back.
    static QJsonObject build(TKwdProject& project, const QString& templateFolder, bool allFiles);
    // The template a file is written from, relative to the template folder.
    static QString templateOf(const QString& objectType, const QString& fileId);
};
