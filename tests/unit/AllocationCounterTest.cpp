#include "AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <thread>
#include <vector>

// The no-allocation tests are only worth something if the counter sees every route to the
// heap that our code and JUCE take.
namespace
{
// Stores the pointer where the optimiser must assume it is read, so no allocation is elided.
const void* volatile sink = nullptr;

template <typename Pointer> Pointer* keep(Pointer* pointer)
{
    sink = pointer;
    return pointer;
}

struct alignas(64) OverAligned
{
    float values[16];
};

struct HeapRoute
{
    const char* name;
    long allocations;
    void (*allocate)();
};

// Each route allocates and releases again; releasing counts for nothing.
const HeapRoute heapRoutes[] = {
    {"operator new", 1, [] { keep(std::make_unique<int>(1).get()); }},
    {"operator new[]", 1, [] { keep(std::make_unique<int[]>(100).get()); }},
    {"aligned operator new", 1, [] { keep(std::make_unique<OverAligned>().get()); }},
    {"std::vector", 1, [] { keep(std::vector<float>(64).data()); }},
    {"malloc", 1, [] { std::free(keep(std::malloc(32))); }},
    {"calloc", 1, [] { std::free(keep(std::calloc(8, 4))); }},
    {"malloc then realloc", 2, [] { std::free(keep(std::realloc(keep(std::malloc(32)), 4096))); }},
    {"posix_memalign", 1,
     []
     {
         void* pointer = nullptr;
         if (posix_memalign(&pointer, 64, 128) == 0)
             std::free(keep(pointer));
     }},
    {"aligned_alloc", 1, [] { std::free(keep(std::aligned_alloc(64, 128))); }},
    {"memalign", 1, [] { std::free(keep(memalign(64, 128))); }},
    {"juce::HeapBlock", 1, [] { keep(juce::HeapBlock<float>(256, true).get()); }},
    {"juce::AudioBuffer", 1, [] { keep(juce::AudioBuffer<float>(2, 256).getReadPointer(0)); }},
};

TEST(AllocationCounterTest, SeesEveryRouteToTheHeap)
{
    for (const auto& route : heapRoutes)
    {
        const AllocationCounter counter;
        route.allocate();
        EXPECT_EQ(counter.getCount(), route.allocations) << route.name;
    }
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
