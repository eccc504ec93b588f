# Cross-builds the Windows plugin (and its simulated host) on Linux with
# Debian's MinGW-w64, win32 thread model: g++-mingw-w64-x86-64-win32 and
# binutils-mingw-w64-x86-64. Not the posix model: its threads layer, linked
# into the plugin, keeps a thread handle and an event for the loading thread
# that no unload gives back, so every reload of the plugin would leak them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)

function(korvane_mingw_tool variable program package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "${program} not found: install the Debian package ${package} "
                        "(bash scripts/setup.sh does)")
  endif()
endfunction()

korvane_mingw_tool(CMAKE_CXX_COMPILER ${triplet}-g++-win32 g++-mingw-w64-x86-64-win32)
korvane_mingw_tool(CMAKE_RC_COMPILER ${triplet}-windres binutils-mingw-w64-x86-64)
korvane_mingw_tool(CMAKE_DLLTOOL ${triplet}-dlltool binutils-mingw-w64-x86-64)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program of this build carries its C and C++ runtimes, so that Wine,
# like a player's machine, needs no MinGW DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)
