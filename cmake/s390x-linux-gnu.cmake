# Cross-compiles vormix for IBM Z Linux (Debian's s390x), a big-endian
# processor, with g++-s390x-linux-gnu; the tests run under qemu-s390x.
set(VORMIX_CROSS_TRIPLE s390x-linux-gnu)
set(VORMIX_CROSS_PROCESSOR s390x)
set(VORMIX_CROSS_QEMU s390x)
set(VORMIX_DEBIAN_ARCHITECTURE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
