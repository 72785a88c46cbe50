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

add_library(vormix_compression INTERFACE)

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
vormix_format(ZSTD "zstd_FOUND" zstd::libzstd_shared)
if(VORMIX_COMPRESS)
  find_package(LibArchive)
endif()
vormix_format(COMPRESS "LibArchive_FOUND" LibArchive::LibArchive)
