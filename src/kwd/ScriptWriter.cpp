#include "kwd/ScriptWriter.h"

#include "kwd/GenerationJob.h"
#include "kwd/GenerationScript.h"
#include "kwd/KwdDatabase.h"
#include "kwd/KwdProject.h"
#include "kwd/LookupReferences.h"
#include "kwd/TemplatePackage.h"
#include "platform/BackgroundWait.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A named setting read as a Boolean ("True"/"False" or a number).
bool settingIsTrue(TKwdProject& project, const QString& name)
{
    const QVariant value = project.settings().value(name);
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    return isNumber ? number != 0 : text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QString whatIsMissing(TKwdProject& project)
{
    if (!project.database())
        return QStringLiteral("No database is connected.");
    const QString templateFile = project.Get_TemplateFile().trimmed();
    if (templateFile.isEmpty() || !QFileInfo(templateFile).isFile())
        return QStringLiteral("Template file %1 not found.").arg(templateFile);
    if (project.Get_ProjectFolder().trimmed().isEmpty())
        return QStringLiteral("No project folder is set.");
    // A page whose lookup names nothing fails on the site.
    if (const QStringList broken = TLookupReferences::brokenLookups(*project.database(), true); !broken.isEmpty())
        return TLookupReferences::generationRefusal(broken);
    return QString();
}

} // namespace

TTemplatePackage::Outcome TScriptWriter::unpackBeside(const QString& templateFile, const QString& templateFolder,
                                                      const TKwdLogSink& log, const std::function<bool()>& cancelled,
                                                      QString& error, const std::function<void()>& meanwhile,
                                                      std::unique_ptr<QTemporaryDir> previousFolder)
{
    TTemplatePackage::Outcome outcome = TTemplatePackage::Outcome::Failed;
    // The files go with the private folder after the run: nothing is flushed.
    const auto unpack = [&](const std::atomic<bool>& stop, const BackgroundWait::Report& report) {
        previousFolder.reset();
        outcome = TTemplatePackage::unpack(templateFile, templateFolder, TTemplatePackage::Durability::Throwaway,
                                           error, {report, &stop});
    };
    // The log window's bar takes the percentage marker the generation engine prints.
    const auto showProgress = [&log](int percent) {
        if (log)
            log(QStringLiteral("\x1b[32m%1%\x1b[0m").arg(percent), false);
    };
    BackgroundWait::runBeside(unpack, cancelled, showProgress, meanwhile);
    return outcome;
}

QString TScriptWriter::write(TKwdProject& project, const TKwdLogSink& log, QString& error,
                             const std::function<bool()>& cancelled)
{
    const auto tell = [&log](const QString& line, bool isError) {
        if (log)
            log(line, isError);
    };
    const auto failed = [&](const QString& reason) {
        error = reason;
        tell(reason, true);
        return QString();
    };
    if (const QString missing = whatIsMissing(project); !missing.isEmpty())
        return failed(missing);

    const QString templateFile = project.Get_TemplateFile().trimmed();
    tell(QStringLiteral("Unpacking template %1...").arg(QFileInfo(templateFile).fileName()), false);
    // A private folder (owner only: the job holds the connection values).
    // The last run's folder goes on the unpacking thread.
    std::unique_ptr<QTemporaryDir> previousFolder = std::move(m_folder);
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vexlon-generate-XXXXXX"));
    if (!m_folder->isValid())
        return failed(QStringLiteral("Cannot create a folder for the generation script."));
    const QString templateFolder = m_folder->path() + QStringLiteral("/template");
    // The job needs only where the package goes: it is made and written while the package unpacks.
    int files = 0;
    QString script;
    QString scriptError;
    const auto writeJob = [&] {
        const TGenerationJob::TWritten job =
            TGenerationJob::write(project, templateFolder, settingIsTrue(project, QStringLiteral("GenAll")));
        files = job.files;
        script = TGenerationScript::write(m_folder->path(), job.json, scriptError);
    };
    switch (unpackBeside(templateFile, templateFolder, log, cancelled, error, writeJob, std::move(previousFolder))) {
    case TTemplatePackage::Outcome::Done:
        break;
    case TTemplatePackage::Outcome::Failed:
        return failed(error);
    case TTemplatePackage::Outcome::Stopped:
        m_folder.reset();
        return QString(); // the run says it was cancelled
    }

    if (script.isEmpty())
        return failed(scriptError);
    tell(QStringLiteral("Generation script written: %1 file(s) to generate.").arg(files), false);
    return script;
}
