# Cross-compiles a 64-bit Windows program with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64-posix); the tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORMIX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORMIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORMIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VORMIX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORMIX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Libraries found for the program (zlib of libz-mingw-w64-dev, say) are
# the static ones, so that vormix.exe needs no DLL of its own.
set(ZLIB_USE_STATIC_LIBS ON)

# One self-contained vormix.exe: libstdc++, libgcc and winpthread linked
# in, so that it needs only the DLLs of Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# No link time in the PE header: the same source gives the same bytes.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")

set(CMAKE_CROSSCOMPILING_EMULATOR wine CACHE STRING "Runs the tests")
