#include "settings/frmProperties.h"

#include "settings/SqlLexer.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

namespace {

using Object = TfrmProperties::ShownObject;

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
    struct Case { const char* sql; const char* error; QStringList tabs; const char* active; };
    const Case cases[] = {
        {"SELECT * FROM orders", "Unknown column 'x'", {"SQL", "Error"}, "SQL"},
        {"", "Source table error. No pages will be generated for this report.", {"Error"}, "Error"},
        {"SELECT 1", "", {"SQL"}, "SQL"},
    };
    for (const Case& c : cases) {
        TfrmProperties dialog;
        dialog.SQL = c.sql;
        dialog.Error = c.error;
        dialog.FillFor(Object{"CustomView1", "CUSTOMVIEW"});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(visibleTabs(dialog), c.tabs) << c.sql << " / " << c.error;
        EXPECT_EQ(dialog.PageControl->tabText(dialog.PageControl->currentIndex()), c.active) << c.error;
        EXPECT_EQ(dialog.mmSQL->text(), c.sql);
        EXPECT_EQ(dialog.mmError->toPlainText(), c.error);
    }
}

TEST(frmProperties, CaptionAndCloseButtonFollowTheObject)
{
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
        QPushButton* close = dialog.DlgButtons->button(QDialogButtonBox::Cancel);
        EXPECT_EQ(close->text(), "Close");
        EXPECT_EQ(!close->isHidden(), c.close) << c.what;
        EXPECT_TRUE(dialog.DlgButtons->button(QDialogButtonBox::Ok)->isHidden()) << c.what;
    }
}

TEST(frmProperties, ShownWithoutMainWindowHasNoDanglingCaption)
{
    TfrmProperties dialog;
    dialog.Error = "error";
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
        answerer.answer([how](QWidget* shown) {
            if (QString(how) == "Close button")
                ModalAnswerer::findButton(shown, "Close")->click();
            else
                shown->close();
        });
        EXPECT_FALSE(dialog.Execute()) << how;
        EXPECT_EQ(answerer.answered(), 1);
    }
}

TEST(frmProperties, SqlIsReadOnlyWrappedAndColoured)
{
    TfrmProperties dialog;
    dialog.SQL = "SELECT name, 42 FROM t LIMIT 'x' /* block */\n-- line\nselect regexp";
    dialog.FillFor(std::nullopt);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QsciScintilla* editor = dialog.mmSQL;
    EXPECT_EQ(editor->wrapMode(), QsciScintilla::WrapWord);

    editor->setFocus();
    editor->setCursorPosition(0, 0);
    QTest::keyClicks(editor, "zz");
    EXPECT_EQ(editor->text(), dialog.SQL) << "typing changes nothing";

    editor->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    const QByteArray bytes = dialog.SQL.toUtf8();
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

} // namespace
