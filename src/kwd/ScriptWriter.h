#pragma once

#include "model/KWD.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class TKwdProject;

// Writes a project's generation script: checks what it needs, unpacks the
// template package into a private folder (kept until the next script), writes
// the job and the script there, and tells the log what it does.
class TScriptWriter
{
public:
    // The script's path, or empty with the reason in error (also sent to the log).
    QString write(TKwdProject& project, const TKwdLogSink& log, QString& error);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};
