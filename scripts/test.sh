#!/usr/bin/env bash
# The whole test suite: the release build with warnings as errors, then the
# same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, a
# short run of the fuzz targets, the Debian package installed and run, the
# README's first real run followed as written, and the Windows build: its
# programs under Wine and its zip.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh -DVESMARK_WERROR=ON
# Every source as .clang-format lays it out.
scripts/packages.sh clang-format
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
ctest --test-dir build --output-on-failure -j2

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESMARK_WERROR=ON \
      -DVESMARK_SANITIZE=ON -DVESMARK_BENCH=OFF >/dev/null
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2
# The fuzz targets still build and get through their seeds and a short
# search; long searches are run by hand (scripts/fuzz.sh with no argument).
scripts/fuzz.sh 30

scripts/deb.sh build
scripts/first-run.sh
scripts/windows.sh build
