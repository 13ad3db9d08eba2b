# The web build (emcmake): the libraries come from STEPSTONE_WEB_SYSROOT, which
# scripts/web_libs.sh fills from Debian's source packages. The same find_package
# and pkg_check_modules calls as the desktop build resolve there.
if(NOT STEPSTONE_WEB_SYSROOT OR NOT EXISTS "${STEPSTONE_WEB_SYSROOT}/include")
    message(FATAL_ERROR "STEPSTONE_WEB_SYSROOT must name the web libraries' folder; ./web.sh sets it")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${STEPSTONE_WEB_SYSROOT}")
set(STEPSTONE_TESTS OFF CACHE BOOL "" FORCE)
set(STEPSTONE_BENCH OFF CACHE BOOL "" FORCE)

# Header-only libraries: small config files beside this one make the targets.
foreach(pkg glm nlohmann_json CLI11)
    set(${pkg}_DIR "${CMAKE_CURRENT_LIST_DIR}/web" CACHE PATH "" FORCE)
endforeach()
set(TWEENY_INCLUDE_DIR "${STEPSTONE_WEB_SYSROOT}/include/tweeny" CACHE PATH "" FORCE)

# pkg-config files for the compiled ones, written here so that they name this
# machine's sysroot.
set(_pc "${CMAKE_BINARY_DIR}/web-pkgconfig")
file(MAKE_DIRECTORY "${_pc}")
set(_root "${STEPSTONE_WEB_SYSROOT}")
file(WRITE "${_pc}/bullet.pc" "Name: bullet\nDescription: Bullet (emcc)\nVersion: 3.24\n"
     "Cflags: -I${_root}/include/bullet\n"
     "Libs: -L${_root}/lib -lBulletDynamics -lBulletCollision -lLinearMath\n")
file(WRITE "${_pc}/sqlite3.pc" "Name: sqlite3\nDescription: SQLite (emcc)\nVersion: 3.40.1\n"
     "Cflags: -I${_root}/include\nLibs: -L${_root}/lib -lsqlite3\n")
file(WRITE "${_pc}/stb.pc" "Name: stb\nDescription: stb headers\nVersion: 0\n"
     "Cflags: -I${_root}/include/stb\nLibs:\n")
set(ENV{PKG_CONFIG_LIBDIR} "${_pc}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The game reports bad data and a failing store by exceptions, as on the
# desktop; emscripten leaves catching them off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Standard headers that emscripten's libc++ lacks.
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web/include")
# Coroutines through the shim above draw a deprecation note on every use; and
# clang's hidden-overload note flags a private helper named like a hook, which
# GCC's -Wall does not.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-overloaded-virtual)
