#include "support/ModalAnswerer.h"

#include "platform/BackgroundWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
const int PollMs = 10;

QString plain(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}
}

ModalAnswerer::ModalAnswerer(int timeoutMs)
    : m_timer(new QTimer(this)), m_timeoutMs(timeoutMs)
{
    m_timer->setInterval(PollMs);
    connect(m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
}

ModalAnswerer::~ModalAnswerer()
{
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " expected dialog(s) never opened";
}

void ModalAnswerer::answer(Answer answer)
{
    // A dialog already open when a fresh answerer gets its first answer is
    // somebody else's (an answerer made inside another's answer waits for the
    // box the outer dialog will show, not for the outer dialog itself).
    QWidget* open = QApplication::activeModalWidget();
    if (m_answered == 0 && m_answers.empty() && open && open->isVisible())
        m_foreign = open;
    m_answers.push_back(std::move(answer));
    m_queuedOver.push_back(open && open->isVisible() ? open : nullptr);
    m_waitedMs = 0;
    m_timer->start();
}

void ModalAnswerer::answerBox(const QString& button, QStringList& texts)
{
    answer([&texts, button](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr) << "a message box, not " << dialog->windowTitle().toStdString();
        texts << box->text();
        QAbstractButton* target = findButton(box, button);
        ASSERT_NE(target, nullptr) << button.toStdString() << " in " << box->text().toStdString();
        target->click();
    });
}

void ModalAnswerer::clickButton(const QString& text)
{
    answer([text](QWidget* dialog) {
        QAbstractButton* button = findButton(dialog, text);
        ASSERT_NE(button, nullptr) << "no button \"" << text.toStdString() << "\" in the dialog";
        button->click();
    });
}

void ModalAnswerer::done(int result)
{
    answer([result](QWidget* dialog) {
        auto* box = qobject_cast<QDialog*>(dialog);
        ASSERT_NE(box, nullptr);
        box->done(result);
    });
}

void ModalAnswerer::chooseFile(const QString& path)
{
    answer([this, path](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr) << "a file dialog, not \"" << dialog->windowTitle().toStdString() << '"';
        m_lastFolder = files->directory().absolutePath();
        // selectFile() leaves a focused name box alone, so whether it takes
        // depends on timing; typing the name always does.
        files->setDirectory(QFileInfo(path).absolutePath());
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QFileInfo(path).fileName());
        static_cast<QDialog*>(files)->accept();
    });
}

QAbstractButton* ModalAnswerer::findButton(QWidget* dialog, const QString& text)
{
    const QString wanted = plain(text);
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (plain(button->text()).compare(wanted, Qt::CaseInsensitive) == 0 && button->isVisible())
            return button;
    }
    return nullptr;
}

void ModalAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A wait window is no question: the dialog to answer comes after it.
    if (modal && (modal == m_foreign || modal->objectName() == QLatin1String(TWaitWindow::WaitWindowName)))
        modal = nullptr;
    if (m_answers.empty()) {
        // Watching the last answered dialog: it must close on its own.
        if (!modal || !modal->isVisible()) {
            m_timer->stop();
            return;
        }
        if (modal != m_watched) {
            m_watched = modal;
            m_waitedMs = 0;
        }
        m_waitedMs += PollMs;
        if (m_waitedMs > m_timeoutMs)
            closeStuckDialog(modal);
        return;
    }
    if (!modal || modal == m_lastAnswered || !modal->isVisible() || modal == m_queuedOver.front()) {
        m_waitedMs += PollMs;
        if (m_waitedMs > m_timeoutMs) {
            m_timer->stop();
            ADD_FAILURE() << "no modal dialog opened within " << m_timeoutMs << " ms";
            m_answers.clear();
            m_queuedOver.clear();
        }
        return;
    }
    Answer next = std::move(m_answers.front());
    m_answers.erase(m_answers.begin());
    m_queuedOver.erase(m_queuedOver.begin());
    // The same dialog object may be shown again later (a shared message box):
    // it counts as new once it has been hidden.
    m_lastAnswered = modal;
    modal->installEventFilter(this);
    m_lastTitle = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        m_lastText = box->text();
    ++m_answered;
    m_waitedMs = 0;
    QPointer<QWidget> guard(modal);
    next(modal);
    // A failed answer must not leave the test hanging inside exec().
    if (guard && guard->isVisible() && ::testing::Test::HasFailure())
        closeStuckDialog(guard);
    if (m_answers.empty() && !(guard && guard->isVisible()))
        m_timer->stop();
}

void ModalAnswerer::closeStuckDialog(QWidget* modal)
{
    m_timer->stop();
    if (!::testing::Test::HasFailure())
        ADD_FAILURE() << "the dialog \"" << modal->windowTitle().toStdString() << "\" stayed open after its answer";
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lastAnswered && (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)) {
        watched->removeEventFilter(this);
        m_lastAnswered = nullptr;
    }
    return QObject::eventFilter(watched, event);
}
