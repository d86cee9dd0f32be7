#!/usr/bin/env bash
# Builds everything, then runs the inserter on a generated ROM image in a
# scratch folder, twice: the second run must clean up the first and leave
# the very same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
root=$(pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A headered image of 17 banks: the game's 16 and one empty expanded bank.
head -c $((512 + 17 * 32768)) /dev/zero > "$work/rom.smc"
printf '\x6b' > "$work/main.bin"   # RTL
echo "0 0 0 0 0 0 0 0 0 0 0" > "$work/main.off"
: > "$work/list.txt"

(cd "$work" && "$root/build/vesmark" rom.smc list.txt </dev/null)
cp "$work/rom.smc" "$work/first.smc"
(cd "$work" && "$root/build/vesmark" rom.smc list.txt </dev/null)
cmp "$work/first.smc" "$work/rom.smc"
echo "demo: the second run left the same bytes as the first"
