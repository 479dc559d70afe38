#pragma once

#include "generation/FontType.h"
#include "model/KWD.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QProgressBar;
class QPushButton;
class QTextEdit;
class QWidget;
class TChildProcess;

// The generation log window: a modeless window that stays on top and shows
// what a generation run does, one coloured line at a time (red errors, green
// successes, black otherwise), with a progress bar fed by the green
// percentages the generation script prints. It remembers whether any red
// line was shown (HasError), which decides whether the run may go on to
// build and browse, and offers Cancel, which stops the run and kills the
// running child with everything it started.
//
// It has no close button and ignores close requests and Esc: it is closed
// (hidden) only through its button, and the run that owns it frees it.
class TProgressForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 620;
    static constexpr int MinimumHeight = 440;

    // ExecuteThread is the runner whose child Cancel ends; null: Cancel only
    // sets the model's abort flag and closes the window.
    explicit TProgressForm(TChildProcess* ExecuteThread = nullptr, QWidget* parent = nullptr);
    ~TProgressForm() override;   // stores the window's place under "ProgressForm"

    QProgressBar* ProgressBar1 = nullptr;
    QWidget* Panel1 = nullptr;
    QTextEdit* Memo1 = nullptr;      // read-only, no line wrapping
    QPushButton* btnCancel = nullptr;   // "Cancel", becomes "Close"

    QTextCharFormat ErrorFont;
    QTextCharFormat SuccessFont;
    QTextCharFormat NormalFont;

    QString ConsoleMessage;   // one line handed over by the runner
    int Percent = 0;
    bool HasError = false;    // a red line was shown; never cleared
    bool Aborted = false;     // the user pressed Cancel

    // Writes one line by the log's rules: a green percentage marker moves the
    // bar and is removed, colour codes are removed, a line that is blank then
    // writes nothing; an ftError line gets "Error: " in front; an ftNormal
    // line that reads like an error (a JavaScript error, "Error: ", a C#
    // compiler error, a script position at its end) is shown red. Red lines
    // set HasError. The text is shown as typed, never as markup.
    void AddMessageToConsole(const QString& AText, TFontType AFontType);
    // Writes ConsoleMessage as a normal line when it is not empty, then clears it.
    void AddMessageToConsole();
    // A line of the project object model: an error line when IsError.
    void AddMessage(const QString& Text, bool IsError);
    // The model's log sink pointed at this window; lines arriving after the
    // window is gone are dropped.
    TKwdLogSink LogSink();

    // Shows APercent, clamped to 0..100, on the bar.
    void SetProgress(qint64 APercent);

    // Busy: the bar moves without a percentage, for a step that reports none
    // (the site's build); off again: the bar shows Percent.
    void SetBusy(bool Busy);
    // After Cancel the bar reads "Cancelled" and stays empty: what the
    // stopped run still reports (the last step's end, its own 100 %) would
    // read as a finished run.
    bool IsBusy() const;

    // Cancel, or Close once cancelled.
    void btnCancelClick();

    // Closes the window through its button (hides it); the run frees it.
    void CloseWindow();

    // The line the log writes for AText, or empty when it writes none, with
    // the percentage found (-1: none) and whether the line is red. The rules
    // of AddMessageToConsole without the window.
    struct TLogLine
    {
        QString Text;
        qint64 Percent = -1;
        bool IsError = false;
        TFontType Font = ftNormal;
    };
    static TLogLine FormatLogLine(const QString& AText, TFontType AFontType);

signals:
    void BusyChanged(bool Busy);

public slots:
    void reject() override;   // Esc does nothing

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowCancelled();
    void AppendLine(const QString& Text, const QTextCharFormat& Format);
    void KeepRepainting();
    void EndBurst();

    QPointer<TChildProcess> FExecuteThread;
    QElapsedTimer FSinceRepaint;
    bool FClosingByButton = false;
    QTextCursor FCursor;
    bool FBurstOpen = false;
    bool FCancelled = false;   // the bar says "Cancelled" and no longer moves
};
