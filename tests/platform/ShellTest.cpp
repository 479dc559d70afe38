// Files and addresses reach the desktop's opener as the URLs it expects.
#include "platform/Shell.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(Shell, PathsAndAddressesBecomeTheUrlsTheDesktopOpens)
{
    // In a plain path "#" belongs to the file name, while in a file: URL it starts the fragment.
    // Surrounding quotes are dropped, a relative name is resolved against the current folder, and
    // an empty text gives an empty URL.
    const std::pair<QString, QUrl> cases[] = {
        {"/tmp/report of sync.txt", QUrl::fromLocalFile("/tmp/report of sync.txt")},
        {"\"/tmp/quoted #1.txt\"", QUrl::fromLocalFile("/tmp/quoted #1.txt")},
        {"https://vexlon.dev/docs?a=1", QUrl("https://vexlon.dev/docs?a=1")},
        {"file:///srv/help/index.htm#top", QUrl("file:///srv/help/index.htm#top")},
        {"notes.txt", QUrl::fromLocalFile(QDir::current().absoluteFilePath("notes.txt"))},
        {"", QUrl()},
    };
    for (const auto& [text, url] : cases)
        EXPECT_EQ(Shell::UrlFor(text), url) << text.toStdString();
}

TEST(Shell, ReplacedOpenerSeesTheRequestAndThePreviousOpenerComesBack)
{
    QList<QUrl> outer, inner;
    Shell::ScopedOpener outerOpener([&](const QUrl& url) {
        outer << url;
        return true;
    });
    {
        // Takes over from outerOpener only until the block ends; its destructor then puts the
        // outer one back.
        Shell::ScopedOpener innerOpener([&](const QUrl& url) {
            inner << url;
            return false;
        });
        EXPECT_FALSE(Shell::Open("/tmp/a.txt")) << "the opener's answer is handed back";
        // The opener isn't even called for an empty target: inner holds only a.txt at the end.
        EXPECT_FALSE(Shell::Open("")) << "nothing to open";
    }
    EXPECT_TRUE(Shell::Open("/tmp/b.txt"));
    EXPECT_EQ(inner, QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt")});
    EXPECT_EQ(outer, QList<QUrl>{QUrl::fromLocalFile("/tmp/b.txt")});
}

TEST(ShellOrTell, ADesktopWithoutAProgramForItIsToldWithThePathOrAddress)
{
    const Shell::ScopedOpener nothingOpens([](const QUrl&) { return false; });
    const struct
    {
        const char* target;
        const char* shown;
    } cases[] = {
        {"/tmp/vexlon report.txt", "/tmp/vexlon report.txt"},
        {"https://example.org/help", "https://example.org/help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ModalAnswerer answers;
        // The answer has to be set up before the call, because the message box blocks OpenOrTell
        // until it is closed.
        answers.clickButton("OK");
        EXPECT_FALSE(Shell::OpenOrTell(c.target));
        // The prepared click is used up only if a message box really appeared.
        EXPECT_EQ(answers.pending(), 0) << "no message came";
        EXPECT_TRUE(answers.lastText().endsWith(c.shown)) << qPrintable(answers.lastText());
    }
    // A desktop that opens it says nothing more.
    const Shell::ScopedOpener opens([](const QUrl&) { return true; });
    // The opener installed last answers, so this part succeeds although nothingOpens is still in
    // scope.
    const NoDialogExpected silent;
    EXPECT_TRUE(Shell::OpenOrTell("/tmp/x.txt"));
}
