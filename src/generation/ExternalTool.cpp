/*
 * Describes a console tool as a program, the arguments that must come first and, for a Node.js
 * module, the script file that has to exist. The two factory functions fill in that description,
 * and Run checks it before handing the command line to TChildProcess.
 */
#include "generation/ExternalTool.h"

#include "app/Globals.h"
#include "generation/ChildProcess.h"

#include <QFileInfo>

TExternalTool TExternalTool::Sassc()
{
    TExternalTool tool;
    tool.FName = QStringLiteral("sassc");
    tool.FProgram = QStringLiteral("sassc");
    return tool;
}

TExternalTool TExternalTool::NodeModule(const QString& Name, const QString& ScriptBelowModules)
{
    TExternalTool tool;
    tool.FName = Name;
    tool.FProgram = NodeProgram();
    // The same path serves as node's first argument and as the file MissingError looks for.
    tool.FRequiredFile = NodeModulesFolder() + QLatin1Char('/') + ScriptBelowModules;
    tool.FLeadingArguments << tool.FRequiredFile;
    return tool;
}

QString TExternalTool::NodeProgram()
{
    const QFileInfo bundled(NodeFolder + QStringLiteral("/node"));
    // With an empty NodeFolder the path would be "/node" in the root folder, hence the extra test.
    if (!NodeFolder.isEmpty() && bundled.isFile() && bundled.isExecutable())
        return bundled.absoluteFilePath();
    return QStringLiteral("node");
}

QString TExternalTool::NodeModulesFolder()
{
    // No slash is added here, so AppFolder has to end with one.
    return AppFolder + QStringLiteral("node/node_modules");
}

QString TExternalTool::MissingError() const
{
    if (!FRequiredFile.isEmpty() && !QFileInfo(FRequiredFile).isFile())
        return FRequiredFile + QStringLiteral(" is not installed");
    return QString();
}

TProcessOutcome TExternalTool::Run(const QStringList& Arguments, const QString& WorkingFolder,
                                   QStringList* Output) const
{
    // Without this check node itself would start and then fail on the script, and StartError would
    // not name the missing file.
    const QString missing = MissingError();
    if (!missing.isEmpty()) {
        TProcessOutcome outcome;
        outcome.StartError = missing;
        return outcome;
    }
    TChildProcess child;
    const auto collect = [Output](const QString& line) {
        if (Output)
            *Output << line;
    };
    // The leading arguments go first because node takes the script path before the script's own
    // arguments.
    return child.Run(FProgram, FLeadingArguments + Arguments, WorkingFolder, collect);
}
