#pragma once

// Marks a function whose loops are worth compiling twice: once for the baseline x86-64 that
// every processor runs, once for AVX2, which processes twice as many samples per instruction.
// The loader picks the AVX2 build where the processor has it. Both builds perform the same
// operations in the same order (our sources are compiled without fused multiply-adds), so
// they give the same output bit for bit.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define VEYRUN_ALSO_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#endif
#endif

#ifndef VEYRUN_ALSO_FOR_AVX2
#define VEYRUN_ALSO_FOR_AVX2
#endif
