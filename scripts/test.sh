#!/usr/bin/env bash
# Runs every test: sets up and builds first, then the unit and integration tests, the
# state fuzzer for a bounded time, and Steinberg's VST3 validator on the built bundle.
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
"${run[@]}" ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 300 \
    | tee "$build_dir/ctest.log"
summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$build_dir/ctest.log")
total=$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')
failed=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')

# Restoring a saved state takes bytes from the outside world: fuzz it for a bounded time.
tests/fuzz/run-state-fuzzer.sh "${VEYRUN_FUZZ_SECONDS:-60}" > "$build_dir/state-fuzzer.log" 2>&1 || {
    echo "State fuzzer FAILED:"; tail -n 60 "$build_dir/state-fuzzer.log"; exit 1; }
echo "State fuzzer: no finding in ${VEYRUN_FUZZ_SECONDS:-60} s ($(grep -o 'number_of_executed_units: *[0-9]*' "$build_dir/state-fuzzer.log" | grep -o '[0-9]*$') inputs)"

echo "tests: $((total - failed)) passed, $failed failed"
