# Draws the icons with the game's renderer; a machine without offscreen
# OpenGL gets the copies drawn the same way and kept in packaging/icons/.
#   cmake -DTOOL=... -DOUT=... -DFALLBACK=... -P draw_icons.cmake
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE drawn ERROR_VARIABLE why)
if(NOT drawn EQUAL 0)
    message(WARNING "stepstone_icons could not draw the icons (${why}); using the kept copies")
    file(COPY ${FALLBACK}/ DESTINATION ${OUT})
endif()
