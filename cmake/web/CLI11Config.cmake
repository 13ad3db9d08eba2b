# Web build only: the header-only library copied into the web sysroot.
if(NOT TARGET CLI11::CLI11)
    add_library(CLI11::CLI11 INTERFACE IMPORTED)
    set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${STEPSTONE_WEB_SYSROOT}/include")
endif()
set(CLI11_FOUND TRUE)
