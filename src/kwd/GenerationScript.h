#pragma once

#include <QString>

// The Node.js script that writes a generation's files: one line handing
// "job.json" beside it (see TGenerationJob) to the engine, the "vexlon" node
// module (data/node/vexlon/vexlon.js, which documents the template syntax).
// The engine deletes the job once read, prints a green percentage and the
// file name per file written and "Error: " lines for files that fail, refuses
// output paths outside the project folder, adds the full path of every file
// written to "Vexlon.log" in the project folder and exits with 1 when a file
// failed.
class TGenerationScript
{
public:
    static QString text();
    // Writes the script and its job into `folder`; the script's path, or empty
    // with a reason in error.
    static QString write(const QString& folder, const QByteArray& jobJson, QString& error);
};
