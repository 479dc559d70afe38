/*
 * A timer looks for the active modal window, notes its message and closes it, which also works
 * while the test is blocked inside that window's own event loop.
 */
#include "support/BoxRecorder.h"

#include "app/ShowAgainCatalogue.h"
#include "app/qvMessageLabel.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QWidget>

BoxRecorder::BoxRecorder()
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer.start();
}

void BoxRecorder::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        m_seen << box->text();
        box->done(QMessageBox::Ok);
        return;
    }
    auto* label = modal->findChild<TqvMessageLabel*>("MessageLabel");
    m_seen << (label ? numbered(label->text()) : modal->windowTitle());
    // The box is ticked before OK is clicked, because the click may end the dialog.
    if (auto* showAgain = modal->findChild<QCheckBox*>("ShowAgainBox"); showAgain && tickShowAgain)
        showAgain->setChecked(true);
    if (QAbstractButton* ok = ModalAnswerer::findButton(modal, "OK"))
        ok->click();
    else
        modal->close();
}

QString BoxRecorder::numbered(const QString& text)
{
    QStringList ids;
    // All entries are gone through, not just up to the first match, so that a shared text is
    // noticed; a text with no entry also comes back as it is.
    for (const TShowAgainText& entry : ShowAgainCatalogue::Texts())
        if (entry.Text == text)
            ids << QStringLiteral("#%1").arg(entry.Id);
    return ids.size() == 1 ? ids.first() : text;
}
