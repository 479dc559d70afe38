#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

// A line edit that takes a whole number, checked the way the user types it.
// Each text the box takes is handed on at once; any other text only marks
// the box with its problem (ProblemMark), so that emptying the box to retype
// or a slip of the finger never stops the typing with a message. Leaving the
// box while it is marked tells the problem once, in an error box, and shows
// the kept value again.
class WholeNumberBox : public QObject
{
public:
    struct TRules
    {
        // Why a text is no value the box takes; empty when it is one.
        std::function<QString(const QString& Text)> Problem;
        // Hands on a text the box takes (also the kept one shown again).
        std::function<void(const QString& Text)> Accept;
        // The text the box shows again when it is left marked; without it,
        // the last text the box took (or showed when the user came in).
        std::function<QString()> Kept;
        // What the value is called in the error box: "The <Subject> stays 25."
        QString Subject;
    };

    // Watches Edit and goes with it.
    WholeNumberBox(QLineEdit* Edit, TRules Rules);

    // Shows a stored text as it stands: neither checked, marked nor handed on.
    void Load(const QString& Text);
    // The text the box stands for: what it shows, or the kept text while it
    // is marked.
    QString Value() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void TextChanged();
    void Left();
    QString KeptText() const;

    QLineEdit* FEdit;
    TRules FRules;
    QString FKept;          // the last text the box took
    bool FQuiet = false;    // showing a text that is not the user's typing
};
