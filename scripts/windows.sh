#!/usr/bin/env bash
# The Windows build: cross-compiles vesmark.exe and trasm.exe with MinGW-w64
# into build-win/, runs the end-to-end suite against them under Wine, then
# builds the release zip and checks what it holds.
#
#   scripts/windows.sh [NATIVE_BUILD]
#
# The suite is the Linux test program of a native build (default build/, as
# scripts/setup.sh leaves it); only the programs it starts are the Windows ones.
set -euo pipefail
native=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
root=$(pwd)
native=${native:-$root/build}
win=$root/build-win

scripts/packages.sh g++-mingw-w64-x86-64 wine wine64
if [ ! -x "$native/e2e_tests" ]; then
    echo "windows.sh: no $native/e2e_tests; build natively first (scripts/setup.sh)" >&2
    exit 1
fi

cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Release -DVESMARK_WERROR=ON >/dev/null
cmake --build "$win" --target vesmark trasm fake_trasm

# One Wine prefix for the build, made once up front, and one wineserver kept
# alive for the whole suite: each program start then costs a tenth of a second
# instead of a new server's start-up.
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$win/wine-prefix}
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installers
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true # one left by an interrupted run
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
start=$SECONDS
wineboot -i >/dev/null 2>&1
echo "windows.sh: Wine prefix ready in $((SECONDS - start)) s"

# The pause text is the command interpreter's own; take it from the one the
# programs will meet, as it prints it when the console input has ended.
pause_text=$(
    wine cmd /c pause </dev/null | tr -d '\r'
    printf x
)
pause_text=${pause_text%x}
if [ -z "$pause_text" ]; then
    echo "windows.sh: Wine's cmd printed nothing for pause" >&2
    exit 1
fi

export VESMARK_RUNNER=wine
export VESMARK_EXE=$win/vesmark.exe
export FAKE_TRASM_EXE=$win/fake_trasm.exe
export TRASM_EXE=$win/trasm.exe
export VESMARK_PAUSE_TEXT=$pause_text
start=$SECONDS
ctest --test-dir "$native" -L e2e --output-on-failure -j2
echo "windows.sh: end-to-end suite under Wine in $((SECONDS - start)) s"

# The release zip: one folder holding the programs, the README and the
# examples, which must run straight from where it was unpacked.
rm -f "$win"/vesmark-*.zip
cmake --build "$win" --target package >/dev/null
archive=$(echo "$win"/vesmark-*-Windows-x86_64.zip)
top=$(basename "$archive" .zip)
listing=$(cmake -E tar tf "$archive" | { grep -v "/$" || true; } | sort)
expected=$(
    printf '%s\n' vesmark.exe trasm.exe README.md
    [ ! -d examples ] || find examples -type f
)
expected=$(sed "s|^|$top/|" <<<"$expected" | sort)
if [ "$listing" != "$expected" ]; then
    echo "windows.sh: $(basename "$archive") holds other files than expected:" >&2
    diff <(echo "$expected") <(echo "$listing") >&2 || true
    exit 1
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"; wineserver -k 2>/dev/null || true' EXIT
(cd "$unpacked" && cmake -E tar xf "$archive")
cd "$unpacked/$top"
# A bare start without input: the banner first, the pause last.
output=$(
    wine vesmark.exe </dev/null | tr -d '\r' || true
    printf x
)
output=${output%x}
if [[ "$output" != $'\nVesmark v1.25, by Brelcan\n'* || "$output" != *"$pause_text" ]]; then
    echo "windows.sh: the unpacked vesmark.exe did not run:" >&2
    echo "$output" >&2
    exit 1
fi
# The assembler's contract with the inserter, by the inserter's own command.
printf 'org $008000\r\n dcb "INIT"\r\n' >tmpasm.asm
wine cmd /c "trasm.exe tmpasm.asm -f > temp.log" </dev/null || true
if [ "$(cat tmpasm.bin 2>/dev/null)" != INIT ]; then
    echo "windows.sh: the unpacked trasm.exe did not assemble:" >&2
    cat temp.log >&2
    exit 1
fi
cd "$root"
echo "windows.sh: $(basename "$archive") unpacks and runs:"
sed 's/^/  /' <<<"$listing"
