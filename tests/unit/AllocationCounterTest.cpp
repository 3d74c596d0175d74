#include "AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

// The no-allocation tests are only worth something if the counter sees every route to the
// heap that our code and JUCE take.
namespace
{
// Stores the pointer where the optimiser must assume it is read, so no allocation is elided.
const void* volatile sink = nullptr;

void keep(const void* pointer)
{
    sink = pointer;
}

TEST(AllocationCounterTest, SeesEveryRouteToTheHeap)
{
    const AllocationCounter counter;

    auto object = std::make_unique<int>(1);
    keep(object.get());
    EXPECT_EQ(counter.getCount(), 1);

    std::vector<float> values(64);
    keep(values.data());
    EXPECT_EQ(counter.getCount(), 2);

    void* raw = std::malloc(32);
    keep(raw);
    raw = std::realloc(raw, 4096);
    keep(raw);
    std::free(raw);
    EXPECT_EQ(counter.getCount(), 4);

    juce::AudioBuffer<float> buffer(2, 256);
    keep(buffer.getReadPointer(0));
    EXPECT_GT(counter.getCount(), 4);
}

TEST(AllocationCounterTest, CountsOnlyWhileAliveAndOnlyOnItsThread)
{
    long countAfterScope = 0;
    {
        const AllocationCounter counter;
        std::thread other(
            []
            {
                for (int i = 0; i < 100; ++i)
                {
                    auto elsewhere = std::make_unique<int>(i);
                    keep(elsewhere.get());
                }
            });
        other.join();
        countAfterScope = counter.getCount();
    }
    auto afterwards = std::make_unique<int>(2);
    keep(afterwards.get());

    // Starting the thread allocates a little on this thread; the thread's own hundred
    // allocations are not counted here, and nothing after the counter's end is.
    EXPECT_LT(countAfterScope, 100);

    const AllocationCounter quiet;
    int sum = 0;
    for (int i = 0; i < 1000; ++i)
        sum += i;
    keep(&sum);
    EXPECT_EQ(quiet.getCount(), 0);
}
} // namespace
