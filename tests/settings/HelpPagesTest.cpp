// The help pages shipped in the install folder: every topic the dialogs open
// exists with its anchor, the contents page reaches every page, and no page
// links to a page or anchor that is missing.
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Reads the built help pages as plain text and pulls ids and hrefs out with regular expressions
// instead of parsing the HTML. Both tests rest on one resolver that turns a link into an error
// text, empty for a good link, so a failed comparison prints what is missing. One test gives it a
// fixed list of topics, the other the links found in the pages on disk. No page text is cached, so
// a resolved link always reads its target again.
QString helpFolder()
{
    return TempInstallFolder::buildFolder() + "help/";
}

QString readPage(const QString& name)
{
    QFile file(helpFolder() + name);
    // A file that cannot be opened gives the same empty text as an empty file; brokenTarget
    // reports both as a missing page.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QSet<QString> anchorsOf(const QString& page)
{
    QSet<QString> ids;
    static const QRegularExpression id(R"re(\bid="([^"]+)")re");
    for (auto match = id.globalMatch(page); match.hasNext();)
        ids.insert(match.next().captured(1));
    return ids;
}

QStringList linksOf(const QString& page)
{
    QStringList links;
    static const QRegularExpression href(R"re(\bhref="([^"]+)")re");
    for (auto match = href.globalMatch(page); match.hasNext();)
        links << match.next().captured(1);
    return links;
}

QStringList pages()
{
    return QDir(helpFolder()).entryList({"*.htm"}, QDir::Files, QDir::Name);
}

// "page.htm#anchor" or "#anchor" (within `from`): empty when it resolves,
// else what is missing.
QString brokenTarget(const QString& from, const QString& link)
{
    const int hash = link.indexOf('#');
    const QString file = hash < 0 ? link : link.left(hash);
    const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
    // For "tools.htm#lang" the file is "tools.htm"; for "#lang" it is empty, so the anchor is
    // sought in the page that holds the link.
    const QString target = file.isEmpty() ? from : file;
    const QString text = readPage(target);
    if (text.isEmpty())
        return "page " + target;
    if (!anchor.isEmpty() && !anchorsOf(text).contains(anchor))
        return "anchor " + link;
    return QString();
}

TEST(HelpPages, EveryTopicTheProgramOpensExists)
{
    const char* topics[] = {
        "index.htm",          "customviewsetup.htm", "securitysetup.htm", "tablesetup.htm",
        "reportsetup.htm",    "fieldsetup.htm",      "customfields.htm",  "customfiles.htm",
        "aspsetup.htm",       "aspsetup.htm#audit",  "tools.htm#lang",    "tools.htm#copy",
        "tools.htm#copyt",    "tools.htm#custom",
    };
    for (const char* topic : topics)
        EXPECT_EQ(brokenTarget("index.htm", topic), "") << topic;
}

TEST(HelpPages, ContentsReachEveryPageAndNoLinkIsBroken)
{
    const QStringList all = pages();
    // Without this floor a missing folder would give an empty list, and the loop over the pages
    // would pass having checked nothing.
    ASSERT_GE(all.size(), 10) << "help folder " << helpFolder().toStdString();
    QSet<QString> linkedFromContents;
    // Section 0 is the part before '#', so "tools.htm#copy" counts as a link to tools.htm.
    for (const QString& link : linksOf(readPage("index.htm")))
        linkedFromContents.insert(link.section('#', 0, 0));
    for (const QString& page : all) {
        const QString text = readPage(page);
        EXPECT_TRUE(text.contains("<title>")) << page.toStdString();
        // The contents page need not link to itself.
        if (page != "index.htm")
            EXPECT_TRUE(linkedFromContents.contains(page)) << page.toStdString() << " is not in the contents";
        for (const QString& link : linksOf(text)) {
            if (link.contains(':'))
                continue;   // outside addresses are not ours to check
            EXPECT_EQ(brokenTarget(page, link), "") << "in " << page.toStdString();
        }
    }
}

} // namespace
