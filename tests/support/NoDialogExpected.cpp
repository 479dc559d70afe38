#include "support/NoDialogExpected.h"

#include "platform/BackgroundWait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

NoDialogExpected::NoDialogExpected(std::function<bool(QWidget*)> Expected)
{
    m_timer.setInterval(20);
    // A dialog already open (the one a test drives) is not one that comes.
    QPointer<QWidget> open = QApplication::activeModalWidget();
    QObject::connect(&m_timer, &QTimer::timeout, [open, Expected] {
        QWidget* modal = QApplication::activeModalWidget();
        // A wait window only shows that work takes a moment.
        if (!modal || !modal->isVisible() || modal == open
            || modal->objectName() == QLatin1String(TWaitWindow::WaitWindowName)
            || (Expected && Expected(modal)))
            return;
        const auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "unexpected dialog: " << (box ? box->text() : modal->windowTitle()).toStdString();
        modal->close();
    });
    m_timer.start();
}
