#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDialog;
class QTimer;

// Answers the next modal dialog or message box that opens while a test runs
// code that calls exec(). The answer runs inside the dialog's event loop; if
// no dialog comes within the bound, the answerer records a failure (and an
// answer left over when the answerer dies is reported too), so a test never
// hangs and never passes without its dialog. A dialog that stays open after
// the last answer is closed with a failure after the same bound.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget* dialog)>;

    explicit ModalAnswerer(int timeoutMs = 5000);
    ~ModalAnswerer() override;

    // Queues an answer for the next modal widget; answers are used in order.
    void answer(Answer answer);
    // Clicks the button with the given text (ignoring '&' and case).
    void clickButton(const QString& text);
    // Expects a message box: adds its text to `texts` and clicks the button.
    void answerBox(const QString& button, QStringList& texts);
    // Closes the dialog with the given result (QDialog::done).
    void done(int result);
    // Answers a file dialog as the user does: goes to the file's folder, types
    // its name and accepts. The folder the dialog first showed is kept.
    void chooseFile(const QString& path);

    int answered() const { return m_answered; }
    int pending() const { return int(m_answers.size()); }
    QString lastText() const { return m_lastText; }   // the dialog's text, for message boxes
    QString lastTitle() const { return m_lastTitle; }
    QString lastFolder() const { return m_lastFolder; }   // the folder a file dialog first showed

    // Finds a button of the widget by its text, ignoring '&' and case.
    static class QAbstractButton* findButton(QWidget* dialog, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();
    void closeStuckDialog(QWidget* modal);

    std::vector<Answer> m_answers;
    // Per answer, the dialog that was active when it was queued: the answer is
    // for a dialog that code opens later, not for the one running that code
    // (it becomes active again while a wait inside it lets events through).
    std::vector<QPointer<QWidget>> m_queuedOver;
    QTimer* m_timer;
    QWidget* m_lastAnswered = nullptr;
    QPointer<QWidget> m_foreign;   // open before this answerer's first answer: never ours
    QPointer<QWidget> m_watched;   // the modal left open after the last answer
    int m_timeoutMs;
    int m_waitedMs = 0;
    int m_answered = 0;
    QString m_lastText;
    QString m_lastTitle;
    QString m_lastFolder;
};
