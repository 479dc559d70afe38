#pragma once

#include <QString>
#include <QStringList>

// "build.sh" in the project folder: builds the site with the .NET tools and,
// on request, publishes it. Setting values become single-quoted arguments,
// so a value is always one argument and never a command; the script stops
// at the first command that fails, so a failed build does not publish.
class TBuildScript
{
public:
    static const QString FileName;   // "build.sh"

    struct TOptions
    {
        bool Publish = false;
        QString TargetFramework;
        bool UseHttpsRedirection = false;
        QString PublishOutput;
        QString PublishConfiguration;
        QString PublishFramework;
        QString PublishRuntime;
    };

    // The options of the open project ("Publish" as the page has it).
    static TOptions ProjectOptions(bool Publish);

    // The script's lines.
    static QStringList Lines(const TOptions& Options);
    // Writes the script into Folder (through a temporary file); false with
    // a reason in Error when it cannot be written.
    static bool Write(const QString& Folder, const TOptions& Options, QString& Error);

    // Text as one word for sh: in single quotes, a quote inside written '\''.
    static QString Quote(const QString& Text);
};
