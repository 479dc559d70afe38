#pragma once

// A generation window for tests that build and run the generated site: they
// need node and the .NET SDK, and fail without them where servers are required.

#include "support/GenerationWindow.h"
#include "support/TestDatabases.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

class SiteWindow : public GenerationWindow
{
protected:
    void SetUp() override
    {
        GenerationWindow::SetUp();
        if (QStandardPaths::findExecutable("dotnet").isEmpty() || QStandardPaths::findExecutable("node").isEmpty()) {
            if (TestDatabases::required())
                FAIL() << "dotnet and node are needed";
            GTEST_SKIP() << "dotnet or node is not installed";
        }
    }
};
