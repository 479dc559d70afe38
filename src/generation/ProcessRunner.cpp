/*
 * Runs one child process at a time for the main window and passes its lines to the log window.
 * ExecuteCommand and ExecuteDirectory are set before ExecuteThreadAndWait, whose outcome goes back
 * to the caller. The abort flag ends a run only where CheckGenerationAborted is called.
 */
#include "generation/ProcessRunner.h"

#include "app/Globals.h"
#include "generation/ChildProcess.h"
#include "generation/EGenerationAborted.h"
#include "generation/ProgressForm.h"
#include "model/KWD.h"

#include <QWidget>

ProcessRunner::ProcessRunner() : FExecuteThread(std::make_unique<TChildProcess>())
{
    ExecuteThread = FExecuteThread.get();
}

ProcessRunner::~ProcessRunner()
{
    // The window holds a plain pointer to the runner, so it goes before the members are destroyed.
    FreeProgressForm();
}

TProcessOutcome ProcessRunner::ExecuteThreadAndWait()
{
    return ExecuteThreadAndWait([this](const QString& line) {
        // Tested for each line, as the window may be freed while the child still writes.
        if (!ProgressForm)
            return;
        ProgressForm->ConsoleMessage = line;
        ProgressForm->AddMessageToConsole();
    });
}

TProcessOutcome ProcessRunner::ExecuteThreadAndWait(const std::function<void(const QString& Line)>& EachLine)
{
    TProcessOutcome outcome;
    // Without this test first() below would run on an empty list; Started stays false, so the
    // caller reports a failed start.
    if (ExecuteCommand.isEmpty()) {
        outcome.StartError = QStringLiteral("no program given");
        return outcome;
    }
    const QString folder = ExecuteDirectory.isEmpty() ? NodeFolder : ExecuteDirectory;
    return FExecuteThread->Run(ExecuteCommand.first(), ExecuteCommand.mid(1), folder, EachLine);
}

void ProcessRunner::SetNoProgress()
{
    // There is no taskbar progress interface on this platform (TaskbarList3
    // stays null), so there is nothing to take out of progress mode.
}

TProgressForm* ProcessRunner::ShowProgressForm(const QString& Caption)
{
    FreeProgressForm();
    ProgressForm = new TProgressForm(FExecuteThread.get(), dynamic_cast<QWidget*>(this));
    ProgressForm->setWindowTitle(Caption);
    ProgressForm->show();
    return ProgressForm;
}

void ProcessRunner::FreeProgressForm()
{
    delete ProgressForm.data();
    ProgressForm = nullptr;
}

void ProcessRunner::WriteToLog(const QString& Text, TFontType FontType)
{
    if (ProgressForm)
        ProgressForm->AddMessageToConsole(Text, FontType);
}

void ProcessRunner::CheckGenerationAborted()
{
    if (!ModelRoot || !ModelRoot->Get_Aborted())
        return;
    WriteToLog(QStringLiteral("Generation aborted by user."), ftError);
    throw EGenerationAborted();
}
