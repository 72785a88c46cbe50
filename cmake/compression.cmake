# The compression libraries: each format that a found library decodes is
# read; a build without one says so for an image in that format. Each can
# be turned off (-DVORMIX_XZ=OFF, say), as a build for another system may
# lack it. vormix_compression carries the libraries and a VORMIX_HAVE_*
# definition of 1 or 0 for each format, to the reader and the tape writer.
option(VORMIX_GZIP "Read gzip-compressed images (zlib)" ON)
option(VORMIX_BZIP2 "Read bzip2-compressed images (libbz2)" ON)
option(VORMIX_XZ "Read xz-compressed images (liblzma)" ON)
option(VORMIX_ZSTD "Read zstd-compressed images (libzstd)" ON)
option(VORMIX_COMPRESS "Read compress (.Z) images (libarchive)" ON)

option(VORMIX_STATIC_LIBS "Link the compression libraries and the C++ runtime into vormix (a distribution's package links its shared ones)" ON)

add_library(vormix_compression INTERFACE)

# The shared libraries cost each run of vormix more than the start of the
# program itself: libarchive alone brings eight more of its own, loaded and
# relocated before main. So a POSIX build links each library's static
# archive where its development package has one, and the C++ runtime
# (vormix_static_runtime, for the program); the C library stays shared.
# The Windows build is static throughout (cmake/mingw-w64.cmake).
add_library(vormix_static_runtime INTERFACE)
set(vormix_zstd_target zstd::libzstd_shared)
set(vormix_library_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
if(VORMIX_STATIC_LIBS AND NOT WIN32)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a ${CMAKE_FIND_LIBRARY_SUFFIXES})
  set(ZLIB_USE_STATIC_LIBS ON)
  set(vormix_zstd_target zstd::libzstd_static)
  target_link_options(vormix_static_runtime INTERFACE -static-libstdc++ -static-libgcc)
endif()

# vormix_format(FORMAT FOUND TARGET...): FORMAT's library when VORMIX_FORMAT
# is on and FOUND.
function(vormix_format format found)
  if(VORMIX_${format} AND ${found})
    target_link_libraries(vormix_compression INTERFACE ${ARGN})
    target_compile_definitions(vormix_compression INTERFACE VORMIX_HAVE_${format}=1)
    set(VORMIX_HAVE_${format} ON PARENT_SCOPE)
  else()
    target_compile_definitions(vormix_compression INTERFACE VORMIX_HAVE_${format}=0)
    set(VORMIX_HAVE_${format} OFF PARENT_SCOPE)
    message(STATUS "vormix: images compressed with ${format} are not read by this build")
  endif()
endfunction()

if(VORMIX_GZIP)
  find_package(ZLIB)
endif()
vormix_format(GZIP "ZLIB_FOUND" ZLIB::ZLIB)
if(VORMIX_BZIP2)
  find_package(BZip2)
endif()
vormix_format(BZIP2 "BZIP2_FOUND" BZip2::BZip2)
if(VORMIX_XZ)
  find_package(LibLZMA)
endif()
vormix_format(XZ "LIBLZMA_FOUND" LibLZMA::LibLZMA)
if(VORMIX_ZSTD)
  find_package(zstd CONFIG QUIET)
endif()
if(zstd_FOUND AND NOT TARGET ${vormix_zstd_target})
  set(vormix_zstd_target zstd::libzstd_shared)  # a build of zstd without it
endif()
vormix_format(ZSTD "zstd_FOUND" ${vormix_zstd_target})
if(VORMIX_COMPRESS)
  find_package(LibArchive)
endif()
vormix_format(COMPRESS "LibArchive_FOUND" LibArchive::LibArchive)
set(CMAKE_FIND_LIBRARY_SUFFIXES ${vormix_library_suffixes})
