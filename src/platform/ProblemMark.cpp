/*
 * Keeps a line edit's problem in the widget itself, as a named trailing action whose tool tip is
 * the message, so no separate table has to follow the widget's life. Setting, reading and clearing
 * a mark go through the same lookup by name. For number boxes an event filter works out the text a
 * key would produce, asks the box to validate it and passes the reason for a refusal to the
 * caller's callback. That callback decides what to show; the filter sets no mark.
 */
#include "platform/ProblemMark.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QKeyEvent>
#include <QStyle>
#include <QValidator>

namespace ProblemMark {

namespace {
const char* const MarkName = "ProblemMark";

// The object name tells this action from others the edit may carry; null means the edit is not
// marked.
QAction* MarkOf(const QLineEdit* Edit)
{
    for (QAction* action : Edit->actions())
        if (action->objectName() == QLatin1String(MarkName))
            return action;
    return nullptr;
}
} // namespace

QIcon Icon()
{
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

QString NotAWholeNumber(const QString& Text)
{
    return QStringLiteral("Not stored: '%1' is not a whole number.").arg(Text);
}

void Mark(QLineEdit* Edit, const QString& Problem)
{
    QAction* mark = MarkOf(Edit);
    if (Problem.isEmpty()) {
        // The edit's tool tip is cleared only along with a mark, so an edit that was never marked
        // keeps its own hint.
        if (mark) {
            Edit->removeAction(mark);
            delete mark;
            Edit->setToolTip(QString());
        }
        return;
    }
    if (!mark) {
        // Added once and then reused: a second problem only changes the tool tips instead of
        // putting another sign in the edit.
        mark = Edit->addAction(Icon(), QLineEdit::TrailingPosition);
        mark->setObjectName(QString::fromLatin1(MarkName));
    }
    mark->setToolTip(Problem);
    Edit->setToolTip(Problem);
}

namespace {

// Why a number box refuses a text: out of its range, or no number at all.
QString RefusedText(const QAbstractSpinBox* Box, const QString& Text)
{
    // With a range of 0 to 100, "250" parses as a number and is reported as out of range, while
    // "2x" does not parse and is reported as no whole number.
    bool number = false;
    Text.trimmed().toDouble(&number);
    if (const auto* whole = qobject_cast<const QSpinBox*>(Box)) {
        if (number)
            return QStringLiteral("Not stored: %1 is not between %2 and %3.").arg(Text.trimmed()).arg(whole->minimum()).arg(whole->maximum());
        return NotAWholeNumber(Text);
    }
    if (const auto* real = qobject_cast<const QDoubleSpinBox*>(Box); real && number)
        return QStringLiteral("Not stored: %1 is not between %2 and %3.").arg(Text.trimmed()).arg(real->minimum()).arg(real->maximum());
    return QStringLiteral("Not stored: '%1' is not a number.").arg(Text);
}

class RefusedKeyWatch : public QObject
{
public:
    // The box is the parent, so the watch is deleted with it and FBox does not outlive the box.
    RefusedKeyWatch(QAbstractSpinBox* Box, std::function<void(const QString&)> Report)
        : QObject(Box), FBox(Box), FReport(std::move(Report))
    {
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress) {
            const QString key = static_cast<QKeyEvent*>(Event)->text();
            if (!key.isEmpty() && key.at(0).isPrint()) {
                // Rebuilds the text as it would stand after the key. In "120" with "20" selected,
                // the key "5" first leaves "1" with position 1, so "15" is validated.
                QString text = FBox->text();
                int position = text.size();
                if (const QLineEdit* line = FBox->findChild<QLineEdit*>()) {
                    position = line->cursorPosition();
                    if (line->hasSelectedText()) {
                        text.remove(line->selectionStart(), line->selectedText().size());
                        position = line->selectionStart();
                    }
                }
                text.insert(position, key);
                // Intermediate texts are not reported, since further typing can still make them
                // valid.
                if (FBox->validate(text, position) == QValidator::Invalid)
                    FReport(RefusedText(FBox, text));
            }
        }
        // The key is not consumed here; the box still gets it and does the refusing.
        return QObject::eventFilter(Watched, Event);
    }

private:
    QAbstractSpinBox* FBox;
    std::function<void(const QString&)> FReport;
};
} // namespace

void OnRefusedKey(QAbstractSpinBox* Box, std::function<void(const QString& Problem)> Report)
{
    auto* watch = new RefusedKeyWatch(Box, std::move(Report));
    // Keys reach the box or its text field, whichever has the focus; a key
    // passed on from one to the other reports the same text again.
    Box->installEventFilter(watch);
    if (QLineEdit* line = Box->findChild<QLineEdit*>())
        line->installEventFilter(watch);
}

QString Of(const QLineEdit* Edit)
{
    const QAction* mark = MarkOf(Edit);
    return mark ? mark->toolTip() : QString();
}

} // namespace ProblemMark
