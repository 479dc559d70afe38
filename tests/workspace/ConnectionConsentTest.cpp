// The user's say over connection strings of linked databases: what the user
// types in the connection dialog is theirs and connects without a question,
// even a driver given by its library; a linked database's string from the
// project file goes through the same question as the main database's.
#include "workspace/frmDatabase.h"

#include "app/Globals.h"
#include "kwd/CoKWD.h"
#include "kwd/SqlSchemaSource.h"
#include "model/KWD.h"
#include "model/KWDDatabases.h"
#include "model/KWDLinkDatabase.h"
#include "model/KWDProject.h"
#include "platform/DropDownComboBox.h"
#include "platform/OdbcDataSources.h"
#include "platform/SettingsStore.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "workspace/ConnectionConsent.h"
#include "workspace/ConsentSchemaSource.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test a new model and two SQLite files, main.db and link.db, that both hold an items
// table. The model lives in globals, which TearDown has to empty again.
class ConnectionConsentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body but not TearDown, which must therefore cope with a
        // model that was not created.
        const QString library = sqliteLibrary();
        if (library.isEmpty())
            GTEST_SKIP() << "no SQLite3 ODBC driver";
        // Answers are kept in the settings store and outlast a test; one left over could settle
        // the question before it is asked.
        SettingsStore().eraseSection(ConnectionConsent::AnswersSection);
        // The wrapper goes around the factory, so the sources the model asks for come with the
        // consent check in front of them.
        ModelRoot = CreateCoKWD(TConsentSchemaSource::around([] { return std::make_unique<TSqlSchemaSource>(); }));
        ModelRoot->NewProject("links");
        ModelProject = ModelRoot->Get_Project();
        for (const char* name : {"main.db", "link.db"}) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "consent-fixture");
            db.setDatabaseName(folder.filePath(name));
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE items (id INTEGER PRIMARY KEY)"));
            db.close();
            // The handle must let go of the connection before removeDatabase(), or Qt warns that
            // it is still in use. The second round then takes the same name again.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("consent-fixture");
        }
    }
    void TearDown() override
    {
        ProjectFileName.clear();
        ModelProject.reset();
        ModelRoot.reset();
    }
    static QString sqliteLibrary()
    {
        // The driver's library path as registered in the ODBC drivers file; empty when SQLite3 is
        // not registered there.
        return OdbcDataSources::iniValue(OdbcDataSources::driversIniFile(), "SQLite3", "Driver");
    }
    static QString error() { return ModelRoot->Get_Project()->Get_ErrorText(); }

    QTemporaryDir folder;
};

TEST_F(ConnectionConsentTest, AStringTheUserTypesInTheConnectionDialogConnectsWithoutAQuestion)
{
    // A driver by its library, which a project file's string could not name unasked.
    const QString typed = "DRIVER=" + sqliteLibrary() + ";Database=" + folder.filePath("link.db");
    TfrmDatabase dialog;
    dialog.SetDbTypes({"ODBC", "Connection String"});
    dialog.cbDbType->setCurrentIndex(dialog.cbDbType->findText("Connection String"));
    dialog.edConnStr->setEditText(typed);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Put in place just before the click, so it covers the whole connect that OK starts.
    const NoDialogExpected silent;
    QTest::mouseClick(dialog.DlgBtns->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(error(), "");
    ASSERT_NE(dialog.Db, nullptr);
    EXPECT_EQ(dialog.Db->Get_DbConnStr(), typed);
}

// Saves a project with a linked table, changes the link's string in the file, opens it again and
// answers "No" when synchronizing asks. The link must then be left alone, the report must say so,
// and the refusal must be stored.
TEST_F(ConnectionConsentTest, ALinkedDatabaseFromTheProjectFileAsksBeforeSynchronizing)
{
    const QString mainString = "DRIVER=SQLite3;Database=" + folder.filePath("main.db");
    const QString linkString = "DRIVER=SQLite3;Database=" + folder.filePath("link.db");
    ModelRoot->Connect("main", "ODBC", "", "", false, mainString, "", "", "", "", "", "", "", "", "");
    ASSERT_EQ(error(), "");
    const QString id = ModelRoot->AddLinkDatabase("link", "CONNECTIONSTRING", "", "", false, linkString, "", "", "",
                                                  "", "", "", "", "", "");
    ASSERT_EQ(error(), "");
    ModelRoot->AddLinkTable(id, "items", "linked_items");
    ASSERT_EQ(error(), "");
    // The file is what a project from elsewhere would hold.
    const QString file = folder.filePath("shop.vxp");
    ModelRoot->SaveProject(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray content = saved.readAll();
    saved.close();
    // The extra Timeout makes the string in the file differ from the one connected above, and
    // gives the later checks a mark to find in the question and the report.
    const QString stored = linkString + ";Timeout=47000";
    // If the file held the string in another form, replace() would change nothing and the test
    // would go on with the old string.
    ASSERT_TRUE(content.contains(linkString.toUtf8()));
    content.replace(linkString.toUtf8(), stored.toUtf8());
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
    saved.write(content);
    saved.close();

    ModelRoot->OpenProject(file, false);
    ModelProject = ModelRoot->Get_Project();
    // The project is opened through the model and not through the main form, so the global with
    // its file name is set by hand. The question is expected to name this file.
    ProjectFileName = file;
    ModalAnswerer answerer;
    QStringList texts;
    // Set up before Synchronize(), since the question appears inside that call and waits for an
    // answer.
    answerer.answerBox("No", texts);
    ModelRoot->Synchronize(true);
    // One question in all: the main database's string raises none here.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(file) && texts[0].contains("Timeout=47000")) << texts[0].toStdString();
    QFile report(ModelProject->Get_SyncReportFile());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString reported = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(reported.contains("not synchronized") && reported.contains("Timeout=47000")) << reported.toStdString();
    // The answer's key is made from the project file and the string together, so it is looked up
    // with the changed string.
    EXPECT_EQ(SettingsStore().readString(ConnectionConsent::AnswersSection, ConnectionConsent::AnswerKey(file, stored)),
              "No");
}

} // namespace
