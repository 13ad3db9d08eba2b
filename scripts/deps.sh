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
