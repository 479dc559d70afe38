// The test harness itself: modal dialogs are answered, and every server that
// scripts/services.sh starts is reachable through the drivers the program uses.
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"
#include "support/TestFolders.h"

#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(Harness, AnswersAMessageBoxAndADialogInTurn)
{
    // Both answers are queued before anything opens, because question() and exec() block until
    // their dialog closes. They are used in the order given: the click on No for the message box,
    // then the lambda for the dialog.
    ModalAnswerer answerer;
    answerer.clickButton("No");
    answerer.answer([](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        // A failed ASSERT returns only from this lambda, so accept() is not reached and the dialog
        // is left unaccepted.
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, "typed");
        qobject_cast<QDialog*>(dialog)->accept();
    });

    const auto button = QMessageBox::question(nullptr, "Vexlon", "Save changes?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(button, QMessageBox::No);
    EXPECT_EQ(answerer.lastText(), "Save changes?");

    QDialog dialog;
    // The dialog as parent is what lets findChild() in the lambda find this edit.
    auto* edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(edit->text(), "typed");
    EXPECT_EQ(answerer.answered(), 2);
}

TEST(Harness, TemporaryInstallFolderHoldsTheDataFiles)
{
    TempInstallFolder folder;
    // The next lines append a relative path straight to path(), so the closing slash is part of
    // its contract.
    EXPECT_TRUE(folder.path().endsWith('/'));
    folder.writeFile("src/extra/x.txt", "x");
    EXPECT_TRUE(QFileInfo::exists(folder.path() + "src/extra/x.txt"));
    EXPECT_TRUE(folder.remove("src/extra/x.txt"));
}

namespace {
// Gives each connection its own name, since Qt replaces an open connection when a name is used
// again.
QString uniqueName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs the same plain SQL on whichever database it is handed. A failed ASSERT leaves only this
// helper, so the calling test still closes and removes its connection. The by-value handle is gone
// by then too.
void expectRoundTrip(QSqlDatabase db, const QString& table)
{
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QString("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(40))").arg(table)))
        << query.lastError().text().toStdString();
    ASSERT_TRUE(query.exec(QString("INSERT INTO %1 VALUES (1, 'one')").arg(table)));
    // Databases may fold the case of unquoted names, so the table is looked up without regard to
    // case.
    EXPECT_TRUE(db.tables().contains(table, Qt::CaseInsensitive));
    ASSERT_TRUE(query.exec(QString("SELECT name FROM %1").arg(table)));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "one");
    // Without the drop, the CREATE TABLE of the next run would fail on a server that keeps its
    // data.
    query.exec(QString("DROP TABLE %1").arg(table));
}
}

TEST(Harness, ReadsPostgres)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    const QString name = uniqueName();
    {
        // The inner block ends the life of db before removeDatabase(), which must not run while a
        // handle to that connection exists.
        QSqlDatabase db = TestDatabases::openPostgres(name);
        expectRoundTrip(db, "harness_pg");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(Harness, ReadsMariaDb)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::mariadb(), "MariaDB");
    const QString name = uniqueName();
    {
        QSqlDatabase db = TestDatabases::openMariaDb(name);
        expectRoundTrip(db, "harness_my");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(Harness, ReadsSqliteThroughOdbc)
{
    if (TestDatabases::odbcSqliteDsn().isEmpty()) {
        VEXLON_MISSING("ODBC data source unset");
    }
    const QString name = uniqueName();
    {
        QSqlDatabase db = TestDatabases::openOdbc(name, TestDatabases::odbcSqliteDsn());
        expectRoundTrip(db, "harness_odbc");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
