#!/usr/bin/env bash
# The package on a fresh Debian 12: debootstraps a minimal bookworm root,
# installs the .deb there with apt (which fetches its dependencies), and runs
# scripts/check-installed.sh inside it. Needs root and the network, and takes
# a few minutes, so CI runs scripts/package-test.sh instead.
#   scripts/package-fresh-root.sh [MIRROR (default http://deb.debian.org/debian)]
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "package-fresh-root: needs root (debootstrap, chroot)" >&2; exit 1; }
source scripts/deps.sh
stepstone_install_deps debootstrap
mirror="${1:-http://deb.debian.org/debian}"
./scripts/package.sh
deb="$(ls -t build-package/stepstone_*.deb | head -1)"

root="$(mktemp -d "${TMPDIR:-/tmp}/stepstone-bookworm-XXXXXX")"
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || {
    tail -20 "$root.log" >&2
    exit 1
}
rm -f "$root.log"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/stepstone.deb"
cp scripts/check-installed.sh "$root/tmp/check-installed.sh"
chroot "$root" bash -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/stepstone.deb" \
    >"$root/tmp/apt.log" 2>&1 || {
    tail -20 "$root/tmp/apt.log" >&2
    exit 1
}
echo "package-fresh-root: apt installed $(grep -c '^Setting up' "$root/tmp/apt.log") packages into a fresh bookworm root"
chroot "$root" bash /tmp/check-installed.sh /usr 10
