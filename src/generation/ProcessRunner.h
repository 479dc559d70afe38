#pragma once

#include "app/MainFormFeature.h"
#include "generation/FontType.h"
#include "generation/ProcessOutcome.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TChildProcess;
class TProgressForm;

// The generation run's child processes and its log window, as the main
// window holds them: the command the next run starts, the runner that starts
// it and waits while the window stays usable, and the open log window that
// receives the child's lines.
class ProcessRunner : public virtual MainFormFeature
{
public:
    ProcessRunner();
    ~ProcessRunner() override;
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    // The program and its arguments, one item each (never a shell text).
    QStringList ExecuteCommand;
    // Working folder of the child; empty means NodeFolder.
    QString ExecuteDirectory;
    // The runner Cancel in the log window ends.
    TChildProcess* ExecuteThread = nullptr;
    // The open log window, or null.
    QPointer<TProgressForm> ProgressForm;
    // No taskbar progress on this platform: both stay null.
    void* TaskbarList = nullptr;
    void* TaskbarList3 = nullptr;

    // Runs ExecuteCommand in ExecuteDirectory and returns when the child has
    // ended: its lines go to ProgressForm as normal lines (dropped when there
    // is no window). The outcome tells whether it started (and why not), its
    // exit code, a crash or a cancel; the caller writes what failed.
    TProcessOutcome ExecuteThreadAndWait();
    // The same with each line handed to EachLine instead, which decides what
    // the log shows of it.
    TProcessOutcome ExecuteThreadAndWait(const std::function<void(const QString& Line)>& EachLine);

    // Takes the taskbar button out of progress mode; there is no taskbar
    // interface here, so it does nothing.
    void SetNoProgress();

    // Frees a log window still open, creates a new one captioned Caption and
    // shows it (not modal).
    TProgressForm* ShowProgressForm(const QString& Caption = QStringLiteral("Generating Scripts..."));
    // Frees the log window (ProgressForm becomes null).
    void FreeProgressForm();

    // Writes a line to the log window; nothing without one.
    void WriteToLog(const QString& Text, TFontType FontType);

    // Between the steps of a run: when the model's abort flag is set, writes
    // "Generation aborted by user." as an error line and throws
    // EGenerationAborted, the silent abort that ends the run.
    void CheckGenerationAborted();

private:
    std::unique_ptr<TChildProcess> FExecuteThread;
};
