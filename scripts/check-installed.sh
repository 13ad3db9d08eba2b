#!/usr/bin/env bash
# Checks an installed copy of the game: PREFIX is the folder holding its
# bin/ and share/ (e.g. a scratch root's usr/).
#   scripts/check-installed.sh PREFIX [TURNS (default 10)]
# The installed game must print its version, run a headless frame keeping
# its progress under XDG_DATA_HOME only (nothing in HOME or the working
# folder), read the island installed beside it, and play TURNS turns.
set -euo pipefail
prefix="$(cd "$1" && pwd)"
turns="${2:-10}"
bin="$prefix/bin/stepstone"
[ -x "$bin" ] || bin="$prefix/games/stepstone"  # where Debian keeps games
island="$prefix/share/stepstone/island.json"
fail() { echo "check-installed: $*" >&2; exit 1; }

[ -x "$bin" ] || fail "no game at $bin"
[ -f "$island" ] || fail "no island at $island"
for f in share/applications/org.stepstone.Stepstone.desktop \
         share/metainfo/org.stepstone.Stepstone.metainfo.xml \
         share/icons/hicolor/64x64/apps/org.stepstone.Stepstone.png \
         share/icons/hicolor/128x128/apps/org.stepstone.Stepstone.png \
         share/icons/hicolor/256x256/apps/org.stepstone.Stepstone.png; do
    [ -f "$prefix/$f" ] || fail "missing $prefix/$f"
done

scratch="$(mktemp -d "${TMPDIR:-/tmp}/stepstone-installed-XXXXXX")"
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/data" "$scratch/cwd"
run() {
    (cd "$scratch/cwd" && env -i PATH=/usr/bin:/bin HOME="$scratch/home" \
        XDG_DATA_HOME="$scratch/data" "$bin" "$@")
}

version="$(run --version)"
case "$version" in
    "stepstone "[0-9]*) ;;
    *) fail "--version printed '$version'" ;;
esac

run --headless --frames 1 >"$scratch/frame.log" 2>&1 || {
    cat "$scratch/frame.log" >&2
    fail "one headless frame failed"
}
[ -f "$scratch/data/stepstone/progress.db" ] ||
    fail "no saved progress at $scratch/data/stepstone/progress.db"
[ -z "$(ls -A "$scratch/home")" ] || fail "the game wrote into HOME: $(ls -A "$scratch/home")"
[ -z "$(ls -A "$scratch/cwd")" ] || fail "the game wrote into its working folder"
others="$(cd "$scratch/data" && find . -mindepth 1 ! -path './stepstone' ! -path './stepstone/*')"
[ -z "$others" ] || fail "the game wrote outside its data folder: $others"

# The island it reads is the installed one: spoil that copy and the game
# must say so, naming it.
cp "$island" "$scratch/island.json"
chmod u+w "$island" "$(dirname "$island")" 2>/dev/null || true
echo '{ "not": "an island" }' >"$island"
if run --headless --frames 1 >"$scratch/spoiled.log" 2>&1; then
    cp "$scratch/island.json" "$island"
    fail "a spoiled $island did not stop the game: it reads another island"
fi
cp "$scratch/island.json" "$island"
grep -qF "$island" "$scratch/spoiled.log" || {
    cat "$scratch/spoiled.log" >&2
    fail "the error for a spoiled island does not name $island"
}

run --headless --autoplay "$turns" >"$scratch/autoplay.log" 2>&1 || {
    tail -20 "$scratch/autoplay.log" >&2
    fail "the installed game did not play $turns turns"
}
echo "check-installed: $bin runs, finds $island, saves under XDG_DATA_HOME and plays $turns turns"
