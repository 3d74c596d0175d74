# Builds the whole project, JUCE's modules included, under clang's sanitizers when
# VEYRUN_SANITIZE names them: "address,undefined" or "thread". A report stops the program, so
# a test that triggers one fails however it ends. Include this before the first target.
set(VEYRUN_SANITIZE "" CACHE STRING
    "Sanitizers to build with (clang only), e.g. address,undefined or thread; empty for none")

if(VEYRUN_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VEYRUN_SANITIZE needs clang: configure with CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=${VEYRUN_SANITIZE} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -gline-tables-only)
    add_link_options(-fsanitize=${VEYRUN_SANITIZE})
    # JUCE's modules are most of what gets compiled, yet the tests spend little of their time
    # in them: they compile unoptimised, which takes a quarter of the time. Our own sources,
    # where the tests spend theirs, keep a light optimisation (veyrun_enable_warnings).
    add_compile_options(-O0)
    set(VEYRUN_OWN_SOURCE_OPTIONS -O1)
endif()

# A sanitized shared object leaves the sanitizer's runtime to the executable that loads it, so
# its symbols are undefined at link time. JUCE links plug-ins with --no-undefined; this comes
# after JUCE's option on the command line and relaxes it, in sanitized builds only.
function(veyrun_allow_sanitizer_runtime target)
    if(VEYRUN_SANITIZE)
        target_link_options(${target} PRIVATE -Wl,-z,undefs)
    endif()
endfunction()

# ThreadSanitizer's allocation hooks do not fire for the C library's aligned allocation
# functions; an executable that counts allocations (tests/unit/AllocationCounter.cpp) routes
# its own and JUCE's calls to them through the counter at link time instead.
function(veyrun_count_allocations target)
    if(VEYRUN_SANITIZE MATCHES "thread")
        target_link_options(${target} PRIVATE
            -Wl,--wrap=posix_memalign -Wl,--wrap=aligned_alloc -Wl,--wrap=memalign)
    endif()
endfunction()
