// The generation log window: its line rules, its flags, and a window that
// only its own button closes.

#include "app/Globals.h"
#include "generation/ChildProcess.h"
#include "generation/ProgressForm.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// None stands for a memo without any line.
enum class Colour { None, Black, Red, Green };

struct ShownLine
{
    QString text;
    Colour colour = Colour::None;
};

// The last line of the memo (the memo ends with an empty block after it).
ShownLine LastLine(const TProgressForm& form)
{
    const QTextDocument* document = form.Memo1->document();
    // Each entry ends with a line break, so an untouched memo has one block and a memo with one
    // line has two.
    if (document->blockCount() < 2)
        return {};
    const QTextBlock block = document->lastBlock().previous();
    // The colour of the first piece stands for the whole line.
    const QColor colour = block.begin().fragment().charFormat().foreground().color();
    Colour kind = Colour::None;
    if (colour == QColor(Qt::black))
        kind = Colour::Black;
    else if (colour == QColor(Qt::red))
        kind = Colour::Red;
    else if (colour == QColor(0, 128, 0))
        kind = Colour::Green;
    return {block.text(), kind};
}

const QString Esc = QStringLiteral("\x1b");

// A model whose abort flag the window sets.
class ModelRootScope
{
public:
    // FSaved is initialised before the body runs, so it holds the earlier model by the time the
    // global is replaced; the destructor puts it back.
    ModelRootScope() : FSaved(ModelRoot) { ModelRoot = CreateCoKWD(); }
    ~ModelRootScope() { ModelRoot = FSaved; }

private:
    _KWDPtr FSaved;
};

} // namespace

TEST(ProgressFormTest, LinesAreWrittenByTheLogsRules)
{
    struct Case
    {
        QString text;
        TFontType kind;
        QString shown;   // empty: nothing is written
        Colour colour;
        bool hasError;
        int bar;   // -1: unchanged (0)
    };
    // A coloured percentage at the start moves the bar and is cut from the text: "45%" before
    // "Orders.cshtml" gives 45 and the bare name. Values above 100, even ones too big for an int,
    // stop at 100. A line turns red for names like "TypeError:", for compiler errors, for a script
    // position such as "a.js:12:5" and for failed source generators, but not for "Errors: 0" or an
    // ordinary warning. HTML is shown literally.
    const Case cases[] = {
        {Esc + "[32m45%" + Esc + "[0m Orders.cshtml", ftNormal, "Orders.cshtml", Colour::Black, false, 45},
        {Esc + "[32m130%" + Esc + "[0m a.cs", ftNormal, "a.cs", Colour::Black, false, 100},
        {Esc + "[32m99999999999%" + Esc + "[0m a.cs", ftNormal, "a.cs", Colour::Black, false, 100},
        {Esc + "[32m45%" + Esc + "[0m", ftNormal, "", Colour::None, false, 45},
        {"   \t ", ftNormal, "", Colour::None, false, -1},
        {Esc + "[31m" + Esc + "[0m", ftNormal, "", Colour::None, false, -1},
        {Esc + "[33mwarning" + Esc + "[0m", ftNormal, "warning", Colour::Black, false, -1},
        {"TypeError: x is not a function", ftNormal, "TypeError: x is not a function", Colour::Red, true, -1},
        {"[SyntaxError: Unexpected token", ftNormal, "[SyntaxError: Unexpected token", Colour::Red, true, -1},
        {"Error: x", ftNormal, "Error: x", Colour::Red, true, -1},
        {"Program.cs(3,9): error CS1002: ; expected", ftNormal, "Program.cs(3,9): error CS1002: ; expected", Colour::Red,
         true, -1},
        {"CSC : warning CS8785: Generator 'RazorSourceGenerator' failed to generate source.", ftNormal,
         "CSC : warning CS8785: Generator 'RazorSourceGenerator' failed to generate source.", Colour::Red, true, -1},
        {"CSC : warning CS8784: Generator 'X' failed to initialize.", ftNormal,
         "CSC : warning CS8784: Generator 'X' failed to initialize.", Colour::Red, true, -1},
        {"Program.cs(1,1): warning CS8618: Non-nullable property", ftNormal,
         "Program.cs(1,1): warning CS8618: Non-nullable property", Colour::Black, false, -1},
        {"    at run (generate.js:12:5)", ftNormal, "at run (generate.js:12:5)", Colour::Red, true, -1},
        {"a.js:12:5", ftNormal, "a.js:12:5", Colour::Red, true, -1},
        {"Errors: 0", ftNormal, "Errors: 0", Colour::Black, false, -1},
        {"typeerror: lower case is no error", ftNormal, "typeerror: lower case is no error", Colour::Black, false, -1},
        {"<b>x</b> &amp;", ftNormal, "<b>x</b> &amp;", Colour::Black, false, -1},
        {"x", ftError, "Error: x", Colour::Red, true, -1},
        {"Build succeeded.", ftSuccess, "Build succeeded.", Colour::Green, false, -1},
    };
    for (const Case& c : cases) {
        // A new window per case, because HasError and the bar keep their state from line to line.
        TProgressForm form;
        form.AddMessageToConsole(c.text, c.kind);
        const ShownLine line = LastLine(form);
        EXPECT_EQ(line.text, c.shown) << c.text.toStdString();
        // Tells a line that was not written from an empty line that was: only the second would add
        // a block.
        EXPECT_EQ(form.Memo1->document()->blockCount(), c.shown.isEmpty() ? 1 : 2) << c.text.toStdString();
        EXPECT_EQ(line.colour, c.colour) << c.text.toStdString();
        EXPECT_EQ(form.HasError, c.hasError) << c.text.toStdString();
        EXPECT_EQ(form.ProgressBar1->value(), c.bar < 0 ? 0 : c.bar) << c.text.toStdString();
    }
}

TEST(ProgressFormTest, AMultiLineTextLosesItsBlankLinesAndIndentation)
{
    // The formatted text keeps its CR LF breaks, whereas the memo below returns plain LF.
    EXPECT_EQ(TProgressForm::FormatLogLine("first\r\n\r\n      second\r\n  third", ftNormal).Text,
              "first\r\nsecond\r\nthird");
    TProgressForm form;
    form.AddMessageToConsole("first\r\n   second", ftNormal);
    EXPECT_EQ(form.Memo1->toPlainText(), "first\nsecond\n");
}

TEST(ProgressFormTest, ARedLineIsRememberedForTheLifeOfTheWindow)
{
    TProgressForm form;
    form.AddMessageToConsole("Error: x", ftNormal);
    // A success line after the error must not clear the flag, or a failed run could end up looking
    // fine.
    form.AddMessageToConsole("all fine", ftSuccess);
    EXPECT_TRUE(form.HasError);
    EXPECT_EQ(form.Memo1->toPlainText(), "Error: x\nall fine\n");
}

TEST(ProgressFormTest, TheModelsLinesArriveThroughItsLogSink)
{
    ModelRootScope model;
    auto form = std::make_unique<TProgressForm>();
    // The sink is a separate object that outlives the window, so it must notice by itself that the
    // window is gone. Its second argument marks an error and brings the "Error: " prefix with it.
    TKwdLogSink sink = form->LogSink();
    sink("x", true);
    EXPECT_EQ(LastLine(*form).text, "Error: x");
    EXPECT_EQ(LastLine(*form).colour, Colour::Red);
    sink("y", false);
    EXPECT_EQ(LastLine(*form).text, "y");
    EXPECT_EQ(LastLine(*form).colour, Colour::Black);
    form.reset();
    sink("after the window is gone", false);   // dropped, no crash
}

TEST(ProgressFormTest, OnlyItsButtonClosesTheWindow)
{
    TProgressForm form;
    form.show();
    // The window has to be really on screen, or its staying visible below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.isModal());

    // A false result means the close event was refused. Escape, which dismisses an ordinary
    // dialog, is tried next.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());

    // Asks for less than the minimum, so the size has to stop at 620 by 440.
    form.resize(100, 100);
    EXPECT_GE(form.width(), 620);
    EXPECT_GE(form.height(), 440);
    EXPECT_TRUE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->lineWrapMode(), QTextEdit::NoWrap);
}

TEST(ProgressFormTest, ItsPlaceIsKeptBetweenRuns)
{
    {
        TProgressForm form;
        form.show();
        // The first window is destroyed at the end of this block, and its place must be stored by
        // then for the next one to pick up.
        form.setGeometry(40, 50, 700, 500);
    }
    TProgressForm again;
    EXPECT_EQ(again.size(), QSize(700, 500));
    EXPECT_TRUE(SettingsStore().valueExists("ProgressForm", "Geometry"));
}

TEST(ProgressFormTest, CancelWithoutAChildSetsTheAbortFlagAndClosesTheWindow)
{
    ModelRootScope model;
    TChildProcess idle;
    // Having no child process at all and having one that is not running must behave alike. The
    // cast gives both list entries the same type.
    for (TChildProcess* thread : {static_cast<TChildProcess*>(nullptr), &idle}) {
        // The previous round set the flag, so it is cleared to make the check below meaningful.
        ModelRoot->Set_Aborted(false);
        TProgressForm form(thread);
        form.show();
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        EXPECT_TRUE(ModelRoot->Get_Aborted());
        EXPECT_FALSE(form.isVisible());
        // The model's flag is set but the window's own is not: that one becomes true when a
        // running child is cancelled, as the next test shows.
        EXPECT_FALSE(form.Aborted);
        EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    }
}

TEST(ProgressFormTest, CancelDuringAChildKillsItAndTheButtonThenCloses)
{
    ModelRootScope model;
    TChildProcess child;
    TProgressForm form(&child);
    form.show();
    // Cancel once the child has started, as a user would.
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(child.IsRunning());
        EXPECT_GT(child.ProcessId(), 0);
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    });
    // Run does not return before the child ends, but it handles events meanwhile. That is why the
    // timer set above can fire and click Cancel in the middle of it.
    const TProcessOutcome outcome = child.Run("sleep", {"60"}, QString(), {});
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_TRUE(ModelRoot->Get_Aborted());
    EXPECT_EQ(LastLine(form).text, "Error: Generation aborted by user.");
    EXPECT_EQ(LastLine(form).colour, Colour::Red);
    EXPECT_TRUE(form.HasError);
    EXPECT_TRUE(form.Aborted);
    // The first click ends the child and leaves the window open so that the log can be read; the
    // same button then closes it.
    EXPECT_EQ(form.btnCancel->text(), "Close");
    EXPECT_TRUE(form.btnCancel->isEnabled());
    EXPECT_TRUE(form.isVisible());

    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

// A cancelled run never reads as a finished one: cancelled during the build
// (the bar busy after the generation's 100 %), the bar says "Cancelled", and
// what the stopped run still reports (the build's end, a last percentage)
// leaves it so.
TEST(ProgressFormTest, AfterCancelTheBarSaysCancelledNotOneHundredPercent)
{
    ModelRootScope model;
    TChildProcess child;
    TProgressForm form(&child);
    form.show();
    // Brings the bar to 100 first, so that falling back to 0 after the cancel is visible.
    form.AddMessageToConsole("\x1b[32m100%\x1b[0m Views/orders/ordersList.cshtml", ftNormal);
    ASSERT_EQ(form.ProgressBar1->value(), 100);
    form.SetBusy(true);
    QTimer::singleShot(0, &form, [&] { QTest::mouseClick(form.btnCancel, Qt::LeftButton); });
    EXPECT_TRUE(child.Run("sleep", {"60"}, QString(), {}).Cancelled);
    // These two calls stand for what a stopped run still sends. Neither may bring back the busy
    // state or the 100.
    form.SetBusy(false);
    form.AddMessageToConsole("\x1b[32m100%\x1b[0m done", ftNormal);
    EXPECT_FALSE(form.IsBusy());
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(form.ProgressBar1->text(), "Cancelled");
}

TEST(ProgressFormTest, TheMemoFollowsItsLastLine)
{
    TProgressForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < 500; ++i)
        form.AddMessageToConsole(QString("line %1").arg(i), ftNormal);
    QScrollBar* bar = form.Memo1->verticalScrollBar();
    // Scrolling settles only as events are handled, hence the wait. Without the test for a maximum
    // above 0, a memo too short to scroll would pass with 0 equal to 0.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 5000));
    // 500 lines and the empty block that follows the last one.
    EXPECT_EQ(form.Memo1->document()->blockCount(), 501);
}
