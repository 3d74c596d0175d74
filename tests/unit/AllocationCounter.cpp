#include "AllocationCounter.h"

#include <cstddef>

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

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEYRUN_SANITIZER_ALLOCATOR 1
#endif
#if __has_feature(thread_sanitizer)
#define VEYRUN_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEYRUN_SANITIZER_ALLOCATOR 1
#endif
#if defined(__SANITIZE_THREAD__)
#define VEYRUN_THREAD_SANITIZER 1
#endif

#if defined(VEYRUN_SANITIZER_ALLOCATOR)

// AddressSanitizer and ThreadSanitizer bring their own allocator and refuse a malloc replaced
// beside it, but they call hooks after each allocation, on the allocating thread.
#include <sanitizer/allocator_interface.h>

#include <cstdio>
#include <cstdlib>

namespace
{
void allocationHook(const volatile void*, std::size_t) noexcept
{
    noteAllocation();
}

void releaseHook(const volatile void*) noexcept {}

void installHooks() noexcept
{
    static const int installed =
        __sanitizer_install_malloc_and_free_hooks(allocationHook, releaseHook);
    if (installed == 0)
    {
        std::fputs("AllocationCounter: the sanitizer refused the allocation hooks\n", stderr);
        std::abort();
    }
}
} // namespace

#if defined(VEYRUN_THREAD_SANITIZER)
// ThreadSanitizer calls the hooks from malloc, calloc, realloc and operator new only. The
// executable is linked with --wrap for the aligned C functions (veyrun_count_allocations in
// cmake/VeyrunSanitizers.cmake), which sends every call to them from this executable's code,
// JUCE's included, through these.
extern "C"
{
    int __real_posix_memalign(void** result, std::size_t alignment, std::size_t size);
    void* __real_aligned_alloc(std::size_t alignment, std::size_t size);
    void* __real_memalign(std::size_t alignment, std::size_t size);

    int __wrap_posix_memalign(void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __real_posix_memalign(result, alignment, size);
    }

    void* __wrap_aligned_alloc(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __real_aligned_alloc(alignment, size);
    }

    void* __wrap_memalign(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __real_memalign(alignment, size);
    }
}
#endif

#else

#include <cerrno>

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
void installHooks() noexcept {}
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

#endif

AllocationCounter::AllocationCounter() noexcept : countAtStart(allocationCount)
{
    installHooks();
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
