# System libraries that the programs need only for some actions (file dialogs, the shell):
# imported at their first call instead of at start-up, which under Wine spares loading them
# and what they pull in (the printing spooler, among others) before the first window shows.
# cmake/delay/<name>.def lists the functions that we call; a function missing there is
# found in the usual import library instead.
find_program(KELVRA_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
set(KELVRA_DELAY_LIBS "")
foreach(name shell32 comdlg32)
    set(def ${PROJECT_SOURCE_DIR}/cmake/delay/${name}.def)
    set(lib ${CMAKE_BINARY_DIR}/delay/lib${name}_delay.a)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/delay)
    execute_process(COMMAND ${KELVRA_DLLTOOL} --input-def ${def} --dllname ${name}.dll
                            --output-delaylib ${lib}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dlltool could not make ${lib}")
    endif()
    list(APPEND KELVRA_DELAY_LIBS ${lib})
endforeach()
