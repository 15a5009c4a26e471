# `dist`: the program folder a user runs from, assembled in ${CMAKE_BINARY_DIR}/dist: the two
# programs, the bridges (under Wine they stand in for the Windows tools) and isolinux.bin.
# Included after every program and bridge target is defined.
set(KELVRA_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(KELVRA_ISOLINUX_BIN /usr/lib/ISOLINUX/isolinux.bin CACHE FILEPATH
    "isolinux.bin shipped beside the wizard")

get_property(kelvra_dist_targets GLOBAL PROPERTY KELVRA_BRIDGE_TARGETS)
foreach(program KelvraPatch KelvraRazoviv)
    if(TARGET ${program})
        list(APPEND kelvra_dist_targets ${program})
    endif()
endforeach()

set(kelvra_dist_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${KELVRA_DIST_DIR})
foreach(t ${kelvra_dist_targets})
    list(APPEND kelvra_dist_commands
         COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${t}> ${KELVRA_DIST_DIR}/)
endforeach()
if(EXISTS ${KELVRA_ISOLINUX_BIN})
    list(APPEND kelvra_dist_commands
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KELVRA_ISOLINUX_BIN} ${KELVRA_DIST_DIR}/)
else()
    message(WARNING "isolinux.bin not found at ${KELVRA_ISOLINUX_BIN}: dist will lack it "
                    "(Debian package isolinux)")
endif()

# The cdrecord bridge's file-backed recorders (see tools/bridge/cdrecord.ini).
list(APPEND kelvra_dist_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
     ${PROJECT_SOURCE_DIR}/tools/bridge/cdrecord.ini ${KELVRA_DIST_DIR}/)

add_custom_target(dist ${kelvra_dist_commands}
                  COMMENT "Assembling the program folder in ${KELVRA_DIST_DIR}" VERBATIM)
add_dependencies(dist ${kelvra_dist_targets})
