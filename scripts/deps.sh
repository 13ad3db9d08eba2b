# Shared by run.sh and test.sh: installs the Debian packages Stepstone builds on,
# only those that are missing, so a second run costs nothing.
STEPSTONE_PACKAGES=(
    g++ cmake ninja-build pkg-config
    libsdl2-dev libepoxy-dev libegl-dev libgles-dev libgl1-mesa-dri libegl1-mesa
    libbullet-dev librecast-dev libtweeny-dev libsqlite3-dev nlohmann-json3-dev
    libglm-dev libstb-dev fonts-dejavu-core libcurl4-openssl-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
)

stepstone_install_deps() {
    local missing=()
    local pkg
    for pkg in "${STEPSTONE_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "stepstone: installing ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

stepstone_build() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="${STEPSTONE_BUILD_TYPE:-Release}" >/dev/null
    cmake --build "$root/build" -j "$(nproc)"
}

# The web build: emscripten, the host side of its library builds (tclsh for
# SQLite's amalgamation), Node.js for emscripten and the server, headless
# Chromium for the browser test, the fonts and the island's own packages.
STEPSTONE_WEB_PACKAGES=(emscripten tcl nodejs chromium-headless-shell dpkg-dev)

stepstone_web_build() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    stepstone_install_deps "${STEPSTONE_WEB_PACKAGES[@]}"
    # Debian's emscripten runs its optimiser under Node with Debian's modules.
    export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
    stepstone_web_libs
    local out="${STEPSTONE_WEB_BUILD:-$root/build-web}"
    emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DSTEPSTONE_WEB_SYSROOT="$STEPSTONE_WEB_SYSROOT" >/dev/null
    cmake --build "$out" -j "${STEPSTONE_JOBS:-$(nproc)}"
}

# The browser test's own packages (puppeteer-core, which drives the system's
# Chromium and downloads no browser), then the test.
stepstone_web_test() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    if ! command -v npm >/dev/null 2>&1; then
        stepstone_install_deps npm
    fi
    if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
        (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
    fi
    node "$root/tests/web/browser_test.mjs" --game "${STEPSTONE_WEB_BUILD:-$root/build-web}/app" "$@"
}
