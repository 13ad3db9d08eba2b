# Sourced by web.sh: builds the third-party libraries of the web game with emcc
# from Debian's own source packages (emscripten's ports would download from the
# internet). Each library is built once into a cache folder keyed by its Debian
# version and the emscripten version, so a second run costs nothing; deleting
# the cache (or a fresh machine) builds everything again from the sources.
#
# After stepstone_web_libs, STEPSTONE_WEB_SYSROOT names a folder with include/
# and lib/ that the web build's CMake reads.

STEPSTONE_WEB_SOURCE_PACKAGES=(bullet recastnavigation sqlite3)

stepstone_sudo() {
    if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

# apt-get source needs a deb-src entry; add one beside each Debian source that
# the machine already uses, same mirror and suites.
stepstone_web_enable_sources() {
    if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local list=/etc/apt/sources.list.d/stepstone-deb-src.sources
    echo "stepstone: adding Debian source entries ($list)"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            stepstone_sudo tee "$list" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            stepstone_sudo tee /etc/apt/sources.list.d/stepstone-deb-src.list >/dev/null
    else
        echo "stepstone: no apt source found to add a deb-src entry beside" >&2
        return 1
    fi
    stepstone_sudo apt-get update -qq
}

# The version apt would fetch with `apt-get source NAME`.
stepstone_web_source_version() {
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

# Unpacks the Debian source of $1 under $2 and prints the folder.
stepstone_web_fetch_source() {
    local pkg=$1 work=$2
    mkdir -p "$work"
    (cd "$work" && apt-get source -qq "$pkg" >/dev/null 2>"$work/apt-source-$pkg.log") || {
        cat "$work/apt-source-$pkg.log" >&2
        return 1
    }
    find "$work" -mindepth 1 -maxdepth 1 -type d -name "$pkg-*" | head -n 1
}

stepstone_web_build_bullet() {
    local src=$1 out=$2
    mkdir -p "$out/lib" "$out/include/bullet"
    # Bullet ships one unity source per library; the game needs these three.
    local lib
    for lib in LinearMath BulletCollision BulletDynamics; do
        em++ -O2 -std=c++17 -w -I"$src/src" -c "$src/src/bt${lib}All.cpp" -o "$out/$lib.o" &
    done
    wait
    for lib in LinearMath BulletCollision BulletDynamics; do
        test -f "$out/$lib.o" || return 1
        emar rcs "$out/lib/lib$lib.a" "$out/$lib.o"
        rm -f "$out/$lib.o"
    done
    (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$out/include/bullet/" \;)
}

stepstone_web_build_recast() {
    local src=$1 out=$2
    mkdir -p "$out/lib" "$out/include/recastnavigation"
    local lib file
    for lib in Recast Detour DetourCrowd; do
        local objs=()
        for file in "$src/$lib"/Source/*.cpp; do
            local o="$out/$lib-$(basename "$file" .cpp).o"
            em++ -O2 -std=c++17 -w -I"$src/Recast/Include" -I"$src/Detour/Include" \
                -I"$src/DetourCrowd/Include" -c "$file" -o "$o" &
            objs+=("$o")
        done
        wait
        emar rcs "$out/lib/lib$lib.a" "${objs[@]}"
        rm -f "${objs[@]}"
        cp "$src/$lib"/Include/*.h "$out/include/recastnavigation/"
    done
}

stepstone_web_build_sqlite() {
    local src=$1 out=$2
    mkdir -p "$out/lib" "$out/include"
    # The Debian source is SQLite's full tree; its own build (native cc and
    # tclsh) generates the single-file amalgamation, which emcc then compiles.
    local gen="$src/stepstone-gen"
    mkdir -p "$gen"
    (cd "$gen" && ../configure --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) || {
        tail -n 20 "$gen"/*.log >&2
        return 1
    }
    # No threads in the page, no extension loading, and the journal in memory
    # files of emscripten's file system cannot share (no WAL there).
    emcc -O2 -w -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
        -DSQLITE_DEFAULT_MEMSTATUS=0 -c "$gen/sqlite3.c" -o "$out/sqlite3.o"
    emar rcs "$out/lib/libsqlite3.a" "$out/sqlite3.o"
    rm -f "$out/sqlite3.o"
    cp "$gen/sqlite3.h" "$gen/sqlite3ext.h" "$out/include/" 2>/dev/null || cp "$gen/sqlite3.h" "$out/include/"
}

# Header-only libraries are the same files on every target: Debian's -dev
# packages (installed for the desktop build) are copied, not rebuilt. Their
# times are kept, so a second copy does not make the game build again.
stepstone_web_headers() {
    local out=$1
    mkdir -p "$out/include"
    cp -a /usr/include/glm /usr/include/nlohmann /usr/include/tweeny /usr/include/stb \
        /usr/include/CLI "$out/include/"
}

stepstone_web_libs() {
    stepstone_web_enable_sources
    local emver
    emver="$(emcc --version 2>/dev/null | head -n 1 | grep -o '[0-9][0-9.]*' | head -n 1)"
    local cache="${STEPSTONE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stepstone-web}/emscripten-$emver"
    local sysroot="$cache/sysroot"
    mkdir -p "$sysroot"
    local pkg
    for pkg in "${STEPSTONE_WEB_SOURCE_PACKAGES[@]}"; do
        local version
        version="$(stepstone_web_source_version "$pkg")"
        if [ -z "$version" ]; then
            echo "stepstone: apt knows no source package $pkg (is the deb-src entry there?)" >&2
            return 1
        fi
        local stamp="$sysroot/.built-$pkg-$version"
        [ -f "$stamp" ] && continue
        echo "stepstone: building $pkg $version for the web (once; cached in $cache)"
        local work
        work="$(mktemp -d "${TMPDIR:-/tmp}/stepstone-web-$pkg.XXXXXX")"
        local src
        src="$(stepstone_web_fetch_source "$pkg" "$work")" || return 1
        case "$pkg" in
            bullet) stepstone_web_build_bullet "$src" "$sysroot" ;;
            recastnavigation) stepstone_web_build_recast "$src" "$sysroot" ;;
            sqlite3) stepstone_web_build_sqlite "$src" "$sysroot" ;;
        esac || { echo "stepstone: building $pkg for the web failed (sources in $work)" >&2; return 1; }
        rm -rf "$work"
        rm -f "$sysroot"/.built-"$pkg"-*
        touch "$stamp"
    done
    stepstone_web_headers "$sysroot"
    STEPSTONE_WEB_SYSROOT="$sysroot"
}
