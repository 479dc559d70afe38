#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// A modal message form whose buttons the caller names. With a Period it
// closes itself with OK after that many seconds, counting down in its caption.
class TDLLForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDLLForm(QWidget* parent = nullptr);

    static constexpr int FormClientWidth = 494;

    QLabel* Label1;
    QWidget* ButtonPanel;
    QPushButton* btn1;          // default button, Yes
    QPushButton* btn2;          // No
    QPushButton* btnCancel;     // Cancel; null once removed
    QTimer* Timer1;             // one-second count-down tick, started on show
    QWidget* Panel1;
    QPlainTextEdit* Memo1;
    QProgressBar* RzProgressBar1;

    int Period = 0;             // seconds of the count-down; 0 = none
    QString OriginalCaption;

    // Drops the Cancel button (a form with two answers).
    void RemoveCancelButton();
    int SecondsLeft() const { return m_secondsLeft; }

public slots:
    // One second of the count-down; at 0 the form closes with OK.
    void Timer1Timer();
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void arrangeButtons();
    void showSecondsLeft();

    int m_secondsLeft = 0;
};

// Shows AMessage under ACaption with the buttons named in the comma text
// AButtonCaptions (two: Yes and No; three: Yes, No and Cancel; else the
// form's own) and returns the modal result.
int ShowDLLForm(const QString& ACaption, const QString& AMessage, const QString& AButtonCaptions);
