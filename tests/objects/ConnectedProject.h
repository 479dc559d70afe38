#pragma once

#include "support/ScratchDatabase.h"
#include "workspace/dmUniDac.h"

#include "model/KWDFwd.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class TMainForm;
class TfrmQueryBuilder;

// A main window with a new project connected to a scratch database of the
// test's kind, which holds the table orders (id, note) with two rows; the
// data module and the query builder dialog are in place, as at start-up.
class ConnectedProject : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
public:
    // The test's kind for INSTANTIATE_TEST_SUITE_P names.
    static std::string kindName(const ::testing::TestParamInfo<ScratchDatabase::Kind>& info);

protected:
    ConnectedProject();
    ~ConnectedProject() override;
    void SetUp() override;
    void TearDown() override;

    _KWDTablePtr object(const QString& name) const;

    TdmUniDac dataModule;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TfrmQueryBuilder> dialog;
};

#define VEXLON_ON_EACH_SERVER(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(Servers, suite,                                                          \
                             ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB, \
                                               ScratchDatabase::SQLite),                              \
                             ConnectedProject::kindName)
