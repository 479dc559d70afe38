/*
 * Turns project settings into the text of a shell script and saves it. ProjectOptions collects the
 * settings, Lines makes the commands from them without touching the disk, and Write joins those
 * lines and replaces the file. Setting values that end up on a command line pass through Quote
 * first; TargetFramework is compared but not written.
 */
#include "generation/BuildScript.h"

#include "generation/GenerationRun.h"

#include <QDir>
#include <QSaveFile>

const QString TBuildScript::FileName = QStringLiteral("build.sh");

namespace {

QString withoutTrailingSlash(QString path)
{
    // Both kinds of slash are cut, repeatedly, so "/srv/site//" becomes "/srv/site"; the size test
    // keeps a lone "/" and lets an empty path through unchanged.
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

} // namespace

QString TBuildScript::Quote(const QString& Text)
{
    QString quoted = Text;
    // "it's" becomes 'it'\''s': the quoted part closes, an escaped quote follows, and a new quoted
    // part opens.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

TBuildScript::TOptions TBuildScript::ProjectOptions(bool Publish)
{
    TOptions options;
    options.Publish = Publish;
    options.TargetFramework = GenerationRun::GetProjectSettingText(QStringLiteral("TargetFramework"));
    options.UseHttpsRedirection = GenerationRun::GetProjectSettingBool(QStringLiteral("UseHttpsRedirection"), false);
    options.PublishOutput = GenerationRun::GetProjectSettingText(QStringLiteral("PublishOutput"));
    options.PublishConfiguration = GenerationRun::GetProjectSettingText(QStringLiteral("PublishConfiguration"));
    options.PublishFramework = GenerationRun::GetProjectSettingText(QStringLiteral("PublishFramework"));
    options.PublishRuntime = GenerationRun::GetProjectSettingText(QStringLiteral("PublishRuntime"));
    return options;
}

QStringList TBuildScript::Lines(const TOptions& Options)
{
    // The SDK's version is known from the run's own check and logged from
    // there; "dotnet --info" here would only dump it again, slowly.
    QStringList lines = {QStringLiteral("set -e"), QStringLiteral("dotnet build")};
    if (Options.TargetFramework == QLatin1String("netcoreapp2.1") && Options.UseHttpsRedirection)
        lines << QStringLiteral("dotnet dev-certs https --trust");
    if (!Options.Publish)
        return lines;
    QString publish = QStringLiteral("dotnet publish");
    const auto option = [&publish](const char* name, const QString& value) {
        // An empty setting adds no option at all, which leaves the choice to dotnet. With
        // PublishOutput "out/" and the rest empty the line is: dotnet publish -o 'out'.
        if (!value.isEmpty())
            publish += QLatin1Char(' ') + QLatin1String(name) + QLatin1Char(' ') + Quote(value);
    };
    option("-o", withoutTrailingSlash(Options.PublishOutput));
    option("-c", Options.PublishConfiguration);
    option("-f", Options.PublishFramework);
    option("-r", Options.PublishRuntime);
    return lines << publish;
}

bool TBuildScript::Write(const QString& Folder, const TOptions& Options, QString& Error)
{
    QSaveFile script(QDir(Folder).filePath(FileName));
    const QByteArray text = (Lines(Options).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // The three steps stop at the first failure; without a successful commit QSaveFile leaves an
    // existing script as it was.
    if (!script.open(QIODevice::WriteOnly) || script.write(text) < 0 || !script.commit()) {
        Error = script.fileName() + QStringLiteral(": ") + script.errorString();
        return false;
    }
    return true;
}
