# Shared compile settings and helpers for every Paneo target.

add_library(paneo_options INTERFACE)
target_compile_options(paneo_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
    # xcb/xkb.h names a member `explicit`: its includers rename it with a macro.
    $<$<CXX_COMPILER_ID:Clang>:-Wno-keyword-macro>)
target_compile_definitions(paneo_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH
    QT_STRICT_ITERATORS)

# paneo_add_library(<target> [SOURCES ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A module library; its folder is its public include root.
function(paneo_add_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE paneo_options ${ARG_PRIVATE_LIBS})
endfunction()

# paneo_add_test(<target> MODULE <folder label> KIND unit|x11|net [SERIAL] SOURCES ... [LIBS ...])
# One gtest binary. Discovery runs without a display; every test gets the
# module label and its kind. x11 tests start their own X server per process.
# SERIAL keeps the binary's tests from running beside others (for tests that
# race a real window manager's timing, such as pointer drags).
function(paneo_add_test target)
    cmake_parse_arguments(ARG "SERIAL" "MODULE;KIND" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_KIND MATCHES "^(unit|x11|net)$")
        message(FATAL_ERROR "paneo_add_test(${target}): KIND must be unit, x11 or net")
    endif()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE paneo_options ${ARG_LIBS} PaneoTestSupport)
    if(ARG_KIND STREQUAL "x11")
        target_link_libraries(${target} PRIVATE PaneoTestMainX11)
        set(timeout 120)
    else()
        target_link_libraries(${target} PRIVATE PaneoTestMain)
        set(timeout 60)
    endif()
    # The module label goes on the folder: gtest_discover_tests flattens a
    # list given in PROPERTIES, so it can carry only one label per test.
    get_directory_property(labels LABELS)
    if(NOT ARG_MODULE IN_LIST labels)
        set_property(DIRECTORY APPEND PROPERTY LABELS ${ARG_MODULE})
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        PROPERTIES LABELS ${ARG_KIND} TIMEOUT ${timeout} RUN_SERIAL ${ARG_SERIAL})
endfunction()
