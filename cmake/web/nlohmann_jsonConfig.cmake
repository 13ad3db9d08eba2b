# Web build only: the header-only library copied into the web sysroot.
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${STEPSTONE_WEB_SYSROOT}/include")
endif()
set(nlohmann_json_FOUND TRUE)
