#!/usr/bin/env bash
# Installs the emulator core that vesmark-boot loads by default, the
# bsnes-mercury accuracy core of the Debian package
# libretro-bsnes-mercury-accuracy (as root, or through sudo).
#
# The package depends on a whole emulator front end (about 120 packages with
# a desktop's graphics stack); vesmark-boot needs only the core's one library,
# so this unpacks just that package into the place it would install to.
# Where the package itself is installed, nothing is done.
set -euo pipefail

arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
core=/usr/lib/$arch/libretro/bsnes_mercury_accuracy_libretro.so
[ -f "$core" ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
# apt-get download runs as the _apt user where it can; the scratch folder
# must be open to it.
chmod 755 "$scratch"
apt-get download libretro-bsnes-mercury-accuracy >/dev/null 2>&1 || {
    $sudo apt-get update -qq
    apt-get download libretro-bsnes-mercury-accuracy >/dev/null
}
dpkg-deb -x libretro-bsnes-mercury-accuracy_*.deb unpacked
$sudo install -D -m 644 "unpacked$core" "$core"
echo "core.sh: installed $core"
