# The Debian package: "cpack -G DEB" in the build folder. It carries the
# program (stripped), its man page and change log, compressed when gzip
# was found, the bash completion and the copyright file.
set(CPACK_PACKAGE_NAME vormix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vormix maintainers <maintainers@vormix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "dump .tap images of 60-bit tapes and restore their permanent files")
set(CPACK_PACKAGE_DESCRIPTION [[
Vormix reads .tap tape images written by a computer with 60-bit words
and six-bit characters. It shows every record as octal codes beside
display-code text, or as ASCII Fancy text, and lists or restores the
permanent files of an OZR PFDUMP tape.]])
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

if(GZIP_PROGRAM)
  set(vormix_packaged_manual packaged_manual)
else()
  set(vormix_packaged_manual manual)
endif()
# These components, all in the one package.
set(CPACK_COMPONENTS_ALL program ${vormix_packaged_manual} completion packaged_docs)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's package is for its target (the toolchain file names
# Debian's name of it); a native one's for this machine.
if(VORMIX_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VORMIX_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
