# Cross-compiles vormix for 64-bit ARM Linux (Debian's arm64) with
# g++-aarch64-linux-gnu; the tests run under qemu-aarch64.
set(VORMIX_CROSS_TRIPLE aarch64-linux-gnu)
set(VORMIX_CROSS_PROCESSOR aarch64)
set(VORMIX_CROSS_QEMU aarch64)
set(VORMIX_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
