/*
 * Answers "dotnet --info" from the settings store while the key from BinaryKey still equals the
 * stored one, and otherwise runs the command and stores key and answer together.
 */
#include "generation/DotNetInfoCache.h"

#include "generation/ProcessTools.h"
#include "platform/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

const QString Section = QStringLiteral("Settings\\DotNet");
const QString Program = QStringLiteral("dotnet");

QString Identity(const QFileInfo& Info)
{
    return Info.absoluteFilePath() + QLatin1Char('|') + QString::number(Info.size()) + QLatin1Char('|')
           + QString::number(Info.lastModified().toMSecsSinceEpoch());
}

} // namespace

QString TDotNetInfoCache::BinaryKey(const QString& Name)
{
    const QString found = Name.contains(QLatin1Char('/')) ? Name : QStandardPaths::findExecutable(Name);
    if (found.isEmpty())
        return QString();
    const QFileInfo link(found);
    // canonicalFilePath resolves symbolic links, so the key covers the real host and the folder it
    // lives in; a dangling link resolves to an empty path and gives no key.
    const QFileInfo binary(link.canonicalFilePath());
    if (!binary.isFile())
        return QString();
    // A new SDK beside an unchanged host changes the answer too.
    const QFileInfo sdks(binary.absolutePath() + QStringLiteral("/sdk"));
    return link.absoluteFilePath() + QStringLiteral(" -> ") + Identity(binary) + QStringLiteral(" sdk ")
           + (sdks.isDir() ? Identity(sdks) : QString());
}

QString TDotNetInfoCache::Info()
{
    const QString key = BinaryKey(Program);
    SettingsStore store;
    if (!key.isEmpty() && store.readString(Section, QStringLiteral("InfoKey")) == key)
        return store.readString(Section, QStringLiteral("Info"));
    QString info;
    const TProcessOutcome outcome =
        RunCommandCaptured(Program, {QStringLiteral("--info")}, QStringLiteral("/"), DotNetInfoTimeLimitMs, info);
    // The answer of a failed run is returned but not kept, so the next call runs the command
    // again.
    if (!key.isEmpty() && outcome.Succeeded()) {
        store.writeString(Section, QStringLiteral("InfoKey"), key);
        store.writeString(Section, QStringLiteral("Info"), info);
    }
    return info;
}
