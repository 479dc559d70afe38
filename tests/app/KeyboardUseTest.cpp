// The main window as a keyboard user meets it: every shortcut reaches one
// command, no menu offers one mnemonic letter twice, and Tab never gets stuck.
#include "app/Globals.h"
#include "app/MainForm.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>
#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The letter after the first single "&" of a caption ("&&" is a plain "&").
QChar mnemonicOf(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != '&')
            continue;
        if (text.at(i + 1) == '&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return QChar();
}

class MainWindowKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore store;
        store.eraseSection("Settings");
        store.eraseSection("Menu");
        store.sync();
        form = std::make_unique<TMainForm>();
        form->FileNewItem->trigger();
        ASSERT_FALSE(ProjectName.isEmpty());
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        if (!ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        ModelProject.reset();
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainWindowKeys, EveryShortcutBelongsToOneCommand)
{
    QMap<QString, QStringList> owners;
    for (QAction* action : form->findChildren<QAction*>()) {
        if (action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        for (const QKeySequence& key : action->shortcuts())
            if (!key.isEmpty())
                owners[key.toString()] << (action->objectName().isEmpty() ? action->text() : action->objectName());
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " is bound to "
                                        << it.value().join(", ").toStdString();
    // The window answers these keys itself; a command bound to one as well
    // would run twice or make the key ambiguous.
    for (const QKeySequence key : {QKeySequence(Qt::Key_F3), QKeySequence(Qt::Key_F9),
                                   QKeySequence(Qt::CTRL | Qt::Key_F9)})
        EXPECT_FALSE(owners.contains(key.toString())) << key.toString().toStdString();
    ASSERT_FALSE(owners.isEmpty());
}

TEST_F(MainWindowKeys, NoMenuOffersAMnemonicTwice)
{
    QList<QWidget*> menus;
    menus << form->menuBar();
    for (QMenu* menu : form->findChildren<QMenu*>())
        menus << menu;
    for (QWidget* menu : menus) {
        if (auto* popup = qobject_cast<QMenu*>(menu))
            emit popup->aboutToShow();   // items enable and fill when the menu opens
        QMap<QChar, QStringList> letters;
        for (QAction* action : menu->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            const QChar letter = mnemonicOf(action->text());
            if (!letter.isNull())
                letters[letter] << action->text();
        }
        const QString name = menu->objectName().isEmpty() ? menu->windowTitle() : menu->objectName();
        for (auto it = letters.cbegin(); it != letters.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << name.toStdString() << ": '" << QString(it.key()).toStdString()
                                            << "' in " << it.value().join(" | ").toStdString();
    }
}

// Tab walks from the object tree into the page in front and round again;
// no control on the way keeps the focus for itself.
TEST_F(MainWindowKeys, TabLeavesTheObjectTreeForTheDatabasePageAndComesBack)
{
    form->dxBarBtnDbsClick();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        form->TreeView1->setFocus();
        ASSERT_TRUE(form->TreeView1->hasFocus());
        QStringList path;
        bool reachedPage = false;
        for (int i = 0; i < 40; ++i) {
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before, key);
            QWidget* after = QApplication::focusWidget();
            ASSERT_NE(after, nullptr);
            path << after->objectName();
            ASSERT_NE(after, before) << "focus stuck after " << path.join(" > ").toStdString();
            reachedPage = reachedPage || after == form->cbDbType;
            if (after == form->TreeView1)
                break;
        }
        EXPECT_TRUE(reachedPage) << path.join(" > ").toStdString();
        EXPECT_TRUE(form->TreeView1->hasFocus()) << "round trip: " << path.join(" > ").toStdString();
    }
}

} // namespace
