#!/usr/bin/env bash
# Builds the Debian package: build-package/stepstone_<version>_<arch>.deb.
# Its own Release build with the prefix /usr (the game in /usr/games, as
# Debian keeps games) and no fall-back to this source
# tree; dependencies come from dpkg-shlibdeps on the binary, plus what the
# game opens without linking (its font, the GL and EGL loaders). Ends with
# lintian's verdict on the package.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
stepstone_install_deps dpkg-dev fakeroot lintian file
root="$(pwd)"
out="$root/build-package"
build="$out/build"
stage="$out/stage"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_BINDIR=games -DSTEPSTONE_TESTS=OFF -DSTEPSTONE_BENCH=OFF -DSTEPSTONE_SOURCE_DATA=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target stepstone stepstone_icon_files
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --strip >/dev/null

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || { echo "package: no project version in $build/CMakeCache.txt" >&2; exit 1; }
arch="$(dpkg --print-architecture)"

doc="$stage/usr/share/doc/stepstone"
mkdir -p "$doc"
cat >"$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: stepstone

Files: *
Copyright: 2027 The Stepstone developers
License: proprietary
 All rights reserved. No license to copy, change or pass on this game has
 been chosen yet.
COPYRIGHT
changes="$(git -C "$root" log -1 --format='commit %h' 2>/dev/null || echo "a source tree")"
when="$(date -R -d "@${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}")"
cat >"$doc/changelog" <<CHANGELOG
stepstone ($version) unstable; urgency=medium

  * Built from $changes

 -- Stepstone developers <stepstone@example.org>  $when
CHANGELOG
gzip -9nf "$doc/changelog"
gzip -9nf "$stage/usr/share/man/man6/stepstone.6"

# dpkg-shlibdeps wants a debian/control to read; it only needs the file.
shlibs="$out/shlibs"
rm -rf "$shlibs" && mkdir -p "$shlibs/debian"
printf 'Source: stepstone\n\nPackage: stepstone\nArchitecture: any\n' >"$shlibs/debian/control"
depends="$(cd "$shlibs" && dpkg-shlibdeps -O "$stage/usr/games/stepstone" |
    sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no libraries" >&2; exit 1; }
# Opened at run time, not linked: the interface font, and the GL and EGL
# libraries that libepoxy and SDL load for drawing.
depends="$depends, fonts-dejavu-core, libegl1, libgl1"

mkdir -p "$stage/DEBIAN"
size="$(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: stepstone
Version: $version
Architecture: $arch
Maintainer: Stepstone developers <stepstone@example.org>
Installed-Size: $size
Depends: $depends
Recommends: libgl1-mesa-dri
Section: games
Priority: optional
Homepage: https://stepstone.example.org/
Description: casual 3D dice board game on small islands
 Your character stands on square tiles over a chain of small islands. Each
 turn you throw your dice, the board lights every tile within reach, you tap
 one and the character walks there and works: chops trees, breaks rocks,
 fights, frees pets, trades at the market and opens new islands.
CONTROL

deb="$out/stepstone_${version}_${arch}.deb"
fakeroot dpkg-deb --build -Zxz "$stage" "$deb" >/dev/null
echo "package: $deb ($(du -h "$deb" | cut -f1), installed $size KiB)"
echo "package: Depends: $depends"
echo "package: lintian says:"
lintian --tag-display-limit 0 "$deb" || { echo "package: lintian reports errors" >&2; exit 1; }
echo "package: lintian done"
