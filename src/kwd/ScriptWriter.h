#pragma once

#include "kwd/TemplatePackage.h"
#include "model/KWD.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TKwdProject;

// Writes a project's generation script: checks what it needs, unpacks the
// template package into a private folder (kept until the next script), writes
// the job and the script there, and tells the log what it does.
class TScriptWriter
{
public:
    // The script's path, or empty with the reason in error (also sent to the
    // log). The package is unpacked on a thread of its own while the log's
    // bar shows how far it got; once cancelled says yes it stops, and the
    // script is empty with no error. The job, which needs only where the
    // package goes, is written here meanwhile.
    QString write(TKwdProject& project, const TKwdLogSink& log, QString& error,
                  const std::function<bool()>& cancelled = {});

private:
    static TTemplatePackage::Outcome unpackBeside(const QString& templateFile, const QString& templateFolder,
                                                  const TKwdLogSink& log, const std::function<bool()>& cancelled,
                                                  QString& error, const std::function<void()>& meanwhile,
                                                  std::unique_ptr<QTemporaryDir> previousFolder);

    std::unique_ptr<QTemporaryDir> m_folder;
};
