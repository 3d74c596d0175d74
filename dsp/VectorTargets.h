#pragma once

// Marks a function whose loops are worth compiling twice: once for the baseline x86-64 that
// every processor runs, once for AVX2, which processes twice as many samples per instruction.
// The loader picks the AVX2 build where the processor has it. Both builds perform the same
// operations in the same order (our sources are compiled without fused multiply-adds), so
// they give the same output bit for bit. Mark the declaration and the definition alike:
// clang resolves the choice only where it sees the mark.
//
// Under ThreadSanitizer there is one build only: the loader makes its choice before the
// sanitizer's runtime has started, and the sanitizer's instrumentation of that choice does
// not survive it.
#if defined(__SANITIZE_THREAD__)
#define VEYRUN_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEYRUN_UNDER_THREAD_SANITIZER 1
#endif
#endif

// The loader's choice is an indirect function (ifunc), which only ELF binaries on glibc
// resolve: MinGW refuses the attribute, and other C libraries build binaries that fail at
// load. Everywhere else there is one build.
#include <climits> // defines __GLIBC__ on glibc

#if defined(__x86_64__) && defined(__ELF__) && defined(__GLIBC__) && defined(__has_attribute) &&   \
    !defined(VEYRUN_UNDER_THREAD_SANITIZER)
#if __has_attribute(target_clones)
#define VEYRUN_ALSO_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#endif
#endif

#ifndef VEYRUN_ALSO_FOR_AVX2
#define VEYRUN_ALSO_FOR_AVX2
#endif
