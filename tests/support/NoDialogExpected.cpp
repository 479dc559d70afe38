#include "support/NoDialogExpected.h"

#include "platform/BackgroundWait.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

NoDialogExpected::NoDialogExpected()
{
    m_alreadyOpen = QApplication::activeModalWidget();
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        // A wait window only shows that work takes a moment.
        if (!modal || !modal->isVisible() || modal == m_alreadyOpen
            || modal->objectName() == QLatin1String(TWaitWindow::WaitWindowName))
            return;
        const auto* box = qobject_cast<QMessageBox*>(modal);
        ADD_FAILURE() << "unexpected dialog: " << (box ? box->text() : modal->windowTitle()).toStdString();
        modal->close();
    });
    m_timer.start();
}
