#pragma once

// Counts the heap allocations made on the calling thread while it is alive. It sees every
// route to the heap, not only operator new: JUCE's buffers allocate with malloc and calloc
// directly, so the C allocator itself is replaced in the test executable. Under
// AddressSanitizer and ThreadSanitizer, whose allocators cannot be replaced, it counts through
// their allocation hooks instead; an executable that uses it calls veyrun_count_allocations
// (cmake/VeyrunSanitizers.cmake).
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long getCount() const noexcept;

private:
    long countAtStart;
};
