#include "core/ExitSignals.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

namespace {

void handlerBefore(int) {}

void setHandler(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    ASSERT_EQ(::sigaction(number, &action, nullptr), 0);
}

void (*handlerOf(int number))(int)
{
    struct sigaction now {};
    ::sigaction(number, nullptr, &now);
    return now.sa_handler;
}

} // namespace

// A signal to end arrives in the event loop, not in the handler, and the handlers before come back.
TEST(ExitSignals, EachSignalToEndArrivesInTheEventLoop)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(number));
        setHandler(number, &handlerBefore);
        {
            ExitSignals catcher{SIGTERM, SIGINT, SIGHUP};
            QSignalSpy received(&catcher, &ExitSignals::received);
            ASSERT_EQ(::raise(number), 0);
            EXPECT_TRUE(received.isEmpty()) << "not from inside the handler";
            ASSERT_TRUE(received.wait(10000));
            ASSERT_EQ(received.size(), 1);
            EXPECT_EQ(received.at(0).at(0).toInt(), number);
        }
        EXPECT_EQ(handlerOf(number), &handlerBefore);
        setHandler(number, SIG_DFL);
    }
}

// Started under nohup, the program goes on ignoring a closed terminal.
TEST(ExitSignals, ASignalIgnoredFromTheStartStaysIgnored)
{
    setHandler(SIGHUP, SIG_IGN);
    setHandler(SIGTERM, SIG_DFL);
    {
        ExitSignals catcher{SIGTERM, SIGHUP};
        QSignalSpy received(&catcher, &ExitSignals::received);
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        ASSERT_EQ(::raise(SIGHUP), 0);
        // Caught, the first would reach the event loop before the second.
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(received.wait(10000));
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);
    }
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    setHandler(SIGHUP, SIG_DFL);
}
