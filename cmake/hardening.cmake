# The hardening that dpkg-buildflags gives a Debian package: a position-
# independent executable, fortified C library calls (they need the
# optimizer, so not in a Debug build), a stack protector, and relocations
# made read-only at start-up (full RELRO with BIND_NOW). They go to the
# project's targets through vormix_options.
option(VORMIX_HARDENING "Build with the hardening flags of a Debian package" ON)
if(VORMIX_HARDENING)
  # The libraries are static and go into the executable alone, so they are
  # compiled as its code (-fPIE), not as a shared library's (-fPIC), which
  # would keep their functions from being inlined into one another.
  target_compile_options(vormix_options INTERFACE -fPIE)
  target_link_options(vormix_options INTERFACE -pie)
  target_compile_options(vormix_options INTERFACE
    -fstack-protector-strong -Wformat -Werror=format-security
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  target_link_options(vormix_options INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
