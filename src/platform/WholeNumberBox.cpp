#include "platform/WholeNumberBox.h"

#include "platform/Dialogs.h"
#include "platform/ProblemMark.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

WholeNumberBox::WholeNumberBox(QLineEdit* Edit, TRules Rules)
    : QObject(Edit), FEdit(Edit), FRules(std::move(Rules)), FKept(Edit->text())
{
    Edit->installEventFilter(this);
    QObject::connect(Edit, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

void WholeNumberBox::Load(const QString& Text)
{
    FQuiet = true;
    FEdit->setText(Text);
    FQuiet = false;
    ProblemMark::Mark(FEdit, QString());
    FKept = Text;
}

QString WholeNumberBox::Value() const
{
    return ProblemMark::Of(FEdit).isEmpty() ? FEdit->text() : KeptText();
}

QString WholeNumberBox::KeptText() const
{
    return FRules.Kept ? FRules.Kept() : FKept;
}

void WholeNumberBox::TextChanged()
{
    if (FQuiet)
        return;
    const QString text = FEdit->text();
    const QString problem = FRules.Problem ? FRules.Problem(text) : QString();
    ProblemMark::Mark(FEdit, problem);
    if (!problem.isEmpty())
        return;
    FKept = text;
    if (FRules.Accept)
        FRules.Accept(text);
}

bool WholeNumberBox::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FEdit) {
        if (Event->type() == QEvent::FocusIn && ProblemMark::Of(FEdit).isEmpty())
            FKept = FEdit->text(); // set while nobody watched (signals blocked)
        // A popup of the box's own (a pick list) is no leaving.
        if (Event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason)
            Left();
    }
    return QObject::eventFilter(Watched, Event);
}

void WholeNumberBox::Left()
{
    const QString problem = ProblemMark::Of(FEdit);
    if (problem.isEmpty())
        return;
    const QString kept = KeptText();
    // The kept text is handed on again as the value (it may be a stored one
    // the box would not take from the user: it is shown, not checked).
    FQuiet = true;
    FEdit->setText(kept);
    FQuiet = false;
    ProblemMark::Mark(FEdit, QString());
    FKept = kept;
    if (FRules.Accept && (!FRules.Problem || FRules.Problem(kept).isEmpty()))
        FRules.Accept(kept);
    const QString outcome = kept.isEmpty() ? QStringLiteral("The %1 stays empty.").arg(FRules.Subject)
                                           : QStringLiteral("The %1 stays %2.").arg(FRules.Subject, kept);
    Dialogs::ShowError(problem + QLatin1Char('\n') + outcome);
}
