#pragma once

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/frmExtension.h"
#include "model/KWD.h"
#include "support/ScratchDatabase.h"
#include "support/TestDatabases.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// The main window over a private install folder whose extension folders
// hold only what a test writes; a project on a scratch SQLite database
// (tables orders and items) when the test asks for one.
class ExtensionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedAppFolder = AppFolder;
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        // Start-up finds the build's install folder; the test's own replaces it.
        AppFolder = FFolder.path();
        for (const char* folder : {"extensions", "customviewtags", "customedittags"})
            QDir(AppFolder + folder).removeRecursively();
    }
    void TearDown() override
    {
        dialog.reset();
        if (ModelRoot && !ProjectName.isEmpty())
            form->ClearProj(true);
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
        AppFolder = FSavedAppFolder;
    }

    // A project on a scratch database; false (the test skips) without one.
    void openProject()
    {
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch)
            VEXLON_MISSING("the SQLite data source is not configured");
        ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, note varchar(20), due varchar(10))",
                                 "CREATE TABLE items (id integer PRIMARY KEY, name varchar(20))"}),
                  "");
        ModelRoot->NewProject("extensions");
        ProjectName = "extensions";
        ModelProject = ModelRoot->Get_Project();
        scratch->connect(ModelRoot);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
    }

    _KWDFieldPtr field(const QString& table, const QString& name) const
    {
        return ModelProject->Get_Database()->Get_Table(table)->Get_Fields()->Get_Item(name);
    }

    // A description file (and its template file) in a mode's folder.
    void describe(const QString& folder, const QString& file, const QString& rootAttributes, const QString& body = QString(),
                  const QString& templateFile = QString())
    {
        QString content = "<qv-extension " + rootAttributes + ">";
        if (!templateFile.isEmpty()) {
            content += "<file>" + templateFile + "</file>";
            FFolder.writeFile(folder + "/" + templateFile, "template");
        }
        FFolder.writeFile(folder + "/" + file, (content + body + "</qv-extension>").toUtf8());
    }

    // A dialog of the mode, shown as a caller shows it (without its own event loop).
    TfrmExtension& show(const QString& mode = TfrmExtension::ExtensionsMode, const QString& settings = QString())
    {
        dialog = std::make_unique<TfrmExtension>(form.get());
        dialog->SetCaption(mode);
        dialog->SetSettings(settings);
        dialog->show();
        return *dialog;
    }

    QStringList enabledNames() const
    {
        QStringList names;
        for (const TExtensionRow& row : dialog->Rows())
            if (row.Enabled)
                names << row.Name;
        return names;
    }

    TempInstallFolder FFolder;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TfrmExtension> dialog;

private:
    QString FSavedAppFolder;
};
