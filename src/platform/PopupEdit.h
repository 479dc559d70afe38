#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPointer>

class QAction;

// The drop-down part of a PopupEdit: a frame that floats over the window and
// holds the edit's popup control. It closes accepting or not; a click
// outside it closes it without accepting.
class PopupForm : public QFrame
{
    Q_OBJECT
public:
    explicit PopupForm(QWidget* owner);

    // Closes the drop-down; accept tells the edit that the user chose.
    void closePopup(bool accept);

signals:
    void closed(bool accepted);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool m_accept = false;
};

// A line edit with a drop-down button. Its drop-down shows a control of the
// caller's (a list several edits may share) in a PopupForm below the edit.
// The edit never changes its own text: what a choice means is up to the
// closeUp handler, as is what the control shows when popup() comes.
class PopupEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit PopupEdit(QWidget* parent = nullptr);

    // The control shown in the drop-down; it lives in the drop-down while
    // that is open and goes back to where it was when it closes.
    void setPopupControl(QWidget* control);
    QWidget* popupControl() const { return m_control; }
    PopupForm* popupForm() const { return m_form; }
    QAction* dropDownButton() const { return m_button; }

    // Opens the drop-down: takes the control in, places the drop-down at
    // the edit's bottom-left corner, emits popup() (whose handler may move
    // it), shows it and gives the control the focus. Nothing happens
    // without a control.
    void showPopup();
    bool isPopupVisible() const;

signals:
    void popup();
    void closeUp(bool accepted);

protected:
    // Alt+Down and F4 open the drop-down, as in a combo box.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void formClosed(bool accepted);

    PopupForm* m_form;
    QAction* m_button;
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_controlHome;
};
