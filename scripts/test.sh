#!/usr/bin/env bash
# Runs every test: sets up and builds first, then Steinberg's VST3 validator on the built
# bundle, the unit, integration and editor tests, the same again in a clang build under
# AddressSanitizer and UndefinedBehaviorSanitizer, the thread test under ThreadSanitizer, and
# the state fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${VEYRUN_BUILD_DIR:-build}

scripts/setup.sh

bundle="$root/$build_dir/Veyrun3DAutoPanner_artefacts/Release/VST3/Veyrun 3D Auto Panner.vst3"

validator="$root/../shared/tools/vst3-validator"
if [ -x "$validator" ] || [ -f "$validator" ]; then
    set +e
    sh "$validator" "$bundle" > "$build_dir/vst3-validator.log" 2>&1
    status=$?
    set -e
    case $status in
        0) echo "VST3 validator: every test passed" ;;
        3) echo "WARNING: the VST3 validator is not available on this machine"
           tail -n 5 "$build_dir/vst3-validator.log" ;;
        *) echo "VST3 validator FAILED (exit $status):"
           grep -E "ERROR|FAILED|Failed" "$build_dir/vst3-validator.log" | head -n 40
           exit 1 ;;
    esac
else
    echo "WARNING: no VST3 validator at $validator"
fi

# Editor tests need a display; run everything under a virtual one when there is none.
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")
passed=0
failed=0

# Runs ctest in a build directory with the given extra arguments and adds up its counts.
run_ctest() {
    local dir=$1
    shift
    "${run[@]}" ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 300 "$@" \
        | tee "$dir/ctest.log"
    local summary total failures
    summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$dir/ctest.log")
    total=$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')
    failures=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')
    passed=$((passed + total - failures))
    failed=$((failed + failures))
}

# Configures and builds the given targets with clang under the given sanitizers, printing the
# build's log only when it fails.
build_sanitized() {
    local dir=$1 sanitizers=$2
    shift 2
    mkdir -p "$dir"
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVEYRUN_SANITIZE="$sanitizers" > "$dir/configure.log" 2>&1 ||
        { cat "$dir/configure.log"; exit 1; }
    cmake --build "$dir" -j"$(nproc)" --target "$@" > "$dir/build.log" 2>&1 ||
        { grep -E -A5 'error|FAILED' "$dir/build.log" | head -n 80; exit 1; }
    echo "Built $* under $sanitizers in $dir"
}

run_ctest "$build_dir"

# The same tests, and the thread test, with every memory error, leak and undefined behaviour
# stopping the program. The picture and skin checks compare bytes, which the main build does.
asan_dir=${VEYRUN_ASAN_BUILD_DIR:-build-asan}
build_sanitized "$asan_dir" address,undefined veyrun_unit_tests veyrun_integration_tests \
    veyrun_editor_tests veyrun_thread_tests veyrun_editor_snapshot
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest "$asan_dir" -L 'unit|integration|editor|threads'

# The host's threads at once: ThreadSanitizer reports any data race between them.
tsan_dir=${VEYRUN_TSAN_BUILD_DIR:-build-tsan}
build_sanitized "$tsan_dir" thread veyrun_thread_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest "$tsan_dir" -L threads

# Restoring a saved state takes bytes from the outside world: fuzz it for a bounded time.
tests/fuzz/run-state-fuzzer.sh "${VEYRUN_FUZZ_SECONDS:-60}" > "$build_dir/state-fuzzer.log" 2>&1 || {
    echo "State fuzzer FAILED:"; tail -n 60 "$build_dir/state-fuzzer.log"; exit 1; }
echo "State fuzzer: no finding in ${VEYRUN_FUZZ_SECONDS:-60} s ($(grep -o 'number_of_executed_units: *[0-9]*' "$build_dir/state-fuzzer.log" | grep -o '[0-9]*$') inputs)"

echo "tests: $passed passed, $failed failed"
