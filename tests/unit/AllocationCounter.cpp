#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

// glibc's own entry points, which the replacements below forward to. Every allocation in the
// process, including libstdc++'s operator new, resolves to the replacements, because symbols
// of the executable take precedence over those of the shared libraries.
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* pointer, std::size_t size);
    void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace
{
// Plain thread-local integers need no initialisation at run time, so the allocator can touch
// them at any moment, even while a thread is being set up.
thread_local int countingDepth = 0;
thread_local long allocationCount = 0;

void noteAllocation() noexcept
{
    if (countingDepth > 0)
        ++allocationCount;
}
} // namespace

extern "C"
{
    void* malloc(std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc(pointer, size);
    }

    void* memalign(std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
        if (!powerOfTwo || alignment % sizeof(void*) != 0)
            return EINVAL;
        void* pointer = __libc_memalign(alignment, size);
        if (pointer == nullptr)
            return ENOMEM;
        *result = pointer;
        return 0;
    }
}

AllocationCounter::AllocationCounter() noexcept : countAtStart(allocationCount)
{
    ++countingDepth;
}

AllocationCounter::~AllocationCounter()
{
    --countingDepth;
}

long AllocationCounter::getCount() const noexcept
{
    return allocationCount - countAtStart;
}
