#include "kwd/GenerationScript.h"

#include "kwd/ProjectFile.h"

#include <QFile>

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
    if (!TProjectFile::writeAtomically(job, jobJson, error))
        return QString();
    // The job holds the connection values: readable by its owner alone.
    QFile::setPermissions(job, QFile::ReadOwner | QFile::WriteOwner);
    if (!TProjectFile::writeAtomically(script, text().toUtf8(), error))
        return QString();
    return script;
}
