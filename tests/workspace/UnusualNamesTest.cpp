// Tables, views and columns with the names real databases allow (spaces,
// quotes of every kind, brackets, semicolons, wildcards, dots, leading
// digits, reserved words, non-ASCII letters, very long names, names that
// differ only in case) and keys of every shape, on PostgreSQL, MariaDB and
// SQLite: connected through the Database page, shown in the tree and the
// Tables grid, kept whole through save and open, and followed by
// synchronisation.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/DropDownComboBox.h"
#include "platform/GridRow.h"
#include "settings/TableGridColumns.h"
#include "workspace/ObjectTree.h"
#include "workspace/dmUniDac.h"
#include "workspace/frmLinkTable.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Creates a scratch database on the server kind given as the test parameter, connects the main
// form to it, and compares what the model and the widgets hold with a list of expected objects.
// SetUp builds that list, turns it into SQL and connects. A test that alters the database through
// scratch makes the same edit in the list before comparing again. MainForm, ModelRoot and
// ModelProject are globals shared with the program, so tests that open a project read ModelProject
// again afterwards. Message boxes and dialogs are answered by replies queued before the action
// that opens them.
const QString LongName = QString("long_") + QString(50, 'n') + "_end"; // 58 characters, within every server's limit

// A table (or view) the test creates, with the columns it must show.
struct Object
{
    QString name;
    // The order matters: the model's fields are compared with this list position by position, and
    // so are the child nodes in the tree.
    QStringList columns;
    // Must be listed in column order, because the check collects the key columns while walking the
    // fields. An empty list creates the table without a primary key.
    QStringList keys;
    bool isView = false;
};

class UnusualNames : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
protected:
    // The order is fixed: the tables must exist before connecting, and the form and the project
    // must exist before the Database page is filled in. A fatal failure here makes GoogleTest skip
    // the test body but still run TearDown.
    void SetUp() override
    {
        // A null result means this server kind is not configured. The steps below and the helpers
        // dereference scratch, so none of them can run without it.
        scratch = ScratchDatabase::create(GetParam());
        if (!scratch) {
            VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
        }
        // Positions matter: tests edit entries by index, with 1 for "my table", 2 for the name
        // with both quotes and 4 for "semi;colon; DROP". Put new entries after these or adjust the
        // indexes. The view's columns must match the select list written out in createStatements.
        objects = {
            {"order", {"select", "user", "table"}, {"select"}},
            {"my table", {"sp ace", "semi;colon", "dot.name"}, {"sp ace"}},
            {"quo\"te's", {"a\"b", "a'b", "a`b"}, {"a\"b"}},
            {"[br]", {"[x]", "50%_off", "1st"}, {}},
            {"semi;colon; DROP", {"id"}, {"id"}},
            {"50%_off", {"under_score", "per%cent"}, {"under_score"}},
            {"dot.ted", {"id"}, {"id"}},
            {"1st", {"2nd"}, {}},
            {QString::fromUtf8("Ünïcödé"), {QString::fromUtf8("Größe"), QString::fromUtf8("日本語")},
             {QString::fromUtf8("Größe")}},
            {QString::fromUtf8("日本"), {QString::fromUtf8("名前")}, {}},
            {LongName, {LongName}, {LongName}},
            {"comp key", {"part,one", "part two", "value"}, {"part,one", "part two"}},
            {"empty", {"only"}, {}},
            {"<x a=\"1\">&amp;]]>", {"<!--", "&#0;"}, {}},
            {"join view", {"select", "sp ace"}, {}, true},
        };
        // exec returns the error text, so an empty string means that all the statements went
        // through.
        ASSERT_EQ(scratch->exec(createStatements()), "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("names");
        ProjectName = "names";
        // ModelProject is a separate reference to the current project and has to be fetched after
        // NewProject, which replaces the project ModelRoot hands out.
        ModelProject = ModelRoot->Get_Project();
        fillDatabasePage();
        ASSERT_TRUE(form->CheckConnection(true)) << errorText().toStdString();
        ASSERT_EQ(errorText(), "");
        form->BrowseData();
    }

    // Runs even when SetUp stopped early, so form may still be null here; resetting an empty
    // unique_ptr does nothing. The global pointer is cleared before the form it points to is
    // destroyed, and the project globals are emptied so that the next test starts without them.
    void TearDown() override
    {
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ProjectFileName.clear();
        DatabaseName.clear();
        ModelProject.reset();
    }

    // Quotes an identifier by doubling the quote character inside it and wrapping the result. On
    // PostgreSQL and SQLite a"b becomes "a""b"; on MariaDB, where the backtick is the quote, a`b
    // becomes `a``b`. Other characters, semicolons and dots included, need no escaping within the
    // quotes.
    QString q(const QString& name) const
    {
        if (scratch->kind() == ScratchDatabase::MariaDB)
            return '`' + QString(name).replace("`", "``") + '`';
        return '"' + QString(name).replace("\"", "\"\"") + '"';
    }

    // Builds one CREATE TABLE for each entry that is not a view. "comp key", for example, gets
    // "part,one" and "part two" as NOT NULL, a nullable "value", and PRIMARY KEY ("part,one",
    // "part two").
    QStringList createStatements() const
    {
        QStringList statements;
        for (const Object& object : objects) {
            if (object.isView)
                continue;
            QStringList parts;
            // NOT NULL is spelled out for key columns because SQLite otherwise accepts nulls in a
            // primary key that is not an integer row id.
            for (const QString& column : object.columns)
                parts << q(column) + " varchar(20)" + (object.keys.contains(column) ? " NOT NULL" : "");
            if (!object.keys.isEmpty()) {
                QStringList keys;
                for (const QString& key : object.keys)
                    keys << q(key);
                parts << "PRIMARY KEY (" + keys.join(", ") + ")";
            }
            statements << "CREATE TABLE " + q(object.name) + " (" + parts.join(", ") + ")";
        }
        // Comes last because it reads from "order" and "my table", which must exist by then. Its
        // output columns keep the names select and sp ace, as the view's entry in objects expects.
        statements << "CREATE VIEW " + q("join view") + " AS SELECT o." + q("select") + ", m." + q("sp ace") + " FROM "
                          + q("order") + " o JOIN " + q("my table") + " m ON m." + q("sp ace") + " = o." + q("user");
        return statements;
    }

    void fillDatabasePage()
    {
        // The ASSERT below returns only from this helper, so SetUp carries on after a mismatch;
        // the recorded failure still keeps the test body from running.
        scratch->fillDatabasePage(*form);
        ASSERT_EQ(form->cbDbType->currentText(), scratch->pageKind());
    }

    // These three helpers go through ModelRoot on each call instead of keeping a pointer, so they
    // follow the current project after NewProject or OpenProject.
    static QString errorText() { return ModelRoot->Get_Project()->Get_ErrorText(); }
    static _KWDDatabasePtr database() { return ModelRoot->Get_Project()->Get_Database(); }
    // Gives a null pointer for a name the model does not hold, which the callers test for.
    static _KWDTablePtr table(const QString& name) { return database()->Get_Table(QVariant(name)); }

    // Every object with its exact name, its columns in order and its key.
    void expectModelHoldsEveryObject(const char* when) const
    {
        SCOPED_TRACE(when);
        // The count catches what the loop cannot: an object in the model that nobody expects, such
        // as a partition, a sequence or a table that should have been dropped. Tests must
        // therefore update objects before calling this.
        EXPECT_EQ(database()->Get_Tables()->Get_Count(), objects.size());
        for (const Object& object : objects) {
            const _KWDTablePtr t = table(object.name);
            ASSERT_TRUE(t) << object.name.toStdString();
            EXPECT_EQ(t->Get_TableName().toStdString(), object.name.toStdString());
            EXPECT_EQ(t->Get_TableType(), object.isView ? "VIEW" : "TABLE") << object.name.toStdString();
            QStringList columns, keys;
            // The model's collections count from 1, unlike the Qt lists they are compared with.
            for (int i = 1; i <= t->Get_Fields()->Get_Count(); ++i) {
                const _KWDFieldPtr f = t->Get_Fields()->Get_Item(QVariant(i));
                columns << f->Get_FieldName();
                if (f->Get_FieldPrimaryKey())
                    keys << f->Get_FieldName();
            }
            // Joining the names compares number, order and spelling in one step and prints both
            // lists when they differ.
            EXPECT_EQ(columns.join('|').toStdString(), object.columns.join('|').toStdString())
                << object.name.toStdString();
            EXPECT_EQ(keys.join('|').toStdString(), object.keys.join('|').toStdString()) << object.name.toStdString();
        }
    }

    // Looks at the form, not the model: each object must have a node under "Views" or "Tables"
    // with its columns as children, and a row in the Tables grid. Both lookups are by name, so the
    // text found is compared again to catch a match that is not exact.
    void expectShownEverywhere() const
    {
        QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
        ASSERT_TRUE(root);
        for (const Object& object : objects) {
            QTreeWidgetItem* group = FindTreeNode(form->TreeView1, root, object.isView ? "Views" : "Tables", false);
            ASSERT_TRUE(group);
            QTreeWidgetItem* node = FindTreeNode(form->TreeView1, group, object.name, false);
            ASSERT_TRUE(node) << object.name.toStdString();
            EXPECT_EQ(node->text(0).toStdString(), object.name.toStdString());
            EXPECT_EQ(node->childCount(), object.columns.size()) << object.name.toStdString();
            // The loop is bounded by both sizes because the count check above does not stop the
            // test; child(i) past the end would be null.
            for (int i = 0; i < node->childCount() && i < object.columns.size(); ++i)
                EXPECT_EQ(node->child(i)->text(0).toStdString(), object.columns[i].toStdString());
            GridRow* row = form->FindTableRow(object.name);
            ASSERT_TRUE(row) << object.name.toStdString();
            EXPECT_EQ(row->cell(TblGridIdx::TableNameColumn).toStdString(), object.name.toStdString());
        }
    }

    // Presses Synchronize and returns the texts of the boxes it showed,
    // answering each with the given buttons in order.
    QStringList synchronizeAnswering(const QStringList& buttons)
    {
        QStringList texts;
        ModalAnswerer answerer;
        // The answers are queued first because trigger() returns only after the handler has run,
        // boxes included. One text is added per box shown, so the length of the result tells
        // callers how many boxes came up.
        for (const QString& button : buttons)
            answerer.answerBox(button, texts);
        form->dxBarBtnSync->trigger();
        return texts;
    }

    // Declared before form so that, with members destroyed in reverse order, the form never
    // outlives the database it is connected to.
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    // The expected state of the database as the program should show it. Objects the program is
    // meant to leave out are not added here.
    QList<Object> objects;
};

} // namespace

// SetUp has already connected and browsed, so only the comparison is left.
TEST_P(UnusualNames, ConnectShowsEveryObjectWithItsExactNamesAndKeys)
{
    expectModelHoldsEveryObject("after connecting");
    expectShownEverywhere();
}

TEST_P(UnusualNames, AnUnchangedDatabaseIsNotAltered)
{
    const QStringList texts = synchronizeAnswering({"OK"});
    // The joined text equals this one sentence only if exactly one box appeared, so an offer to
    // apply changes would fail here too.
    EXPECT_EQ(texts.join('|').toStdString(), "The database has not been altered.");
    expectModelHoldsEveryObject("after synchronising");
}

TEST_P(UnusualNames, NamesAndKeysSurviveSaveAndOpen)
{
    // Sets key fields by hand on tables that have no primary key. objects stays as it is, because
    // the check after opening reads the primary key flag of each field, and that must still be
    // unset for these tables.
    for (const Object& object : objects)
        if (!object.isView && object.keys.isEmpty())
            table(object.name)->Set_KeyFields(object.columns.first());
    table("join view")->Set_KeyFields("select,sp ace");
    // Read back before saving so that the value after opening is compared with what the getter
    // gave, not with the text passed to the setter.
    const QString viewKeys = table("join view")->Get_KeyFields();
    QTemporaryDir folder;
    const QString file = folder.filePath("names.vxp");
    ModelRoot->SaveProject(file);
    ASSERT_EQ(errorText(), "");
    // Replaces the project in memory, so that whatever the checks find after OpenProject must have
    // come from the file.
    ModelRoot->NewProject("other");
    ModelRoot->OpenProject(file, false);
    ModelProject = ModelRoot->Get_Project();
    ASSERT_EQ(ModelProject->Get_OpenErrorText(), "");
    expectModelHoldsEveryObject("after opening");
    EXPECT_EQ(table("join view")->Get_KeyFields(), viewKeys);
}

// Covers a table gaining a column, a table dropped and a table created in one synchronisation,
// together with a caption set only in the project, which must survive the change to its table.
TEST_P(UnusualNames, ChangedObjectsFollowOnSynchronisation)
{
    table("my table")->Set_TableCaption("Mine");
    ASSERT_EQ(scratch->exec({"ALTER TABLE " + q("quo\"te's") + " ADD " + q("new \"one\"") + " varchar(10)",
                             "DROP TABLE " + q("semi;colon; DROP"),
                             "ALTER TABLE " + q("my table") + " ADD " + q("x;y") + " varchar(10)",
                             "CREATE TABLE " + q("New `one`") + " (" + q("a b") + " varchar(5))"}),
              "");
    // Yes goes to the first box and No to the second, which offers the report. The size is
    // asserted before texts[1] is read.
    const QStringList texts = synchronizeAnswering({"Yes", "No"});
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], "Project has been successfully synchronized with the database.\n\n"
                        "Do you want to view the report of synchronization?");
    EXPECT_EQ(errorText(), "");
    // The same changes, made to the expected list. Entries 1 and 2 lie before the removed entry 4,
    // so their indexes hold whatever the order of these lines. ADD puts a new column last, hence
    // the appends.
    objects[2].columns << "new \"one\"";
    objects.removeAt(4);
    objects[1].columns << "x;y";
    objects << Object{"New `one`", {"a b"}, {}};
    expectModelHoldsEveryObject("after synchronising");
    expectShownEverywhere();
    EXPECT_EQ(table("my table")->Get_TableCaption(), "Mine");
}

// Runs the TEST_P cases of this suite once per server, including those defined further down. The
// lambda's text becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Servers, UnusualNames,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB,
                                           ScratchDatabase::SQLite),
                         [](const auto& info) { return std::string(ScratchDatabase::kindName(info.param)); });

// Names the servers keep apart by case or by spaces at their ends. The
// program knows names ignoring case: of two names differing only in case the
// one the project knows stays whole and its twin is left out (and reported),
// instead of being applied over it and never comparing equal again.
TEST_P(UnusualNames, NamesDifferingOnlyInCaseOrByOuterSpaces)
{
    QStringList statements = {"CREATE TABLE plain (id integer)"};
    // "plain" is the one new object expected on all three servers. On MariaDB it is the only one,
    // since ORDER and Order must be left out, and without it there would be no accepted change to
    // synchronise.
    QList<Object> added = {{"plain", {"id"}, {}}};
    if (scratch->kind() != ScratchDatabase::SQLite) { // SQLite ignores the case of names
        statements << "CREATE TABLE " + q("ORDER") + " (" + q("other") + " integer)";
        statements << "CREATE TABLE " + q("Order") + " (" + q("more") + " integer)";
    }
    if (scratch->kind() == ScratchDatabase::PostgreSQL) { // the others ignore the case of column names
        statements << "CREATE TABLE " + q("Twins") + " (" + q("Id") + " integer, " + q("ID") + " text)";
        // Only Id is expected: it comes first in the table, and ID is the twin to be skipped.
        added << Object{"Twins", {"Id"}, {}};
    }
    if (scratch->kind() != ScratchDatabase::MariaDB) { // MariaDB refuses names ending in a space
        statements << "CREATE TABLE " + q(" lead") + " (" + q("trail ") + " integer, " + q(" both ") + " integer)"
                   << "CREATE TABLE " + q("trail ") + " (" + q("tab\there") + " integer)";
        added << Object{" lead", {"trail ", " both "}, {}} << Object{"trail ", {"tab\there"}, {}};
    }
    ASSERT_EQ(scratch->exec(statements), "");

    const QStringList texts = synchronizeAnswering({"Yes", "No"});
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(errorText(), "");
    objects << added;
    expectModelHoldsEveryObject("after synchronising");
    expectShownEverywhere();
    // The skipped twins are still in the database at this point, so this proves that they do not
    // count as a difference each time.
    EXPECT_EQ(synchronizeAnswering({"OK"}).join('|').toStdString(), "The database has not been altered.");

    // Opened after the second synchronisation, so the lines about skipped names must still be in
    // the report by then.
    QFile report(ModelProject->Get_SyncReportFile());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    if (scratch->kind() != ScratchDatabase::SQLite) {
        EXPECT_TRUE(text.contains("Object skipped: ORDER (its name differs from order only in case)"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Object skipped: Order (its name differs from order only in case)"));
    }
    if (scratch->kind() == ScratchDatabase::PostgreSQL)
        EXPECT_TRUE(text.contains("Field skipped: Twins.ID (its name differs from Id only in case)"))
            << text.toStdString();
}

// Tables with such names linked from a linked database (here the same
// database again, so every linked name clashes and gets its number), shown
// in the tree, kept through save and open and followed by synchronisation.
TEST_P(UnusualNames, TablesLinkedFromALinkedDatabaseKeepTheirNames)
{
    QString id;
    // On PostgreSQL the database name comes from the server address and the scratch name is passed
    // separately, while for the other two the scratch name is the first argument. SQLite gets no
    // host, port or login.
    if (scratch->kind() == ScratchDatabase::PostgreSQL) {
        const ServerAddress pg = TestDatabases::postgres();
        id = ModelRoot->AddLinkDatabase(pg.database, "PostgreSQL", "", "", false, "", scratch->name(), pg.host,
                                        QString::number(pg.port), pg.user, pg.password, "", "", "", "");
    } else if (scratch->kind() == ScratchDatabase::MariaDB) {
        const ServerAddress maria = TestDatabases::mariadb();
        id = ModelRoot->AddLinkDatabase(scratch->name(), "MySQL", "", "", false, "", "", maria.host,
                                        QString::number(maria.port), maria.user, maria.password, "", "", "", "");
    } else {
        id = ModelRoot->AddLinkDatabase(scratch->name(), "ODBC", "", "", false, "", "", "", "", "", "", "", "", "",
                                        "");
    }
    ASSERT_EQ(errorText(), "");
    TdmUniDac module; // the program's data module, which lists a linked database's tables
    // Points the global at a local object and remembers the old value. The pointer must be put
    // back before module goes out of scope.
    TdmUniDac* const previousModule = std::exchange(dmUniDac, &module);
    const QStringList picked = {"quo\"te's", "semi;colon; DROP", QString::fromUtf8("Ünïcödé"), "comp key"};
    ModalAnswerer answerer(20000);
    // Queued before the action is triggered, because the dialog is modal and trigger() does not
    // return until it closes. A failed ASSERT inside leaves only this lambda, not the test.
    answerer.answer([&picked](QWidget* w) {
        auto* dialog = qobject_cast<TfrmLinkTable*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->edDatabase->setCurrentIndex(0);
        QStringList listed;
        for (int i = 0; i < dialog->tlTables->topLevelItemCount(); ++i)
            listed << dialog->tlTables->topLevelItem(i)->text(TfrmLinkTable::colTableName);
        SCOPED_TRACE(listed.join('|').toStdString());
        for (const QString& name : picked) {
            // Exactly one match is required, so a name that is listed twice or altered in the list
            // fails here instead of linking the wrong table.
            const auto found = dialog->tlTables->findItems(name, Qt::MatchExactly, TfrmLinkTable::colTableName);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            found.first()->setCheckState(TfrmLinkTable::colTableName, Qt::Checked);
        }
        dialog->DlgBtns->button(QDialogButtonBox::Ok)->click();
    });
    form->barButton("dxBarBtnAddLinkTable")->trigger();
    // Restored before the next ASSERT: a failing one returns from the test and would leave the
    // global pointing at a destroyed object.
    dmUniDac = previousModule;
    // Without this, a dialog that never opened would only show up later as missing linked tables.
    ASSERT_EQ(answerer.answered(), 1);
    ASSERT_EQ(errorText(), "");

    // Looks for each picked table under its numbered name, so "comp key" must be present as "comp
    // key2", with the same columns as the original. It captures by reference and thus sees later
    // edits to objects.
    const auto expectLinked = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const QString& name : picked) {
            const _KWDTablePtr linked = table(name + "2");
            ASSERT_TRUE(linked) << name.toStdString();
            EXPECT_EQ(linked->Get_TableType(), "LINKTABLE");
            QStringList columns;
            for (int i = 1; i <= linked->Get_Fields()->Get_Count(); ++i)
                columns << linked->Get_Fields()->Get_Item(QVariant(i))->Get_FieldName();
            // The result is dereferenced unchecked, so each name in picked must also be in
            // objects.
            const auto own = std::find_if(objects.begin(), objects.end(), [&](const Object& o) { return o.name == name; });
            EXPECT_EQ(columns.join('|').toStdString(), own->columns.join('|').toStdString());
        }
    };
    expectLinked("after linking");
    QTreeWidgetItem* group = FindTreeNode(form->TreeView1, form->TreeView1->topLevelItem(0), "Linked Tables", false);
    ASSERT_TRUE(group);
    for (const QString& name : picked)
        EXPECT_TRUE(FindTreeNode(form->TreeView1, group, name + "2", false)) << name.toStdString();

    QTemporaryDir folder;
    ModelRoot->SaveProject(folder.filePath("linked.vxp"));
    ASSERT_EQ(errorText(), "");
    ModelRoot->NewProject("other");
    ModelRoot->OpenProject(folder.filePath("linked.vxp"), false);
    ModelProject = ModelRoot->Get_Project();
    ASSERT_EQ(ModelProject->Get_OpenErrorText(), "");
    expectLinked("after opening");

    // The linked table reads from this same table, so one ALTER must reach both the original and
    // its linked twin; only the latter is checked.
    ASSERT_EQ(scratch->exec({"ALTER TABLE " + q("quo\"te's") + " ADD " + q("z\"z") + " varchar(10)"}), "");
    ModelRoot->Synchronize(true);
    ASSERT_EQ(errorText(), "");
    objects[2].columns << "z\"z";
    expectLinked("after synchronising");
}

// Column types at the edges of each server: read, kept through save and open
// without the database ever comparing altered, and a changed precision
// followed by synchronisation.
TEST_P(UnusualNames, EdgeTypesSurviveSaveAndOpenAndFollowAChange)
{
    QStringList statements;
    // Stays empty on SQLite, which ends the test before the step that changes the precision.
    QString numericChange;
    if (scratch->kind() == ScratchDatabase::PostgreSQL) {
        // The enum and the domain are created first because the table's columns use them.
        statements << "CREATE TYPE \"my mood\" AS ENUM ('ok', 'it''s')"
                   << "CREATE DOMAIN \"money amount\" AS numeric(12,2)"
                   << "CREATE TABLE edge (id serial PRIMARY KEY, big bigint GENERATED ALWAYS AS IDENTITY,"
                      " amount numeric(38,10), bits bit(3), varbits bit varying(5), raw bytea, doc json, docb jsonb,"
                      " ints integer[], texts text[][], mood \"my mood\", moods \"my mood\"[], guid uuid,"
                      " stamp timestamptz, clock timetz, span interval, cash money, price \"money amount\","
                      " plain numeric)";
        numericChange = "ALTER TABLE edge ALTER COLUMN amount TYPE numeric(20,4)";
    } else if (scratch->kind() == ScratchDatabase::MariaDB) {
        statements << "CREATE TABLE edge (id int unsigned AUTO_INCREMENT PRIMARY KEY, amount decimal(38,10),"
                      " flag bit(1), bits bit(8), raw blob, huge longblob, doc json, mood enum('ok','it''s'),"
                      " tags set('a','b'), stamp timestamp(6) NULL, year4 year, tiny tinyint unsigned,"
                      " plain decimal(65,30) unsigned)";
        numericChange = "ALTER TABLE edge MODIFY COLUMN amount decimal(20,4)";
    } else {
        statements << "CREATE TABLE edge (id INTEGER PRIMARY KEY, amount NUMERIC(38,10), raw BLOB, doc JSON,"
                      " flag BOOLEAN, stamp DATETIME, untyped, \"odd type\" \"my type\"(3))";
    }
    ASSERT_EQ(scratch->exec(statements), "");
    ASSERT_TRUE(form->SynchronizeDB(false)) << errorText().toStdString();
    ASSERT_TRUE(table("edge"));
    const _KWDFieldPtr amount = table("edge")->Get_Fields()->Get_Item(QVariant("amount"));
    ASSERT_TRUE(amount);
    // For numeric(38,10) the field size is the precision, 38, not the scale.
    EXPECT_EQ(amount->Get_FieldSize(), 38);
    EXPECT_EQ(table("edge")->Get_KeyFields(), "id");

    QTemporaryDir folder;
    ModelRoot->SaveProject(folder.filePath("types.vxp"));
    ASSERT_EQ(errorText(), "");
    ModelRoot->NewProject("other");
    ModelRoot->OpenProject(folder.filePath("types.vxp"), false);
    ModelProject = ModelRoot->Get_Project();
    ASSERT_EQ(ModelProject->Get_OpenErrorText(), "");
    form->BrowseData();
    // Compares the types read from the file with those the server reports now. A type that lost
    // something on the way through the file would show up as an alteration.
    EXPECT_EQ(synchronizeAnswering({"OK"}).join('|').toStdString(), "The database has not been altered.");

    if (numericChange.isEmpty())
        return; // SQLite keeps a column's declared type
    ASSERT_EQ(scratch->exec({numericChange}), "");
    const QStringList texts = synchronizeAnswering({"Yes", "No"});
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(table("edge")->Get_Fields()->Get_Item(QVariant("amount"))->Get_FieldSize(), 20);
    // A second pass must find nothing left, which shows that the new precision was stored in the
    // form it is compared in.
    EXPECT_EQ(synchronizeAnswering({"OK"}).join('|').toStdString(), "The database has not been altered.");
}

// One object at a time: the tree's "Synchronize Table/View" on each such
// table, and tables that load only when first needed.
TEST_P(UnusualNames, OneObjectAtATimeAndOnDemand)
{
    const QStringList names = {"quo\"te's", QString::fromUtf8("Ünïcödé"), "50%_off", "[br]", "dot.ted", LongName};
    QStringList changes;
    for (const QString& name : names)
        changes << "ALTER TABLE " + q(name) + " ADD " + q("added ;col") + " varchar(10)";
    ASSERT_EQ(scratch->exec(changes), "");
    QTreeWidgetItem* group = FindTreeNode(form->TreeView1, form->TreeView1->topLevelItem(0), "Tables", false);
    ASSERT_TRUE(group);
    for (const QString& name : names) {
        // trigger() below carries no table name, so the form has to take the table from its own
        // state. This is the one lookup that passes true, and it has to come before the trigger.
        QTreeWidgetItem* node = FindTreeNode(form->TreeView1, group, name, true);
        ASSERT_TRUE(node) << name.toStdString();
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        form->dxBarBtnSyncTable->trigger();
        EXPECT_EQ(answerer.lastText().toStdString(),
                  ("The table '" + name + "' has been successfully synchronized with the database.").toStdString());
        const _KWDTablePtr t = table(name);
        EXPECT_TRUE(t && t->Get_Fields()->Get_Item(QVariant("added ;col"))) << name.toStdString();
    }
    // "order" was not altered and keeps select, user and table.
    EXPECT_EQ(table("order")->Get_Fields()->Get_Count(), 3) << "other tables untouched";

    // Set before the new tables are created, so that the next synchronisation only lists them and
    // leaves their columns unread until asked.
    ModelProject->Set_LoadTablesDynamically(true);
    // An underscore matches any single character in a LIKE pattern, so late_two used as a pattern
    // would also match latextwo. The two tables have different columns, z and other, so a mix-up
    // shows in the final check.
    ASSERT_EQ(scratch->exec({"CREATE TABLE " + q("late \"one\"") + " (" + q("x;y") + " integer PRIMARY KEY)",
                             "CREATE TABLE " + q("late_two") + " (" + q("z") + " integer)",
                             "CREATE TABLE " + q("latextwo") + " (" + q("other") + " integer)"}),
              "");
    ASSERT_TRUE(form->SynchronizeDB(false)) << errorText().toStdString();
    const QList<Object> late = {{"late \"one\"", {"x;y"}, {"x;y"}}, {"late_two", {"z"}, {}}, {"latextwo", {"other"}, {}}};
    for (const Object& object : late) {
        ASSERT_TRUE(table(object.name)) << object.name.toStdString();
        // The table must be known by name but not yet loaded; otherwise the call below would prove
        // nothing.
        EXPECT_FALSE(table(object.name)->Get_Loaded());
        form->LoadTableOnDemand(object.name);
        EXPECT_EQ(errorText(), "");
        EXPECT_TRUE(table(object.name)->Get_Loaded());
    }
    // The expected list catches up only here, because the full comparison comes after both the
    // single-table and the on-demand part.
    for (Object& object : objects)
        if (names.contains(object.name))
            object.columns << "added ;col";
    objects << late;
    expectModelHoldsEveryObject("after loading on demand");
}

// A PostgreSQL schema or a MariaDB database whose own name is unusual,
// connected through the Database page (a SQLite data source names a file).
class UnusualContainerNames : public UnusualNames
{
};

TEST_P(UnusualContainerNames, ASchemaOrDatabaseWithAnUnusualName)
{
    // Starts with the scratch name, which keeps it apart from containers of other scratch
    // databases, and adds both quotes, a semicolon, a backtick, both LIKE wildcards, a dot and a
    // non-ASCII letter.
    const QString container = scratch->name() + " x\"y'z;`%_.Ü";
    const bool postgres = scratch->kind() == ScratchDatabase::PostgreSQL;
    const QString create = postgres ? "CREATE SCHEMA " : "CREATE DATABASE ";
    ASSERT_EQ(scratch->exec({create + q(container), "CREATE TABLE " + q(container) + "." + q("inner table") + " ("
                                                         + q("id") + " integer PRIMARY KEY)"}),
              "");
    // Drops the container on any way out of the test, a failed ASSERT included. As a local it is
    // destroyed before the fixture's scratch, which it refers to. PostgreSQL needs CASCADE to drop
    // a schema that still holds a table.
    struct Drop
    {
        const ScratchDatabase& scratch;
        QString statement;
        ~Drop() { scratch.exec({statement}); }
    } drop{*scratch, (postgres ? "DROP SCHEMA " : "DROP DATABASE ") + q(container) + (postgres ? " CASCADE" : "")};

    // Starts an empty project, while the server fields filled in by SetUp stay on the page; only
    // the schema or database name is replaced before connecting again.
    ModelRoot->NewProject("container");
    ModelProject = ModelRoot->Get_Project();
    if (postgres)
        form->cbSchema->setEditText(container);
    else
        form->cbDbName->setEditText(container);
    ASSERT_TRUE(form->CheckConnection(true)) << errorText().toStdString();
    ASSERT_EQ(errorText(), "");
    form->BrowseData();
    // Just the inner table: the objects SetUp created in the scratch database must not appear
    // here.
    EXPECT_EQ(database()->Get_Tables()->Get_Count(), 1);
    ASSERT_TRUE(table("inner table"));
    EXPECT_EQ(table("inner table")->Get_KeyFields(), "id");
    EXPECT_EQ(synchronizeAnswering({"OK"}).join('|').toStdString(), "The database has not been altered.");
}

// The derived fixture forms a suite of its own, so it can leave out SQLite, and it does not run
// the UnusualNames cases again.
INSTANTIATE_TEST_SUITE_P(Servers, UnusualContainerNames,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB),
                         [](const auto& info) { return std::string(ScratchDatabase::kindName(info.param)); });

// Names holding line breaks and other control characters, which the servers
// allow in quoted names, reach the project file and come back whole.
TEST_P(UnusualNames, ControlCharactersInNamesSurviveSaveAndOpen)
{
    const QString tableName = QString("line\nbreak\r\x01") + QChar(0x7f);
    const QString columnName = QString("col\x02\t\x1f");
    // Any error from the server counts as a refusal and skips the test instead of failing it.
    if (scratch->exec({"CREATE TABLE " + q(tableName) + " (" + q(columnName) + " integer)"}) != "")
        GTEST_SKIP() << "the server refuses control characters in names";
    ASSERT_TRUE(form->SynchronizeDB(false)) << errorText().toStdString();
    objects << Object{tableName, {columnName}, {}};
    // Checked before saving as well, so that a failure tells whether the name was damaged while
    // reading the database or on its way through the file.
    expectModelHoldsEveryObject("after synchronising");

    QTemporaryDir folder;
    ModelRoot->SaveProject(folder.filePath("control.vxp"));
    ASSERT_EQ(errorText(), "");
    ModelRoot->NewProject("other");
    ModelRoot->OpenProject(folder.filePath("control.vxp"), false);
    ModelProject = ModelRoot->Get_Project();
    ASSERT_EQ(ModelProject->Get_OpenErrorText(), "");
    expectModelHoldsEveryObject("after opening");
    form->BrowseData();
    EXPECT_EQ(synchronizeAnswering({"OK"}).join('|').toStdString(), "The database has not been altered.");
}

// Object kinds beyond plain tables and views: partitioned tables (without
// their partitions) and materialized views on PostgreSQL, system-versioned
// tables and sequences on MariaDB, tables without row id on SQLite.
TEST_P(UnusualNames, ObjectKindsBeyondPlainTablesAndViews)
{
    QStringList statements;
    QList<Object> added;
    if (scratch->kind() == ScratchDatabase::PostgreSQL) {
        // The partition "by day 2026" is created but not added to the expected objects, so the
        // count check fails if it is listed. PostgreSQL requires the partitioning column day to be
        // part of the primary key.
        statements << "CREATE TABLE \"by day\" (day date, \"n°\" integer, PRIMARY KEY (day, \"n°\"))"
                      " PARTITION BY RANGE (day)"
                   << "CREATE TABLE \"by day 2026\" PARTITION OF \"by day\" FOR VALUES FROM ('2026-01-01') TO "
                      "('2027-01-01')"
                   << "CREATE MATERIALIZED VIEW \"mat view\" AS SELECT \"select\" FROM \"order\"";
        // The materialized view is expected as an ordinary view: type VIEW, no key, and placed
        // under "Views" in the tree.
        added << Object{"by day", {"day", "n°"}, {"day", "n°"}} << Object{"mat view", {"select"}, {}, true};
    } else if (scratch->kind() == ScratchDatabase::MariaDB) {
        // The sequence has no entry in added, so it must not turn up as a table; the versioned
        // table must show only its two declared columns.
        statements << "CREATE TABLE `versioned t` (id int PRIMARY KEY, v varchar(5)) WITH SYSTEM VERSIONING"
                   << "CREATE SEQUENCE `seq one`";
        added << Object{"versioned t", {"id", "v"}, {"id"}};
    } else {
        statements << "CREATE TABLE \"no rowid\" (k text PRIMARY KEY, v integer) WITHOUT ROWID";
        added << Object{"no rowid", {"k", "v"}, {"k"}};
    }
    ASSERT_EQ(scratch->exec(statements), "");
    ASSERT_TRUE(form->SynchronizeDB(false)) << errorText().toStdString();
    objects << added;
    expectModelHoldsEveryObject("after synchronising");
    expectShownEverywhere();
    EXPECT_EQ(synchronizeAnswering({"OK"}).join('|').toStdString(), "The database has not been altered.");
}
