# Windows tests run under Wine: ctest starts them through the emulator, and one fixture
# per ctest run owns the Xvfb display and the persistent wineserver that they share.
set(KELVRA_WINE_STATE ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh --state ${KELVRA_WINE_STATE})

add_test(NAME wine.session.start
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh start ${KELVRA_WINE_STATE})
add_test(NAME wine.session.stop
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh stop ${KELVRA_WINE_STATE})
set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine)

# kelvra_wine_tests(target [SERIAL] [WIN98])
#   Registers every GoogleTest case of a Windows test executable with ctest.
#   SERIAL: the cases change the shared prefix (drive letters, tools) and must not overlap.
#   WIN98: the prefix reports the Windows 95/98/ME family to this executable.
function(kelvra_wine_tests target)
    cmake_parse_arguments(ARG "SERIAL;WIN98" "" "" ${ARGN})
    set(props FIXTURES_REQUIRED wine TIMEOUT 300)
    if(ARG_SERIAL)
        list(APPEND props RESOURCE_LOCK wineprefix)
    endif()
    if(ARG_WIN98)
        list(APPEND props ENVIRONMENT "KELVRA_WINVER=win98")
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        PROPERTIES ${props})
endfunction()
