#!/usr/bin/env bash
# Installs what the project needs on Debian 12, builds the plug-in, the tests and the
# benchmarks, and installs the VST3 bundle into ~/.vst3, where VST3 hosts look.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxext-dev libasound2-dev libcurl4-openssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev llvm
    xvfb xauth
    python3 python3-pil
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}" >/dev/null

build_dir=${VEYRUN_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j"$(nproc)"

bundle="$build_dir/Veyrun3DAutoPanner_artefacts/Release/VST3/Veyrun 3D Auto Panner.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Veyrun 3D Auto Panner.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Veyrun 3D Auto Panner.vst3"
