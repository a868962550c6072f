# What each library may include, kept by the compiler.
#
# Files include each other by their path from the top of the tree
# ("lists/list_store.h"), but no library has the top of the tree on its
# include path. Each folder or header that may be included has a root of its
# own in the build tree, a folder that holds nothing but a link to it at the
# same path; a library names the roots it sees:
#
#   kelvad_sees(TARGET PRIVATE|PUBLIC|INTERFACE PATH...)
#       TARGET's own sources (PRIVATE), or also what links it (PUBLIC,
#       INTERFACE), may include what lies below each PATH, a folder or a
#       header of the source tree ("lists", "platform/win32.h"). An include
#       of anything else is not found.
#
#   kelvad_forbid(TARGET WHY HEADER...)
#       An include of any HEADER (a system header such as sqlite3.h, which
#       every include path reaches) by TARGET's own sources stops the build,
#       saying WHY.
#
# A library links the libraries below it PUBLIC, so that what sees it sees
# them too; one that must not pass on what it sees links LINK_ONLY.
# tests/layers/includes.sh checks what a compiler cannot: includes by a
# relative path, and the order of the application's folders.

set(KELVAD_ROOTS "${CMAKE_BINARY_DIR}/roots")

# The include root of PATH, made on first use.
function(kelvad_root path out)
    string(REPLACE "/" "+" name "${path}")
    set(root "${KELVAD_ROOTS}/${name}")
    if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${path}")
        message(FATAL_ERROR "kelvad_root: ${path} is not in the source tree")
    endif()
    if(NOT IS_SYMLINK "${root}/${path}")
        cmake_path(GET path PARENT_PATH parent)
        file(MAKE_DIRECTORY "${root}/${parent}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${path}" "${root}/${path}" SYMBOLIC)
    endif()
    set(${out} "${root}" PARENT_SCOPE)
endfunction()

function(kelvad_sees target scope)
    foreach(path IN LISTS ARGN)
        kelvad_root("${path}" root)
        target_include_directories(${target} ${scope} "${root}")
    endforeach()
endfunction()

function(kelvad_forbid target why)
    set(folder "${CMAKE_BINARY_DIR}/forbidden/${target}")
    foreach(header IN LISTS ARGN)
        file(CONFIGURE OUTPUT "${folder}/${header}" CONTENT "#error \"${why}\"\n" @ONLY)
    endforeach()
    target_include_directories(${target} BEFORE PRIVATE "${folder}")
endfunction()

# The headers of SQLite and ncurses, which only the registry and the
# terminal front end include.
set(KELVAD_SQLITE_HEADERS sqlite3.h sqlite3ext.h)
set(KELVAD_NCURSES_HEADERS curses.h ncurses.h ncursesw/curses.h ncursesw/ncurses.h term.h ncursesw/term.h)

# A library of the application: besides what it names, it sees the platform
# only through platform/win32.h (kelvad_platform), never SQLite or ncurses.
function(kelvad_application_library target)
    kelvad_forbid(${target} "the application sees the platform only through platform/win32.h"
                  ${KELVAD_SQLITE_HEADERS} ${KELVAD_NCURSES_HEADERS})
endfunction()
