#!/usr/bin/env bash
# Configures, builds and runs the state fuzzer for a bounded time:
#   tests/fuzz/run-state-fuzzer.sh SECONDS
# Exits non-zero when the fuzzer finds a crash, a sanitizer report, a hang or a broken invariant;
# the input that caused it is left in the build directory (crash-*, timeout-*, oom-*).
# VEYRUN_FUZZ_BUILD_DIR chooses the build directory (default build-fuzz at the repository root).
set -euo pipefail

seconds=${1:?usage: run-state-fuzzer.sh SECONDS}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build_dir=${VEYRUN_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${VEYRUN_FUZZ_BUILD_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --target veyrun_state_fuzzer -j"$jobs"

# New inputs go to a scratch corpus; the committed seeds stay as they are.
work_corpus="$build_dir/corpus"
mkdir -p "$work_corpus"
cd "$build_dir"
./veyrun_state_fuzzer "$work_corpus" "$here/corpus" \
    -dict="$here/state.dict" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1
