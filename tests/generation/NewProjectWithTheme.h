/*
 * Resets the stored settings, opens a main window, creates a project through its menu action and
 * selects the theme, leaving form and the global ModelProject ready for a test. TearDown goes
 * backwards: project, window, model.
 */
#pragma once

// A main window with a new project in the shipped "Ocean" theme, for the
// tests of the theme preview and its compiled styles.

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QComboBox>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

class NewProjectWithTheme : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore store;
        store.eraseSection("Settings");
        store.writeString("Settings\\General", "UpdateTemplateOnStart", "False");
        // Written out before the window is built, so it starts from these settings.
        store.sync();
        form = std::make_unique<TMainForm>();
        form->FileNewItem->trigger();
        ASSERT_FALSE(ProjectName.isEmpty());
        form->cbTheme->setCurrentIndex(form->cbTheme->findText("Ocean"));
        form->cbThemeChange();
        ASSERT_EQ(ModelProject->Get_Theme(), "Ocean");
    }
    void TearDown() override
    {
        // No project exists if SetUp stopped early.
        if (!ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        ModelProject.reset();
    }

    static QString read(const QString& Path)
    {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::unique_ptr<TMainForm> form;
};
