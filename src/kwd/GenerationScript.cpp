#include "kwd/GenerationScript.h"

#include "platform/AtomicFile.h"

namespace {

// The engine itself is the "vexlon" module of the install folder's node
// modules (found through NODE_PATH), so an updated template package can bring
// an updated engine without a new program.
const char* const Script = R"JS('use strict';
// Written by Vexlon: generates the project's files from job.json beside it.
require('vexlon').run(require('path').join(__dirname, 'job.json'));
)JS";

} // namespace

QString TGenerationScript::text()
{
    return QString::fromUtf8(Script);
}

QString TGenerationScript::write(const QString& folder, const QByteArray& jobJson, QString& error)
{
    const QString script = folder + QStringLiteral("/generate.js");
    const QString job = folder + QStringLiteral("/job.json");
    // Both go with the folder after the run: nothing to flush to the disk.
    // The job holds the connection values: readable by its owner alone.
    if (!AtomicFile::writeThrowaway(job, jobJson, error, AtomicFile::Access::OwnerOnly))
        return QString();
    if (!AtomicFile::writeThrowaway(script, text().toUtf8(), error))
        return QString();
    return script;
}
