#!/usr/bin/env bash
# Builds the .deb (scripts/package.sh), installs it into a scratch root with
# dpkg --root, and checks the installed game there: its version, one headless
# frame, the island it finds, progress under XDG_DATA_HOME only, and a
# headless autoplay of 10 turns (scripts/check-installed.sh).
#
# The scratch root holds only this package, so dpkg is told to install it
# without its dependencies; instead every one of them must be installed on
# this machine, whose libraries the game then runs with.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/package.sh
deb="$(ls -t build-package/stepstone_*.deb | head -1)"

missing=()
while read -r dep; do
    name="${dep%% *}"
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$name")
done < <(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//;s/|.*//')
if [ ${#missing[@]} -gt 0 ]; then
    echo "package-test: dependencies not installed here: ${missing[*]}" >&2
    exit 1
fi

root="$(mktemp -d "${TMPDIR:-/tmp}/stepstone-root-XXXXXX")"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
force="--force-depends"
[ "$(id -u)" -eq 0 ] || force="$force,not-root"
# dpkg lists every dependency it was told to skip; keep that for a failure.
dpkg --root="$root" --log=/dev/null $force -i "$deb" >"$root/dpkg.out" 2>&1 || {
    cat "$root/dpkg.out" >&2
    exit 1
}
dpkg --root="$root" -s stepstone | grep -q "^Status: install ok installed" || {
    echo "package-test: dpkg did not install $deb into $root" >&2
    exit 1
}
bash scripts/check-installed.sh "$root/usr" 10
echo "package-test: $deb installs into a scratch root and plays there"
