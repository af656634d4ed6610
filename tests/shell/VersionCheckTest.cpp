/*
 * Tests the check for a newer version from the bottom up: comparing version numbers, reading
 * program and version from a page's head, fetching that page over HTTP, and the window that shows
 * the outcome, followed by the About box and the opening of addresses. Homepage works on a
 * PageSource, either the scripted FakePageSource or NetworkPageSource talking to servers on the
 * local machine. Homepage::Create and frmInternetCheck::Load return when the check is over but let
 * events run while they wait. A test that wants to act during the check therefore queues a timer
 * or connects a signal before the call.
 */
#include "LocalServer.h"
#include "RecordingShell.h"
#include "ScriptedPrompt.h"
#include "shell/Homepage.h"
#include "shell/NetworkPageSource.h"
#include "shell/PageSource.h"
#include "shell/frmAbout.h"
#include "shell/frmInternetCheck.h"
#include "shell/modInternet.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Name and content are kept exactly as given, so a case can test the spelling "program" against
// "Program".
HtmlNode meta(const QString& name, const QString& content)
{
    return HtmlNode{true, name, content};
}

// A page loader that answers after a few milliseconds, or never, with a given head.
class FakePageSource : public PageSource {
public:
    QList<HtmlNode> head;
    // Left empty, it plays a failed connection: Homepage then reports that it cannot connect, even
    // when the head holds good metas.
    QString host = "example.org";
    // When false, finished is not emitted and the page stays busy until stop() is called.
    bool answers = true;
    QStringList navigated;

    void navigate(const QString& url) override
    {
        navigated << url;
        // Set before the answer is scheduled, so a caller that asks right after navigate sees a
        // load under way.
        m_busy = true;
        if (answers)
            QTimer::singleShot(5, this, [this] {
                // Cleared before the signal, so a slot that asks busy() or domain() already sees a
                // finished page. The timer is bound to this object and lapses if the page is
                // destroyed first.
                m_busy = false;
                emit finished();
            });
    }
    bool busy() const override { return m_busy; }
    void stop() override { m_busy = false; }
    QList<HtmlElement> elementsInDocumentOrder() const override
    {
        return {HtmlElement{"html", {}}, HtmlElement{"head", head}};
    }
    // Empty during a load, so the host can be read just after the page has finished or been
    // stopped.
    QString domain() const override { return m_busy ? QString() : host; }

private:
    bool m_busy = false;
};

TEST(VersionCompareTest, PublishedAgainstRunning)
{
    struct Case {
        QString running, published;
        bool newer;
    };
    // A higher first part decides with two parts given ("2.0"), whereas a higher second part needs
    // the third as well: "1.6" is not newer, "1.6.0" is. One part, four parts, a letter or a part
    // as large as 40000 give false, and blanks around the parts are ignored. A running version
    // that is empty or has a negative part gives false too, even against 9.9.9.
    const Case cases[] = {
        {"1.5.1", "1.5.2", true},      {"1.5.1", "1.6.0", true},       {"1.5.1", "2.0.0", true},
        {"1.5.1", "2.0", true},        {"1.5.1", "1.5.1", false},      {"1.5.1", "1.4.9", false},
        {"1.5.1", "0.9.9", false},     {"1.5.1", "1.6", false},        {"1.5.1", "1.5.x", false},
        {"1.5.1", "1.5.40000", false}, {"1.5.1", " 1 . 5 . 2 ", true}, {"1.-1.0", "1.9.9", false},
        {"1.5.1", "2", false},         {"1.5.1", "1.5.2.7", false},    {"1.5.1", "", false},
        {"", "9.9.9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmInternetCheck::IsNewerVersion(c.running, c.published), c.newer)
            << c.running.toStdString() << " / " << c.published.toStdString();
}

TEST(HomepageTest, ReadsTheMetasAtTheirPositionsOnly)
{
    struct Case {
        QList<HtmlNode> head;
        QString host;
        bool result;
        QString program, version, error;
    };
    // Fills index 0 of the head, so that the metas land at index 1 and 2, where they are looked
    // for.
    const HtmlNode title{true, {}, {}};
    // In turn: a good head, swapped metas, lower-case names, no host, and an empty head. With no
    // host the names are still filled in although Create fails, so a caller must go by the result
    // and not by a non-empty version.
    const Case cases[] = {
        {{title, meta("Program", "Tunewright"), meta("Version", "1.5.2")},
         "example.org",
         true,
         "Tunewright",
         "1.5.2",
         ""},
        {{title, meta("Version", "1.5.2"), meta("Program", "Tunewright")},
         "example.org",
         false,
         "",
         "",
         "Unable to retrieve version."},
        {{title, meta("program", "Tunewright"), meta("version", "1.5.2")},
         "example.org",
         false,
         "",
         "",
         "Unable to retrieve version."},
        {{title, meta("Program", "Tunewright"), meta("Version", "1.5.2")},
         "",
         false,
         "Tunewright",
         "1.5.2",
         "Unable to connect to the internet."},
        {{}, "example.org", false, "", "", "Unable to retrieve version."},
    };
    for (const auto& c : cases) {
        // A fresh page and Homepage for each case keep one case's error or version out of the
        // next.
        FakePageSource page;
        page.head = c.head;
        page.host = c.host;
        Homepage homepage;
        EXPECT_EQ(homepage.Create(page, "http://example.org/v.htm"), c.result);
        EXPECT_EQ(homepage.ProgramName(), c.program);
        EXPECT_EQ(homepage.Version(), c.version);
        EXPECT_EQ(homepage.LastError(), c.error);
    }
}

TEST(HomepageTest, CancelWhileWaitingEndsTheWaitAndClearsTheFlag)
{
    FakePageSource page;
    page.answers = false;
    Homepage homepage;
    // Queued beforehand because Create does not return until the wait ends; the timer fires inside
    // that wait.
    QTimer::singleShot(20, [&] { homepage.Cancel(); });
    EXPECT_FALSE(homepage.Create(page, "http://example.org/"));
    EXPECT_EQ(homepage.LastError(), "Operation cancelled.");
    // This page does not answer, so just stop() can have cleared the flag: cancelling also stops
    // the load.
    EXPECT_FALSE(page.busy());

    // The same Homepage is used again on purpose. A cancel flag left standing would end this
    // second check too, and a stale error text would show below.
    page.answers = true;
    page.head = {HtmlNode{}, meta("Program", "P"), meta("Version", "2.0.0")};
    EXPECT_TRUE(homepage.Create(page, "http://example.org/"));
    EXPECT_EQ(homepage.LastError(), "");
}

// A copy of what the window showed when the check ended, since the window itself is gone once
// runCheck returns.
struct CheckRun {
    QString info;
    bool linkShown = false;
    QString link;
    bool okShown = false;
    bool cancelShown = true;
};

// Runs one whole check against running version 1.5.1. With answers false, the click on Cancel
// queued below is what lets Load return.
CheckRun runCheck(const QList<HtmlNode>& head, const QString& baseUrl, bool answers = true)
{
    frmInternetCheck window;
    // Set up fully before the move, as the window owns the page afterwards.
    auto page = std::make_unique<FakePageSource>();
    page->head = head;
    page->answers = answers;
    window.setPageSource(std::move(page));
    window.setVersion("1.5.1");
    window.setURL("http://example.org/software/twrversion.htm");
    window.setBaseURL(baseUrl);
    auto* info = window.findChild<QLabel*>("lblInfo");
    auto* ok = window.findChild<QPushButton*>("cmdOk");
    auto* cancel = window.findChild<QPushButton*>("cmdCancel");
    // A zero timer fires on the first pass through the event loop, which is inside Load and ahead
    // of the page's answer 5 ms later.
    QTimer::singleShot(0, [&] {
        // While the page loads.
        EXPECT_EQ(info->text(), "Please wait...");
        EXPECT_FALSE(ok->isVisible());
        EXPECT_TRUE(cancel->isVisible());
        if (!answers)
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    window.Load();
    auto* link = window.findChild<QLabel*>("lblHomepage");
    // The program name comes from a web page, so the label must not read it as markup.
    EXPECT_EQ(info->textFormat(), Qt::PlainText);
    EXPECT_EQ(link->textFormat(), Qt::PlainText);
    // The values follow the field order of CheckRun; reordering the fields would mix up the three
    // flags without a compile error.
    return {info->text(), link->isVisible(), link->text(), ok->isVisible(), cancel->isVisible()};
}

TEST(frmInternetCheckTest, OutcomesOfTheCheck)
{
    const HtmlNode title{true, {}, {}};
    CheckRun run = runCheck({title, meta("Program", "Tunewright"), meta("Version", "1.5.2")}, "https://example.org");
    EXPECT_EQ(run.info, "New version Tunewright 1.5.2 found.");
    EXPECT_TRUE(run.linkShown);
    EXPECT_EQ(run.link, "https://example.org");
    EXPECT_TRUE(run.okShown);
    EXPECT_FALSE(run.cancelShown);

    // Without a base address there is nothing to link to: the message stays the same and the link
    // is hidden.
    run = runCheck({title, meta("Program", "Tunewright"), meta("Version", "1.5.2")}, "");
    EXPECT_EQ(run.info, "New version Tunewright 1.5.2 found.");
    EXPECT_FALSE(run.linkShown);

    // An empty program name is inserted as it is, which leaves two blanks in the message.
    run = runCheck({title, meta("Program", ""), meta("Version", "1.5.2")}, "");
    EXPECT_EQ(run.info, "New version  1.5.2 found.");

    run = runCheck({title, meta("Program", "<b>x</b>"), meta("Version", "9.0.0")}, "");
    EXPECT_EQ(run.info, "New version <b>x</b> 9.0.0 found."); // and drawn as typed: plain text

    // Equal versions are not newer, and the link stays hidden although an address is set.
    run = runCheck({title, meta("Program", "Tunewright"), meta("Version", "1.5.1")}, "https://example.org");
    EXPECT_EQ(run.info, "No newer version found.");
    EXPECT_FALSE(run.linkShown);

    // The head is irrelevant here because the page does not answer. After cancelling, OK appears
    // so that the window can be dismissed.
    run = runCheck({}, "", false);
    EXPECT_EQ(run.info, "Operation cancelled.");
    EXPECT_TRUE(run.okShown);
}

TEST(frmInternetCheckTest, TheLinkOpensTheConfiguredAddress)
{
    // In place before the click, so that the opening of the address is recorded here.
    RecordingShell shell;
    frmInternetCheck window;
    auto page = std::make_unique<FakePageSource>();
    page->head = {HtmlNode{}, meta("Program", "P"), meta("Version", "3.0.0")};
    window.setPageSource(std::move(page));
    window.setVersion("1.5.1");
    window.setBaseURL("https://example.org/home");
    window.Load();
    QTest::mouseClick(window.findChild<QLabel*>("lblHomepage"), Qt::LeftButton);
    // Asserted, because the next line indexes the list.
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].arguments, QStringList{"https://example.org/home"});
}

TEST(frmInternetCheckTest, EscAndClosingDuringTheCheckCancelIt)
{
    frmInternetCheck window;
    auto page = std::make_unique<FakePageSource>();
    page->answers = false;
    window.setPageSource(std::move(page));
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(window.checking());
        // Load is still waiting further up the stack. Closing therefore just cancels the check,
        // and the window has to stay visible until Load is through.
        window.close();
        EXPECT_TRUE(window.isVisible());
    });
    window.Load();
    EXPECT_EQ(window.findChild<QLabel*>("lblInfo")->text(), "Operation cancelled.");
    EXPECT_FALSE(window.checking());
    QTest::keyClick(&window, Qt::Key_Escape); // after the check Esc closes
    EXPECT_FALSE(window.isVisible());
}

// A well-formed page with the two metas in reverse order. It shows that the position rule also
// holds for parsed HTML, not just for heads built by hand.
const QByteArray kSwappedPage = "<html>\n  <head>\n    <title>Version</title>\n"
                                "    <meta name=\"Version\" content=\"1.5.2\">\n"
                                "    <meta name=\"Program\" content=\"Tunewright\">\n  </head>\n</html>\n";

TEST(NetworkPageSourceTest, PagesFromALocalServer)
{
    struct Case {
        QByteArray response;
        bool result;
        QString error;
    };
    // The 404 reply proves a connection, so its error speaks of the version and not of the
    // internet. The chunked reply splits the page after 40 bytes, announced as hexadecimal 28, and
    // adds a chunk extension that has to be skipped. The last reply ends its header lines with a
    // bare line feed.
    const Case cases[] = {
        {httpResponse("200 OK", kGoodPage), true, ""},
        {httpResponse("200 OK", kSwappedPage), false, "Unable to retrieve version."},
        {httpResponse("404 Not Found", "Not Found"), false, "Unable to retrieve version."},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + QByteArray::number(40, 16) +
             "\r\n" + kGoodPage.left(40) + "\r\n" + QByteArray::number(kGoodPage.size() - 40, 16) + ";ext=1\r\n" +
             kGoodPage.mid(40) + "\r\n0\r\n\r\n",
         true, ""},
        {"HTTP/1.0 200 OK\n\n" + kGoodPage, true, ""}, // no length: the body ends with the connection
    };
    for (const auto& c : cases) {
        LocalServer server(c.response);
        NetworkPageSource page;
        Homepage homepage;
        EXPECT_EQ(homepage.Create(page, server.url()), c.result);
        EXPECT_EQ(homepage.LastError(), c.error);
        // One page costs exactly one request, also when it turns out to be unusable.
        EXPECT_EQ(server.requests, 1);
        if (c.result) {
            EXPECT_EQ(homepage.ProgramName(), "Tunewright");
            EXPECT_EQ(homepage.Version(), "1.5.2");
            EXPECT_EQ(page.domain(), "127.0.0.1");
        }
    }
}

TEST(NetworkPageSourceTest, RedirectsAreFollowedOnTheSameDeadline)
{
    // Paths without an entry of their own get this 404, so the check can succeed just by following
    // the redirect to the exact target.
    LocalServer server(httpResponse("404 Not Found", "Not Found"));
    // The Location has no host and carries a query: it must be resolved against the address just
    // asked, and "?x=1" must survive.
    server.byPath["/software/twrversion.htm"] =
        "HTTP/1.1 301 Moved Permanently\r\nLocation: /v2/page.htm?x=1\r\nContent-Length: 0\r\n\r\n";
    server.byPath["/v2/page.htm?x=1"] = httpResponse("200 OK", kGoodPage);
    NetworkPageSource page;
    Homepage homepage;
    EXPECT_TRUE(homepage.Create(page, server.url()));
    EXPECT_EQ(homepage.Version(), "1.5.2");
    ASSERT_EQ(server.requests, 2);
    EXPECT_TRUE(server.heads[0].startsWith("GET /software/twrversion.htm HTTP/1.1\r\n"));
    // The second request still has to name the port, which is easily lost when a relative target
    // is resolved.
    EXPECT_TRUE(server.heads[1].contains(QByteArray("\r\nHost: 127.0.0.1:") + QByteArray::number(server.serverPort())));

    // A redirect that never ends is followed a few times only.
    LocalServer loop("HTTP/1.1 302 Found\r\nLocation: /again\r\n\r\n");
    Homepage again;
    EXPECT_FALSE(again.Create(page, loop.url()));
    EXPECT_EQ(again.LastError(), "Unable to retrieve version.");
    // The first request plus five followed redirects; the sixth redirect reply is given up on.
    EXPECT_EQ(loop.requests, 6);
}

// A server that, after the request, sends a head and then a body that never ends: as fast as the
// connection takes it, or one byte at a time.
class EndlessServer : public QTcpServer {
public:
    // No Content-Length, so the body lasts as long as the connection does.
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
    QByteArray start;         // sent once after the head
    int trickleMs = 0;        // 0: bulk; otherwise one byte at each interval
    bool trickleHead = false; // the head itself comes one byte at a time, never ending
    // Counts the bytes written by the endless part alone; the opening head and start are left out.
    qint64 sent = 0;
    // This server does not close the connection itself, so true means that the client ended the
    // transfer.
    bool peerClosed = false;

    EndlessServer()
    {
        // Port 0 lets the system choose a free port, which url() then reports. It is an EXPECT
        // because the ASSERT macros return from the function and cannot be used in a constructor.
        EXPECT_TRUE(listen(QHostAddress::LocalHost, 0));
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = nextPendingConnection();
            connect(socket, &QTcpSocket::disconnected, this, [this] { peerClosed = true; });
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                if (!trickleHead)
                    socket->write(head + start);
                // Slow mode returns before the bulk writer below is connected, so the two ways of
                // sending do not mix.
                if (trickleMs > 0 || trickleHead) {
                    // A child of the socket, so it stops when the socket is deleted.
                    auto* timer = new QTimer(socket);
                    connect(timer, &QTimer::timeout, socket,
                            [this, socket] { sent += socket->write(trickleHead ? "a" : "x"); });
                    // trickleHead alone leaves trickleMs at 0, and a zero timer would fire without
                    // pause; the minimum is therefore 1 ms.
                    timer->start(std::max(trickleMs, 1));
                    // Opens a header field whose value the timer then lengthens with "a" bytes,
                    // with no line end to follow. The timer fires from the event loop, so this
                    // text goes out ahead of them.
                    if (trickleHead)
                        socket->write("HTTP/1.1 200 OK\r\nX-Slow: ");
                    return;
                }
                const QByteArray block(64 * 1024, 'x');
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, block] {
                    // Refills while fewer than 4 blocks (256 KiB) are queued, so the queue stays
                    // below 5 blocks. Without this bound the server's own buffer would grow and
                    // spoil the memory measurement, as client and server share one process.
                    if (socket->bytesToWrite() < 4 * block.size())
                        sent += socket->write(block);
                });
                // Starts the cycle; from here on each bytesWritten signal tops up the queue.
                sent += socket->write(block);
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/software/twrversion.htm").arg(serverPort()); }
};

// Reads the second field of statm, the resident pages, and takes a page as 4096 bytes: 1200 pages
// give 4915200. Where the file cannot be opened the result is 0.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return status.readAll().split(' ').value(1).toLongLong() * 4096;
}

// Runs the check; a check that never ends is cancelled after a generous while, which the caller then sees.
QString checkAgainst(NetworkPageSource& page, const QString& url, Homepage& homepage)
{
    // Local, so it is destroyed on return and cannot fire later into a Homepage that is gone. If
    // it does fire, the caller gets "Operation cancelled." in place of the text it expects.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { homepage.Cancel(); });
    guard.start(60000);
    homepage.Create(page, url);
    return homepage.LastError();
}

TEST(NetworkPageSourceTest, AnEndlessBodyIsCutAtItsLimit)
{
    const qint64 before = residentBytes();
    EndlessServer server;
    NetworkPageSource page;
    Homepage homepage;
    // Reaching the limit counts as a page that has arrived, hence a missing version rather than a
    // missing connection.
    EXPECT_EQ(checkAgainst(page, server.url(), homepage), "Unable to retrieve version.");
    EXPECT_EQ(page.domain(), "127.0.0.1");
    // The allowance of 100 MiB covers the server's queue and ordinary noise, yet a client that
    // stored everything it was sent would soon pass it.
    EXPECT_LT(residentBytes() - before, 100 * 1024 * 1024);
    // The transfer was ended, not just left unread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.peerClosed; }, 10000));

    // The page is its first 64 KiB: a version page at its start is still read.
    EndlessServer padded;
    padded.start = kGoodPage;
    Homepage second;
    // The page source that was cut off before is used again, so this also shows that a cut leaves
    // it fit for another load.
    EXPECT_EQ(checkAgainst(page, padded.url(), second), "");
    EXPECT_EQ(second.Version(), "1.5.2");
}

TEST(NetworkPageSourceTest, ATrickleEndsAtTheDeadline)
{
    // The deadline holds for the whole check, however often a byte arrives; shortened here.
    for (const bool inHead : {false, true}) {
        SCOPED_TRACE(inHead ? "head" : "body");
        EndlessServer server;
        // A byte every 20 ms comes far more often than the 500 ms deadline. A timeout that
        // restarted with each byte would not end this check.
        server.trickleMs = 20;
        server.trickleHead = inHead;
        NetworkPageSource page;
        page.setDeadline(500);
        Homepage homepage;
        EXPECT_EQ(checkAgainst(page, server.url(), homepage), "Unable to connect to the internet.");
        // Bytes did flow, so the check did not end merely because the server was silent.
        EXPECT_GT(server.sent, 0);
        EXPECT_FALSE(page.busy());
    }
}

TEST(NetworkPageSourceTest, AReplyWithAnOversizedHeadIsRefused)
{
    // One field of 16 MiB, followed by a good page: had the head been accepted, the check would
    // have succeeded.
    LocalServer server("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(16 * 1024 * 1024, 'a') + "\r\n\r\n" + kGoodPage);
    NetworkPageSource page;
    Homepage homepage;
    EXPECT_EQ(checkAgainst(page, server.url(), homepage), "Unable to connect to the internet.");

    // A head of ordinary size with many fields is fine.
    QByteArray fields;
    // Each field takes 73 to 75 bytes, so the 200 of them make a head of roughly 15 KB.
    for (int i = 0; i < 200; ++i)
        fields += "X-Field-" + QByteArray::number(i) + ": " + QByteArray(60, 'v') + "\r\n";
    LocalServer ordinary("HTTP/1.1 200 OK\r\n" + fields + "\r\n" + kGoodPage);
    Homepage second;
    EXPECT_EQ(checkAgainst(page, ordinary.url(), second), "");
}

TEST(NetworkPageSourceTest, ARefusedConnectionIsNoConnection)
{
    quint16 port = 0;
    {
        // Borrows a port number from a server that is gone at the end of the block, leaving nobody
        // listening on that port.
        LocalServer closed;
        port = closed.serverPort();
    }
    NetworkPageSource page;
    Homepage homepage;
    EXPECT_FALSE(homepage.Create(page, QStringLiteral("http://127.0.0.1:%1/v.htm").arg(port)));
    EXPECT_EQ(homepage.LastError(), "Unable to connect to the internet.");
}

TEST(NetworkPageSourceTest, CancelEndsAWaitForAServerThatNeverAnswers)
{
    LocalServer server;
    server.answer = false;
    NetworkPageSource page;
    Homepage homepage;
    // Cancels from inside the wait; without it, Create would wait for the deadline and report a
    // different error.
    QTimer::singleShot(100, [&] { homepage.Cancel(); });
    EXPECT_FALSE(homepage.Create(page, server.url()));
    EXPECT_EQ(homepage.LastError(), "Operation cancelled.");
    EXPECT_FALSE(page.busy());
}

TEST(NetworkPageSourceTest, OnlyHttpAndHttpsAreFetched)
{
    // The ftp and gopher addresses below carry this server's port, so an attempt to fetch one
    // would connect here.
    LocalServer server(httpResponse("200 OK", kGoodPage));
    for (const QString& url :
         {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1:%1/").arg(server.serverPort()),
          QStringLiteral("gopher://127.0.0.1:%1/").arg(server.serverPort()), QString()}) {
        NetworkPageSource page;
        Homepage homepage;
        EXPECT_FALSE(homepage.Create(page, url));
        EXPECT_EQ(homepage.LastError(), "Unable to connect to the internet.") << url.toStdString();
    }
    // A request the server does answer marks the end: had a refused address reached it, that request
    // would have been counted first.
    NetworkPageSource page;
    Homepage homepage;
    EXPECT_TRUE(homepage.Create(page, server.url()));
    EXPECT_EQ(server.requests, 1);
}

TEST(frmInternetCheckTest, TheMenuItemRestsWhileTheCheckRunsAndTheWindowThenShowsModally)
{
    LocalServer server(httpResponse("200 OK", kGoodPage));
    ScriptedPrompt scripted;
    QString shownText;
    // Stands in for the user: it reads the result text while the dialog exists and then accepts
    // it.
    scripted.dialogs.push_back([&](QDialog& dialog) {
        shownText = dialog.findChild<QLabel*>("lblInfo")->text();
        return int(QDialog::Accepted);
    });
    QAction item("Check for a Newer Version...");
    bool disabledDuringCheck = false;
    // The connection arrives in the middle of the check, which makes it the moment to sample the
    // menu item; by the time the call below returns, the item is enabled again.
    QObject::connect(&server, &QTcpServer::newConnection, [&] { disabledDuringCheck = !item.isEnabled(); });
    frmInternetCheck::CheckForNewerVersion(nullptr, QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()),
                                           &item);
    EXPECT_TRUE(disabledDuringCheck);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(shownText, "New version Tunewright 1.5.2 found.");
    EXPECT_EQ(scripted.dialogNames, QStringList{"frmInternetCheck"});
}

TEST(frmInternetCheckTest, CancelRunningSkipsTheResultWindow)
{
    LocalServer server;
    server.answer = false;
    ScriptedPrompt scripted;
    // A static call, since the window is created inside CheckForNewerVersion and the test has no
    // pointer to it.
    QTimer::singleShot(50, [] { frmInternetCheck::CancelRunning(); });
    frmInternetCheck::CheckForNewerVersion(nullptr, QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    EXPECT_TRUE(scripted.dialogNames.isEmpty());
    // The cancelled check brings up no other prompt either.
    EXPECT_TRUE(scripted.unexpected.isEmpty());
}

TEST(frmAboutTest, TitleVersionAndTheUnreachableSystemInfo)
{
    frmAbout box;
    EXPECT_EQ(box.windowTitle(), "About Tunewright");
    EXPECT_EQ(box.findChild<QLabel*>("lblTitle")->text(), "Tunewright");
    EXPECT_EQ(box.findChild<QLabel*>("lblVersion")->text(), "Version 1.5.1");
    EXPECT_FALSE(box.findChild<QLabel*>("lblDescription")->text().isEmpty());
    // The box is not shown at this point, so isVisible would be false for each child. isHidden
    // tells that the button itself was hidden explicitly.
    EXPECT_TRUE(box.findChild<QPushButton*>("cmdSysInfo")->isHidden());

    ScriptedPrompt scripted;
    // The answer has to be queued before StartSysInfo asks for it.
    scripted.answers.push_back(PromptTypes::Answer::Ok);
    box.StartSysInfo();
    ASSERT_EQ(scripted.requests.size(), 1u);
    EXPECT_EQ(scripted.requests[0].text, "System Information Is Unavailable At This Time");
    // Starts non-empty to show that a failed lookup clears the value and does not leave the old
    // one in place.
    QString value = "old";
    EXPECT_FALSE(box.GetKeyValue(0, "SOFTWARE", "PATH", value));
    EXPECT_EQ(value, "");

    // Shows the dialog and really clicks OK, so its result comes from the button's own handling
    // and not from the script.
    scripted.dialogs.push_back([](QDialog& dialog) {
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    frmAbout::ShowAbout(nullptr);
    EXPECT_EQ(scripted.dialogNames, QStringList{"frmAbout"});
}

TEST(modInternetTest, OpenURLOpensOnlyANonEmptyAddress)
{
    RecordingShell shell;
    modInternet::OpenURL("");
    EXPECT_TRUE(shell.calls.empty());
    modInternet::OpenURL("https://x");
    modInternet::ExecuteFile("print", "https://y");
    // One call in total: the empty address and the "print" operation have added none.
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].operation, "openUrl");
    EXPECT_EQ(shell.calls[0].arguments, QStringList{"https://x"});
}

} // namespace
