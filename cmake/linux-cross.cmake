# The part that Linux cross builds share: Debian's cross compiler for
# VORMIX_CROSS_TRIPLE (package g++-TRIPLE), the libraries of Debian's
# multiarch packages of that architecture (zlib1g-dev:arm64, ...; a library
# not installed for it leaves its format out, as compression.cmake says),
# and the tests run under qemu-user (package qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VORMIX_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${VORMIX_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VORMIX_CROSS_TRIPLE}-g++)
# Libraries and their CMake files in /usr/lib/TRIPLE alone, never the
# build machine's.
set(CMAKE_LIBRARY_ARCHITECTURE ${VORMIX_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${VORMIX_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VORMIX_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)

# The target's C library: that of Debian's multiarch package (libc6:arm64,
# which the -dev:arm64 packages bring), else the cross compiler's. Never
# the one's loader with the other's libraries (qemu's -L given while the
# multiarch one is there), which hangs at the first fork.
if(EXISTS /lib/${VORMIX_CROSS_TRIPLE}/libc.so.6)
  set(vormix_qemu qemu-${VORMIX_CROSS_QEMU})
else()
  set(vormix_qemu qemu-${VORMIX_CROSS_QEMU};-L;/usr/${VORMIX_CROSS_TRIPLE})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${vormix_qemu} CACHE STRING "Runs the tests")
