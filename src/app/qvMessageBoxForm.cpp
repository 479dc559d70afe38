/*
 * A dialog that stays open on a plain Escape and reports mrCancel when its close box is used.
 */
#include "app/qvMessageBoxForm.h"

#include "platform/MessageDlgTypes.h"

#include <QKeyEvent>

TqvMessageBoxForm::TqvMessageBoxForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("qvMessageBoxForm"));
}

// QDialog turns closing the window into a call of reject(), so the close box ends up here.
void TqvMessageBoxForm::reject()
{
    done(mrCancel);
}

void TqvMessageBoxForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Stops the key here; the base class would answer Escape with reject().
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
