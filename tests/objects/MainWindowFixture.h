#pragma once

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDProject.h"

#include <gtest/gtest.h>

#include <memory>

// The real main window over the real model server, taken down with its
// project after each test.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override { form = std::make_unique<TMainForm>(); }
    void TearDown() override
    {
        if (ModelRoot && !ProjectName.isEmpty())
            form->ClearProj(true);
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    void newProject()
    {
        form->NewProj();
        ProjectName = ModelProject->Get_ProjectName();
    }

    std::unique_ptr<TMainForm> form;
};
