// Objects whose names become the same file name once made safe ("a/b" and
// "a_b", "a?b" with lower-case file names) each get files of their own, so a
// generation never writes one object's pages over another's.

#include "FakeSchemaSource.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(UnusualNameFiles, ObjectsWhoseSafeNamesMeetGetFilesOfTheirOwn)
{
    FakeDatabase db;
    db.setObjects({FakeDatabase::object("a_b", {"id:3"}), FakeDatabase::object("a/b", {"id:3"}),
                   FakeDatabase::object("A?b", {"id:3"}), FakeDatabase::object("a_b_2", {"id:3"}),
                   FakeDatabase::object("other", {"id:3"})});
    _KWDPtr root = CreateCoKWD(db.factory());
    root->NewProject("names");
    root->Connect("db", "PostgreSQL", "", "", false, "", "", "", "", "", "", "", "", "", "");
    const _KWDProjectPtr project = root->Get_Project();
    ASSERT_EQ(project->Get_ErrorText(), "");
    project->Set_ProjectFolder("/srv/sites/names/");
    for (const bool lowercase : {false, true}) {
        SCOPED_TRACE(lowercase ? "lower-case file names" : "file names as they are");
        project->Set_LowercaseFileNames(lowercase);
        root->RefreshOutputFiles();
        QSet<QString> paths;
        int files = 0;
        const _KWDTablesPtr tables = project->Get_Database()->Get_Tables();
        for (int t = 1; t <= tables->Get_Count(); ++t) {
            const _KWDOutputFilesPtr outputs = tables->Get_Item(t)->Get_OutputFiles();
            for (int i = 1; i <= outputs->Get_Count(); ++i, ++files)
                paths.insert(outputs->Get_Item(i)->Get_OutputPath().toLower());
        }
        EXPECT_GT(files, 0);
        EXPECT_EQ(paths.size(), files) << "two objects share an output file";
    }
    const _KWDTablePtr plain = project->Get_Database()->Get_Table("other");
    project->Set_LowercaseFileNames(false);
    root->RefreshOutputFiles();
    EXPECT_EQ(plain->Get_OutputFiles()->Get_Item(QString("list"))->Get_OutputPath(),
              "/srv/sites/names/Views/other/otherList.cshtml")
        << "a name nobody shares keeps its files";
}
