#pragma once

#include <QDialog>

// The window the message box builds for one message. No button is a cancel
// button, so Escape does nothing; the close box answers Cancel (2).
class TqvMessageBoxForm : public QDialog
{
    Q_OBJECT
public:
    explicit TqvMessageBoxForm(QWidget* parent = nullptr);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
