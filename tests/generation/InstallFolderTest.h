#pragma once

#include "app/Globals.h"
#include "support/TestFolders.h"

#include <QDomDocument>

#include <gtest/gtest.h>

// A fixture whose AppFolder is a private copy of the install folder, so a
// test may damage the data files; the previous AppFolder and an empty code
// base are restored afterwards.
class InstallFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedAppFolder = AppFolder;
        AppFolder = FFolder.path();
    }
    void TearDown() override
    {
        AppFolder = FSavedAppFolder;
        CodeBase = QDomDocument();
    }

    TempInstallFolder FFolder;

private:
    QString FSavedAppFolder;
};
