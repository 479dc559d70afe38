// The embedded browser of the theme preview, with the real browser engine:
// pages from local files rendered as a browser does, no scripts, nothing
// fetched from elsewhere, and a neutral text where the engine cannot start.
#include "platform/WebPreview.h"

#include <QColor>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Returns void because ASSERT needs that. If the file cannot be opened, the failure is recorded
// and this function ends, but the calling test goes on.
void write(const QString& Path, const QByteArray& Content)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Content);
}

// Polls the pixel in the middle of the view for up to ten seconds, since a finished load does not
// mean that the page has been painted yet. The colour must match exactly.
bool showsColour(QWidget* View, const QColor& Colour)
{
    return QTest::qWaitFor([&] { return View->grab().toImage().pixelColor(View->width() / 2, View->height() / 2) == Colour; },
                           10000);
}

// A page in one colour that would turn red if its script ran, and that asks
// a server for a picture and a style sheet.
QByteArray Page(const char* Colour, quint16 Port)
{
    // The address points at the test's own listening server, so a request that got out would show
    // up there.
    const QByteArray remote = "http://127.0.0.1:" + QByteArray::number(Port);
    return "<html><head><link rel=\"stylesheet\" href=\"" + remote + "/x.css\">"
           "<style>html,body{margin:0;height:100%;background:" + QByteArray(Colour) + "}</style></head><body>"
           "<img src=\"" + remote + "/x.png\">"
           "<script>document.body.style.background='#ff0000';</script></body></html>";
}

// Loads a page, checks what is painted and what was asked of the server, then changes the file and
// reloads. Red at the centre would mean that the script ran.
TEST(WebPreview, ShowsALocalPageAsRenderedWithoutScriptsOrRemoteRequestsAndReloadsItFromDisk)
{
    // Listens on a free port and answers nothing. A connection would simply wait in its queue,
    // which is what the check for pending connections looks at.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTemporaryDir folder;
    const QString page = folder.filePath("page.html");
    write(page, Page("#123456", server.serverPort()));

    WebPreview view;
    view.resize(320, 240);
    EXPECT_FALSE(view.setSource(QUrl("http://127.0.0.1:" + QString::number(server.serverPort()) + "/")));
    ASSERT_TRUE(view.setSource(QUrl::fromLocalFile(page)));
    EXPECT_EQ(view.engineView(), nullptr) << "the engine starts when the view is first shown";
    // Made before the view is shown, because showing it starts the engine and the load.
    QSignalSpy loaded(&view, &WebPreview::loadFinished);
    view.show();
    ASSERT_TRUE(loaded.wait(30000));
    // Takes the signal out of the spy and reads its argument, which says whether the load
    // succeeded.
    EXPECT_TRUE(loaded.takeFirst().first().toBool());
    ASSERT_NE(view.engineView(), nullptr);
    EXPECT_TRUE(showsColour(&view, QColor("#123456")));
    EXPECT_FALSE(server.hasPendingConnections()) << "nothing was asked of the server";

    // Overwrites the same path, so the new colour can appear only if reload() reads the file
    // again.
    write(page, Page("#654321", server.serverPort()));
    view.reload();
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(showsColour(&view, QColor("#654321")));
    EXPECT_FALSE(view.showsNotAvailable());
}

// Changes the process environment so that the engine would refuse to start, and expects a label
// with the reason in place of the browser view.
TEST(WebPreview, SaysPreviewNotAvailableWithTheReasonAndTheSwitchWhereTheEngineWouldBeRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the engine refuses only root with its sandbox on";
    // Kept so that both variables can be put back once the view in the block below is gone.
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    EXPECT_FALSE(WebPreview::EngineCanStart());
    {
        WebPreview view;
        QTemporaryDir folder;
        write(folder.filePath("page.html"), "<html></html>");
        view.setSource(QUrl::fromLocalFile(folder.filePath("page.html")));
        view.show();
        EXPECT_TRUE(view.showsNotAvailable());
        EXPECT_EQ(view.engineView(), nullptr);
        auto* text = view.findChild<QLabel*>("PreviewNotAvailable");
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->text().startsWith("Preview not available")) << text->text().toStdString();
        // isVisible() is true only if the parent is shown too, so this needs the show() above.
        EXPECT_TRUE(text->isVisible());
        // The user learns why and how to switch the sandbox off.
        EXPECT_EQ(view.notAvailableReason(), WebPreview::WhyEngineCannotStart());
        EXPECT_TRUE(text->text().contains("as root")) << text->text().toStdString();
        EXPECT_TRUE(text->text().contains("QTWEBENGINE_DISABLE_SANDBOX=1")) << text->text().toStdString();
    }
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The answer follows the environment at each call: the same process got false above and gets
    // true here, with an empty reason.
    EXPECT_TRUE(WebPreview::EngineCanStart());
    EXPECT_EQ(WebPreview::WhyEngineCannotStart(), "");
}

} // namespace
