#pragma once

#include <QString>

// The Node.js script that writes a generation's files. It reads "job.json"
// beside it (see TGenerationJob) and fills each file's template:
//   {{Name}}                    a value: of the field (inside a fields block), the
//                               object, the file (FileName, NoHeaderFooter), the
//                               project, the database, or a named setting
//   {{#fields}}...{{/fields}}   once per field of the object
//   {{#if Name}}...{{/if}}      when the value is true, a non-zero number or a non-empty text
//   {{#unless Name}}...{{/unless}}
// It prints a green percentage and the file name per file written, "Error: "
// lines for files that fail, and adds the full path of every file written to
// "Vexlon.log" in the project folder.
class TGenerationScript
{
public:
    static QString text();
    // Writes the script and its job into `folder`; the script's path, or empty
    // with a reason in error.
    static QString write(const QString& folder, const QByteArray& jobJson, QString& error);
};
