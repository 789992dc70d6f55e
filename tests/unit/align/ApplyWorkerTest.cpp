// The worker's idle call: it comes without any job before it, and a job
// takes its place. Real time, with generous bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "align/ApplyWorker.h"

namespace {

TEST(ApplyWorker, TheIdleCallComesBetweenJobsFromTheStart)
{
    std::promise<void> idled;
    std::atomic<bool> once{false};
    std::promise<void> ran;
    ApplyWorker worker;  // ends first, while what its calls touch still exists
    worker.SetIdle(std::chrono::milliseconds(10), [&] {
        if (!once.exchange(true))
            idled.set_value();
    });
    EXPECT_EQ(idled.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    worker.Start([&] { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
