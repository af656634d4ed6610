#include "core/ExitSignals.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

// A signal to end arrives in the event loop, not in the handler, and the handlers before come back.
TEST(ExitSignals, EachSignalToEndArrivesInTheEventLoop)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(number));
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ASSERT_EQ(::sigaction(number, &ignore, nullptr), 0);
        {
            ExitSignals catcher{SIGTERM, SIGINT, SIGHUP};
            QSignalSpy received(&catcher, &ExitSignals::received);
            ASSERT_EQ(::raise(number), 0);
            EXPECT_TRUE(received.isEmpty()) << "not from inside the handler";
            ASSERT_TRUE(received.wait(10000));
            ASSERT_EQ(received.size(), 1);
            EXPECT_EQ(received.at(0).at(0).toInt(), number);
        }
        struct sigaction after {};
        ASSERT_EQ(::sigaction(number, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, SIG_IGN);
        ::signal(number, SIG_DFL);
    }
}
