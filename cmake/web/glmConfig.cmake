# Web build only: the header-only library copied into the web sysroot.
if(NOT TARGET glm::glm)
    add_library(glm::glm INTERFACE IMPORTED)
    set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${STEPSTONE_WEB_SYSROOT}/include")
endif()
set(glm_FOUND TRUE)
