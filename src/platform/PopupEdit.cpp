/*
 * Lets a line edit open a frame with a borrowed control in it. showPopup moves the control from
 * its parent into the form; hiding the form, by closePopup or by a click outside, leads to
 * hideEvent, which emits closed. formClosed then returns the control to its parent, gives the edit
 * the focus and emits closeUp with the user's answer.
 */
#include "platform/PopupEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

PopupForm::PopupForm(QWidget* owner) : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PopupForm"));
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
}

void PopupForm::closePopup(bool accept)
{
    if (!isVisible())
        return;
    // Set before hide(), which runs hideEvent, where it is read.
    m_accept = accept;
    hide();
}

void PopupForm::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    const bool accepted = m_accept;
    // Reset before the signal, so that a later close by a click outside reports false.
    m_accept = false;
    emit closed(accepted);
}

PopupEdit::PopupEdit(QWidget* parent) : QLineEdit(parent), m_form(new PopupForm(this))
{
    m_button = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_button->setObjectName(QStringLiteral("DropDownButton"));
    connect(m_button, &QAction::triggered, this, &PopupEdit::showPopup);
    connect(m_form, &PopupForm::closed, this, &PopupEdit::formClosed);
}

void PopupEdit::setPopupControl(QWidget* control)
{
    m_control = control;
}

bool PopupEdit::isPopupVisible() const
{
    return m_form->isVisible();
}

void PopupEdit::showPopup()
{
    if (!m_control || m_form->isVisible())
        return;
    // Noted before the control moves, since formClosed puts it back there.
    m_controlHome = m_control->parentWidget();
    m_control->setParent(m_form);
    m_form->layout()->addWidget(m_control);
    // A change of parent hides a widget, so it has to be shown again.
    m_control->show();
    m_form->adjustSize();
    m_form->resize(qMax(m_form->width(), width()), m_form->height());
    // Sized first, so the popup handler knows what it places.
    m_form->move(mapToGlobal(QPoint(0, height())));
    emit popup();
    m_form->show();
    m_control->setFocus(Qt::PopupFocusReason);
}

void PopupEdit::formClosed(bool accepted)
{
    // The control goes home first, so a handler that opens another edit
    // sharing it finds it free.
    if (m_control) {
        m_form->layout()->removeWidget(m_control);
        m_control->hide();
        m_control->setParent(m_controlHome);
    }
    setFocus(Qt::PopupFocusReason);
    emit closeUp(accepted);
}

void PopupEdit::keyPressEvent(QKeyEvent* event)
{
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        showPopup();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
