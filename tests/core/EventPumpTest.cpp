#include "core/EventPump.h"

#include <QCoreApplication>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// Posts one event that counts itself when it is delivered.
void postCounted(int& delivered)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&delivered] { ++delivered; }, Qt::QueuedConnection);
}

} // namespace

TEST(EventPumpThrottle, TheFirstRunLetsPendingEventsRunTheNextWithin15MsDoesNot)
{
    EventPump::Throttle throttle;
    int delivered = 0;
    postCounted(delivered);
    const auto start = std::chrono::steady_clock::now();
    throttle.run();
    EXPECT_EQ(delivered, 1);

    postCounted(delivered);
    throttle.run();
    // A machine too busy to make the second call within the interval proves nothing about the throttle.
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(15))
        GTEST_SKIP() << "the second call came after the interval";
    EXPECT_EQ(delivered, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 2);
}

TEST(EventPumpThrottle, AHeldPumpRunsNothingEvenAtTheFirstCall)
{
    EventPump::Throttle throttle;
    int delivered = 0;
    postCounted(delivered);
    {
        EventPump::Hold hold;
        throttle.run();
    }
    EXPECT_EQ(delivered, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);
}
