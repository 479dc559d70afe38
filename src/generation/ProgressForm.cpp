/*
 * Shows the log and progress bar of a run and lets the user cancel it. A raw line passes through
 * FormatLogLine, which takes out the percentage, strips colour codes and decides the colour;
 * AddMessageToConsole then moves the bar and appends the text. Appended lines collect in one open
 * edit block that EndBurst closes, from a zero timer, from KeepRepainting or from the destructor.
 * Cancel sets the model's abort flag and stops a running child, after which the bar no longer
 * follows the run.
 */
#include "generation/ProgressForm.h"

#include "app/Globals.h"
#include "generation/ChildProcess.h"
#include "platform/SettingsStore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString PlacementSection = QStringLiteral("ProgressForm");
const QString PlacementValue = QStringLiteral("Geometry");

// How often a long stream of lines lets the window repaint.
constexpr int RepaintIntervalMs = 30;

// The code test also catches control characters such as Esc, which isSpace does not; isSpace adds
// the blanks above 0x20, such as the no-break space.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace();
}

QString TrimBlanksAndControls(const QString& Text)
{
    qsizetype start = 0;
    qsizetype end = Text.size();
    while (start < end && IsBlankOrControl(Text.at(start)))
        ++start;
    while (end > start && IsBlankOrControl(Text.at(end - 1)))
        --end;
    return Text.mid(start, end - start);
}

// The green percentage the generation script prints before a file name.
qint64 TakeProgressMarker(QString& Text)
{
    static const QRegularExpression marker(QStringLiteral("\\x1b\\[32m(\\d+)%\\x1b\\[0m"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = marker.match(Text);
    if (!match.hasMatch())
        return -1;
    Text.replace(match.captured(0), QString());
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    // More digits than fit are a percentage far beyond 100.
    return ok ? value : 100;
}

// Judges lines that arrive as normal output: "TypeError: x is undefined" matches by its start, and
// a stack line ending in "main.js:10:5)" by its end.
bool ReadsAsError(const QString& Text)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("^\\[?(Eval|Internal|Syntax|Range|Reference|Type|URI)Error")),
        QRegularExpression(QStringLiteral("^Error:\\s")),
        QRegularExpression(QStringLiteral("error\\sCS\\d{4}")),
        // A source generator that failed (or never started) leaves the site
        // without the pages it would have made: a build that "succeeded" so
        // is a failure.
        QRegularExpression(QStringLiteral("warning\\sCS878[45]")),
        QRegularExpression(QStringLiteral("\\.js:\\d+:\\d+\\)?$")),
    };
    for (const QRegularExpression& pattern : patterns)
        if (pattern.match(Text).hasMatch())
            return true;
    return false;
}

QTextCharFormat ColouredFormat(const QColor& Colour)
{
    QTextCharFormat format;
    format.setForeground(Colour);
    return format;
}

} // namespace

// The window flags leave out a close button, so the window is closed through btnCancel. The runner
// is only borrowed and must outlive the window.
TProgressForm::TProgressForm(TChildProcess* ExecuteThread, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      FExecuteThread(ExecuteThread)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setModal(false);
    setMinimumSize(MinimumWidth, MinimumHeight);

    auto* layout = new QVBoxLayout(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAcceptRichText(false);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setUndoRedoEnabled(false);   // a log is never undone; recording it costs
    Memo1->clear();
    panelLayout->addWidget(Memo1);
    layout->addWidget(Panel1, 1);

    auto* buttons = new QHBoxLayout;
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    ErrorFont = ColouredFormat(Qt::red);
    SuccessFont = ColouredFormat(QColor(0, 128, 0));
    NormalFont = ColouredFormat(Qt::black);

    resize(MinimumWidth, MinimumHeight);
    const QByteArray placement = SettingsStore().readBinary(PlacementSection, PlacementValue);
    // Comes after resize, so a stored placement wins over the default size.
    if (!placement.isEmpty())
        restoreGeometry(placement);
    FSinceRepaint.start();
}

TProgressForm::~TProgressForm()
{
    // An edit block still open is closed while the memo and its document exist.
    EndBurst();
    SettingsStore().writeBinary(PlacementSection, PlacementValue, saveGeometry());
}

TProgressForm::TLogLine TProgressForm::FormatLogLine(const QString& AText, TFontType AFontType)
{
    static const QRegularExpression colourCode(QStringLiteral("\\x1B\\[\\d+m"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression breakAndIndent(QStringLiteral("\\r\\n\\s*"));

    TLogLine line;
    QString text = AText;
    // Must come before the colour codes are removed: the marker consists of two such codes around
    // the number and would no longer be recognised.
    line.Percent = TakeProgressMarker(text);
    text.remove(colourCode);
    text = TrimBlanksAndControls(text);
    // A line with nothing but a percentage returns here with Percent set, so it moves the bar and
    // writes no text.
    if (text.isEmpty())
        return line;
    // Drops the indentation and blank lines after a line break: CR LF, four blanks and "at x"
    // become CR LF and "at x".
    text.replace(breakAndIndent, QStringLiteral("\r\n"));
    line.Font = AFontType;
    switch (AFontType) {
    case ftError:
        text.prepend(QStringLiteral("Error: "));
        line.IsError = true;
        break;
    case ftSuccess:
        break;
    case ftNormal:
        // A normal line that reads as an error turns red and sets IsError but gets no "Error: "
        // prefix, which is added only for ftError.
        line.IsError = ReadsAsError(text);
        if (line.IsError)
            line.Font = ftError;
        break;
    }
    line.Text = text;
    return line;
}

void TProgressForm::AddMessageToConsole(const QString& AText, TFontType AFontType)
{
    const TLogLine line = FormatLogLine(AText, AFontType);
    if (line.Percent >= 0)
        SetProgress(line.Percent);
    if (line.Text.isEmpty())
        return;
    // One error line is enough; later lines do not clear the flag here.
    if (line.IsError)
        HasError = true;
    const QTextCharFormat& format = line.Font == ftError ? ErrorFont : line.Font == ftSuccess ? SuccessFont : NormalFont;
    AppendLine(line.Text, format);
    KeepRepainting();
}

void TProgressForm::AddMessageToConsole()
{
    if (ConsoleMessage.isEmpty())
        return;
    AddMessageToConsole(ConsoleMessage, ftNormal);
    ConsoleMessage.clear();
}

void TProgressForm::AddMessage(const QString& Text, bool IsError)
{
    AddMessageToConsole(Text, IsError ? ftError : ftNormal);
}

TKwdLogSink TProgressForm::LogSink()
{
    // The sink may outlive the window. The guarded pointer turns null when the window is deleted,
    // and messages are then dropped.
    QPointer<TProgressForm> self(this);
    return [self](const QString& message, bool isError) {
        if (self)
            self->AddMessage(message, isError);
    };
}

void TProgressForm::SetProgress(qint64 APercent)
{
    // Kept inside 0..100, so 250 gives 100. Percent is stored even after a cancel, when the bar
    // itself stays as it is.
    Percent = int(std::clamp<qint64>(APercent, 0, 100));
    if (!FCancelled)
        ProgressBar1->setValue(Percent);
    // The taskbar button would follow here; this platform has none.
}

void TProgressForm::SetBusy(bool Busy)
{
    // A range of 0..0 is the bar's busy mode: a step with no percentages of its own.
    if (Busy == IsBusy())
        return;
    if (!FCancelled) {
        ProgressBar1->setRange(0, Busy ? 0 : 100);
        // Puts back the last known percentage, which SetProgress may have changed during the busy
        // step.
        if (!Busy)
            ProgressBar1->setValue(Percent);
    }
    emit BusyChanged(Busy);
}

// The first click cancels. Once Aborted is set, a further click only closes the window.
void TProgressForm::btnCancelClick()
{
    if (Aborted) {
        CloseWindow();
        return;
    }
    // Disabled before anything is logged, because AddMessageToConsole can process events and a
    // second click would enter this method again.
    btnCancel->setEnabled(false);
    ShowCancelled();
    // ProcessRunner::CheckGenerationAborted reads this flag between steps and throws, which ends
    // the run even when no child was there to stop.
    if (ModelRoot)
        ModelRoot->Set_Aborted(true);
    if (FExecuteThread && FExecuteThread->IsRunning()) {
        if (FExecuteThread->Terminate())
            AddMessageToConsole(QStringLiteral("Generation aborted by user."), ftError);
        else
            AddMessageToConsole(QStringLiteral("Failed to abort generation."), ftError);
        // The window stays open so that the log can still be read; the same button now closes it.
        btnCancel->setText(QStringLiteral("Close"));
        btnCancel->setEnabled(true);
        Aborted = true;
    } else if (!FExecuteThread || !FExecuteThread->IsBusy()) {
        // No child to stop (styles compile, say): the run stops at its next
        // abort check.
        CloseWindow();
    } else {
        Aborted = true;
    }
}

void TProgressForm::ShowCancelled()
{
    // From here SetProgress and SetBusy leave the bar alone. The range is set again because the
    // bar may have been in busy mode, whose range is 0..0.
    FCancelled = true;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("Cancelled"));
    ProgressBar1->setTextVisible(true);
}

void TProgressForm::CloseWindow()
{
    // The window is only hidden and still takes log lines until its owner deletes it, so the
    // placement is stored now as well as in the destructor.
    SettingsStore().writeBinary(PlacementSection, PlacementValue, saveGeometry());
    FClosingByButton = true;
    hide();
    FClosingByButton = false;
}

void TProgressForm::reject()
{
    // Esc must not close the log of a run under way.
}

void TProgressForm::closeEvent(QCloseEvent* event)
{
    // Close requests from the window system are refused unless CloseWindow is under way.
    if (FClosingByButton)
        event->accept();
    else
        event->ignore();
}

void TProgressForm::AppendLine(const QString& Text, const QTextCharFormat& Format)
{
    QString text = Text;
    // CR LF goes first; replacing the lone CR before it would turn each CR LF into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A burst of lines is one edit of the memo: it lays itself out and
    // follows its last line once, when the burst ends, not once a line.
    if (!FBurstOpen) {
        FBurstOpen = true;
        FCursor = QTextCursor(Memo1->document());
        FCursor.beginEditBlock();
        // Fires once control is back in the event loop, so lines appended in one go share a single
        // edit block.
        QTimer::singleShot(0, this, [this] { EndBurst(); });
    }
    // Moved before each insert, so a line lands at the end wherever the cursor stood.
    FCursor.movePosition(QTextCursor::End);
    FCursor.insertText(text + QLatin1Char('\n'), Format);
}

void TProgressForm::EndBurst()
{
    // Several callers may end the same burst; the flag keeps endEditBlock paired with its
    // beginEditBlock, and a repeated call only scrolls down.
    if (FBurstOpen) {
        FBurstOpen = false;
        FCursor.endEditBlock();
    }
    QScrollBar* bar = Memo1->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TProgressForm::KeepRepainting()
{
    if (FSinceRepaint.elapsed() < RepaintIntervalMs)
        return;
    // The open block is closed first so that the new lines can be painted. Handling events here is
    // also what lets a Cancel click through during a long stream, so btnCancelClick can run inside
    // AddMessageToConsole.
    EndBurst();
    QCoreApplication::processEvents();
    FSinceRepaint.restart();
}

bool TProgressForm::IsBusy() const
{
    // SetBusy sets the maximum to 0 for busy mode and to 100 otherwise, so the bar itself holds
    // this state.
    return ProgressBar1->maximum() == 0;
}
