#pragma once

#include "support/ScratchDatabase.h"

#include "model/KWDFwd.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

class TMainForm;

// A shown main window with a new project connected to a scratch database of
// the test's kind. The table sales has fields whose names hold a blank, "="
// and ",", a double quote, a backslash, "]" and a backquote, a decimal
// amount and a binary picture; customers and sale_lines are plain tables to relate it to. The tree and
// the Tables grid are filled as after a connect.
class SalesProject : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
public:
    static std::string kindName(const ::testing::TestParamInfo<ScratchDatabase::Kind>& info);

protected:
    SalesProject();
    ~SalesProject() override;
    void SetUp() override;
    void TearDown() override;

    _KWDTablePtr object(const QString& name) const;
    _KWDFieldPtr field(const QString& table, const QString& name) const;
    // Makes the object current as a click on its Tables grid row does.
    void focusRow(const QString& name);
    // A project setting the program only reads ("SqlQuoteStyle", "CodeLanguage").
    static void setReadOnlySetting(const QString& name, const QString& value);

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};

#define VEXLON_SALES_ON(suite, ...)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Servers, suite, ::testing::Values(__VA_ARGS__), SalesProject::kindName)
