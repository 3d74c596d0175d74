#pragma once

// Counts the heap calls made on the constructing thread while an instance is alive: every
// form of operator new and delete and the C allocator underneath (JUCE's HeapBlock allocates
// there directly). The test binary replaces the global allocation functions for this.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long allocations() const noexcept;
    long deallocations() const noexcept;

private:
    long allocationsAtStart;
    long deallocationsAtStart;
};
