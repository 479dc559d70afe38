#pragma once

#include "generation/ProcessOutcome.h"

#include <QString>
#include <QStringList>

// A console tool of the asset pipeline (the SCSS compiler, or a Node.js
// module's script) and where it is, decided in one place:
// - node is NodeFolder + "/node" when that is executable, else "node" found
//   on PATH;
// - the npm modules lie in AppFolder + "node/node_modules" (scripts/setup.sh
//   installs them there);
// - sassc is found on PATH.
// A run waits while the window stays usable and collects the tool's output.
class TExternalTool
{
public:
    static TExternalTool Sassc();
    // ScriptBelowModules: the module's script below the modules folder,
    // "uglify-js/bin/uglifyjs"; Name: how messages call it ("uglifyjs").
    static TExternalTool NodeModule(const QString& Name, const QString& ScriptBelowModules);

    static QString NodeProgram();
    static QString NodeModulesFolder();

    QString Name() const { return FName; }
    QString Program() const { return FProgram; }
    QStringList LeadingArguments() const { return FLeadingArguments; }
    // Why the tool cannot start before it is tried (a module script that is
    // not installed); empty when nothing is known against it.
    QString MissingError() const;

    // Runs the tool with Arguments in WorkingFolder and returns when it has
    // ended; its output lines go to Output when given. A module script that
    // is not installed counts as a tool that cannot start.
    TProcessOutcome Run(const QStringList& Arguments, const QString& WorkingFolder,
                        QStringList* Output = nullptr) const;

private:
    QString FName;
    QString FProgram;
    QStringList FLeadingArguments;
    QString FRequiredFile;   // must exist for the tool to start
};
