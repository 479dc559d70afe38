/*
 * Checks the properties dialog on two levels. The first tests set SQL and Error on a bare
 * TfrmProperties, fill or show it, and read back its pages, caption, buttons and editor. The last
 * two run it through Execute over a real TMainForm and a model fed by a small fake database, where
 * the caption comes from the object selected in the model. Execute blocks until the dialog closes,
 * so a ModalAnswerer is armed beforehand, and its callback makes the checks and closes the dialog.
 */
#include "settings/frmProperties.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"
#include "kwd/SchemaSource.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "settings/SqlLexer.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Object = TfrmProperties::ShownObject;

// Hidden pages stay in the tab widget and still count, so each one is asked for its visibility.
// The result keeps the tab order, so comparing lists also proves that SQL stands before Error.
QStringList visibleTabs(const TfrmProperties& dialog)
{
    QStringList tabs;
    for (int i = 0; i < dialog.PageControl->count(); ++i)
        if (dialog.PageControl->isTabVisible(i))
            tabs << dialog.PageControl->tabText(i);
    return tabs;
}

TEST(frmProperties, PagesFollowTheTextsAndSqlComesFirst)
{
    // The tabs field is the exact list of visible pages, and active is the text of the page that
    // must be in front.
    struct Case { const char* sql; const char* error; QStringList tabs; const char* active; };
    const Case cases[] = {
        {"SELECT * FROM orders", "Unknown column 'x'", {"SQL", "Error"}, "SQL"},
        {"", "Source table error. No pages will be generated for this report.", {"Error"}, "Error"},
        {"SELECT 1", "", {"SQL"}, "SQL"},
    };
    for (const Case& c : cases) {
        TfrmProperties dialog;
        // Both texts go in before FillFor and show; the checks below read them back from the two
        // editors.
        dialog.SQL = c.sql;
        dialog.Error = c.error;
        dialog.FillFor(Object{"CustomView1", "CUSTOMVIEW"});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // With an empty SQL and an error text, the list must be just "Error", and that page must
        // be the current one; with both texts, SQL is in front.
        EXPECT_EQ(visibleTabs(dialog), c.tabs) << c.sql << " / " << c.error;
        EXPECT_EQ(dialog.PageControl->tabText(dialog.PageControl->currentIndex()), c.active) << c.error;
        EXPECT_EQ(dialog.mmSQL->text(), c.sql);
        EXPECT_EQ(dialog.mmError->toPlainText(), c.error);
    }
}

TEST(frmProperties, CaptionAndCloseButtonFollowTheObject)
{
    // An empty object stands for having nothing selected: the caption then loses its " - name"
    // part, but the button stays.
    struct Case { const char* what; std::optional<Object> object; const char* caption; bool close; };
    const Case cases[] = {
        {"custom view", Object{"CustomView1", "CUSTOMVIEW"}, "Properties - CustomView1", true},
        {"linked table", Object{"ext_orders", "LINKTABLE"}, "Properties - ext_orders", true},
        {"report", Object{"Sales Report", "REPORT"}, "Properties - Sales Report", false},
        {"no current object", std::nullopt, "Properties", true},
    };
    for (const Case& c : cases) {
        TfrmProperties dialog;
        dialog.Error = "error";
        dialog.FillFor(c.object);
        EXPECT_EQ(dialog.windowTitle(), c.caption) << c.what;
        // The button is looked up by its standard role, Cancel, because only its text says
        // "Close".
        QPushButton* close = dialog.DlgButtons->button(QDialogButtonBox::Cancel);
        EXPECT_EQ(close->text(), "Close");
        // The dialog is not shown in this test, so isVisible would be false for every button;
        // isHidden tells the button's own state.
        EXPECT_EQ(!close->isHidden(), c.close) << c.what;
        EXPECT_TRUE(dialog.DlgButtons->button(QDialogButtonBox::Ok)->isHidden()) << c.what;
    }
}

TEST(frmProperties, ShownWithoutMainWindowHasNoDanglingCaption)
{
    TfrmProperties dialog;
    dialog.Error = "error";
    // FillFor is not called here, so show alone has to replace this title with the bare
    // "Properties".
    dialog.setWindowTitle("Properties - stale");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Properties");
}

TEST(frmProperties, ExecuteIsFalseHoweverTheDialogCloses)
{
    for (const char* how : {"Close button", "title bar"}) {
        TfrmProperties dialog;
        dialog.SQL = "SELECT 1";
        ModalAnswerer answerer;
        // The answer must be set up before Execute, which does not return while the dialog is
        // open.
        answerer.answer([how](QWidget* shown) {
            if (QString(how) == "Close button")
                ModalAnswerer::findButton(shown, "Close")->click();
            else
                shown->close();
        });
        EXPECT_FALSE(dialog.Execute()) << how;
        // Without this count, an Execute that returned false and never showed a dialog would pass
        // too.
        EXPECT_EQ(answerer.answered(), 1);
    }
}

TEST(frmProperties, SqlIsReadOnlyWrappedAndColoured)
{
    TfrmProperties dialog;
    // Holds at least one token for each style checked below, with keywords in upper and lower
    // case.
    dialog.SQL = "SELECT name, 42 FROM t LIMIT 'x' /* block */\n-- line\nselect regexp";
    dialog.FillFor(std::nullopt);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QsciScintilla* editor = dialog.mmSQL;
    EXPECT_EQ(editor->wrapMode(), QsciScintilla::WrapWord);

    editor->setFocus();
    // The caret goes to the very start, so an editor that accepted typing would now begin with
    // "zz".
    editor->setCursorPosition(0, 0);
    QTest::keyClicks(editor, "zz");
    EXPECT_EQ(editor->text(), dialog.SQL) << "typing changes nothing";

    // Scintilla styles text lazily; colouring from 0 to the end (-1) makes sure that every
    // position asked for below has its style.
    editor->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    // Scintilla counts positions in bytes, so words are looked up in the encoded text.
    const QByteArray bytes = dialog.SQL.toUtf8();
    // Occurrence 0 is the first match: the search starts at byte 0, and each further round starts
    // one past the last hit. For example "name" is found at 7 and "42" at 13. The search minds
    // case, so "select" finds the last line and not the opening "SELECT". Each word has to occur
    // in the text.
    auto styleOf = [&](const char* word, int occurrence = 0) {
        int at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = bytes.indexOf(word, at + 1);
        return int(editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, at));
    };
    struct Case { const char* word; int occurrence; int style; };
    const Case cases[] = {
        {"SELECT", 0, QsciLexerSQL::Keyword},      {"LIMIT", 0, QsciLexerSQL::Keyword},
        {"select", 0, QsciLexerSQL::Keyword},      {"regexp", 0, QsciLexerSQL::Keyword},
        {"name", 0, QsciLexerSQL::Identifier},        {"42", 0, QsciLexerSQL::Number},
        {"'x'", 0, QsciLexerSQL::SingleQuotedString}, {"/*", 0, QsciLexerSQL::Comment},
        {"-- line", 0, QsciLexerSQL::CommentLine},  {",", 0, QsciLexerSQL::Operator},
    };
    for (const Case& c : cases)
        EXPECT_EQ(styleOf(c.word, c.occurrence), c.style) << c.word;
}

// A database with one table, "orders", as the model reads it.
class OrdersDatabase : public TSchemaSource
{
public:
    bool readSchema(const TSchemaConnection&, TSchemaInfo& schema, QString&) override
    {
        schema.objects = {orders()};
        return true;
    }
    // A name other than "orders" is still a success, with the object left as it was passed in.
    bool readObject(const TSchemaConnection&, const QString& name, TSchemaObject& object, QString&) override
    {
        if (name.compare("orders", Qt::CaseInsensitive) == 0)
            object = orders();
        return true;
    }
    // Whatever the query says, it gets the columns of "orders", so the custom view's SQL needs no
    // real database.
    bool readQuery(const TSchemaConnection&, const QString&, TSchemaObject& object, QString&) override
    {
        object = orders();
        return true;
    }
    bool listDatabases(const TSchemaConnection&, QStringList&, QString&) override { return true; }

private:
    static TSchemaObject orders()
    {
        TSchemaObject object;
        object.name = "orders";
        object.type = "TABLE";
        TSchemaField id;
        id.name = "OrderID";
        id.dataType = 3;
        id.primaryKey = true;
        object.fields = {id};
        return object;
    }
};

// The main window over a model holding a connected project with a custom
// view and a report, as the object properties command finds them.
class PropertiesOfModelObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory is set before the form is built, and ModelRoot is expected to exist right
        // after that.
        TMainForm::setModelFactory([] { return CreateCoKWD([] { return std::make_unique<OrdersDatabase>(); }); });
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ASSERT_NE(ModelRoot, nullptr);
        ModelRoot->NewProject("shop");
        ModelRoot->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT",
                           "", "");
        ModelRoot->AddCustomView("CustomView1", "SELECT * FROM orders", false);
        ModelRoot->AddReport("Sales Report", "");
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on
        // both objects being there.
        ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
    }
    // The global pointer is cleared before the form goes, so nothing can reach a destroyed window
    // through it. The factory is emptied as well, so that later tests do not get the "orders"
    // database.
    void TearDown() override
    {
        MainForm = nullptr;
        form.reset();
        TMainForm::setModelFactory({});
        ModelRoot.reset();
        ModelProject.reset();
    }
    // Selects in the model but returns what the form takes for the current table, so the tests
    // also cover the link between the two. Callers check the result for null.
    _KWDTablePtr select(const QString& name)
    {
        _KWDDatabasePtr database = ModelRoot->Get_Project()->Get_Database();
        database->Get_Tables()->SelectTable(name);
        return form->GetCurrentTable();
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(PropertiesOfModelObjects, ACustomViewShowsItsSqlFirstAndCanBeClosed)
{
    const _KWDTablePtr view = select("CustomView1");
    ASSERT_NE(view, nullptr);
    TfrmProperties dialog;
    // The SQL is read back from the view, so the editor check below covers the text given to
    // AddCustomView.
    dialog.SQL = view->Get_CustomViewSQL();
    dialog.Error = "Unknown column 'Total' in 'field list'";
    form->resize(900, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();   // let the window's layout settle before the dialog is placed
    ModalAnswerer answerer;
    answerer.answer([&dialog, this](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Properties - CustomView1");
        // The Manhattan length adds both distances: 5 across and 3 down make 8, which just passes.
        const QPoint offCentre = shown->frameGeometry().center() - form->frameGeometry().center();
        // The window frame is only known once the dialog shows, so allow for it.
        EXPECT_LE(offCentre.manhattanLength(), 8) << "the dialog sits in the middle of the main window";
        EXPECT_EQ(visibleTabs(dialog), (QStringList{"SQL", "Error"}));
        EXPECT_EQ(dialog.PageControl->currentWidget(), dialog.tsSQL);
        EXPECT_EQ(dialog.mmSQL->text(), "SELECT * FROM orders");
        QAbstractButton* close = ModalAnswerer::findButton(shown, "Close");
        ASSERT_NE(close, nullptr);
        close->click();
    });
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(PropertiesOfModelObjects, AReportOffersNoCloseButtonAndClosesThroughTheTitleBar)
{
    ASSERT_NE(select("Sales Report"), nullptr);
    TfrmProperties dialog;
    // SQL stays empty, so the Error page must be the only one visible.
    dialog.Error = "Source table error. No pages will be generated for this report.";
    ModalAnswerer answerer;
    answerer.answer([&dialog](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Properties - Sales Report");
        // The button box still holds a Close button for a report, only hidden, and findButton is
        // expected not to return it.
        EXPECT_EQ(ModalAnswerer::findButton(shown, "Close"), nullptr);
        EXPECT_EQ(visibleTabs(dialog), QStringList{"Error"});
        EXPECT_EQ(dialog.PageControl->currentWidget(), dialog.tsError);
        shown->close();
    });
    EXPECT_FALSE(dialog.Execute());
}

} // namespace
