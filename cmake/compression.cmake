# The compression libraries: each format that a found library decodes is
# read; a build without one says so for an image in that format. Each can
# be turned off (-DVORMIX_XZ=OFF, say), as a build for another system may
# lack it. Each format is one vormix_format call below, which gives it its
# option, finds its library, adds its decoder's file
# (tape/FORMAT_decoder.cc) to VORMIX_DECODER_SOURCES and gives the reader
# and the tape writer, through vormix_compression, its library and a
# VORMIX_HAVE_FORMAT definition of 1 or 0. Its row in kCompressionFormats
# (tape/compression.cc) reads that definition.
# A release must not come out quietly without a format its users expect:
# with VORMIX_REQUIRE_FORMATS, a format turned on whose library is missing
# stops the configuration.
option(VORMIX_REQUIRE_FORMATS "Fail where a format turned on has no library (the release's builds)" OFF)
option(VORMIX_STATIC_LIBS "Link the compression libraries and the C++ runtime into vormix (a distribution's package links its shared ones)" ON)

add_library(vormix_compression INTERFACE)

# The shared libraries cost each run of vormix more than the start of the
# program itself: libarchive alone brings eight more of its own, loaded and
# relocated before main. So a POSIX build links each library's static
# archive where its development package has one, and the C++ runtime
# (vormix_static_runtime, for the program); the C library stays shared.
# The Windows build is static throughout (cmake/mingw-w64.cmake).
add_library(vormix_static_runtime INTERFACE)
set(vormix_zstd_targets zstd::libzstd_shared)
set(vormix_library_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
if(VORMIX_STATIC_LIBS AND NOT WIN32)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a ${CMAKE_FIND_LIBRARY_SUFFIXES})
  set(ZLIB_USE_STATIC_LIBS ON)
  set(vormix_zstd_targets zstd::libzstd_static zstd::libzstd_shared)
  target_link_options(vormix_static_runtime INTERFACE -static-libstdc++ -static-libgcc)
endif()

# vormix_format(FORMAT NAME LIBRARY FOUND TARGETS FIND...): the format NAME
# ("gzip"), read when VORMIX_FORMAT is on and find_package(FIND...) sets
# FOUND, through the first of LIBRARY's TARGETS (a list) that the search
# defines.
set(VORMIX_DECODER_SOURCES "")
macro(vormix_format format name library found targets)
  option(VORMIX_${format} "Read ${name}-compressed images (${library})" ON)
  if(VORMIX_${format})
    find_package(${ARGN})
  endif()
  vormix_format_found(${format} ${name} "${found}" "${targets}")
endmacro()

function(vormix_format_found format name found targets)
  if(VORMIX_${format} AND ${found})
    list(GET targets -1 library)
    foreach(candidate IN LISTS targets)
      if(TARGET ${candidate})
        set(library ${candidate})
        break()
      endif()
    endforeach()
    target_link_libraries(vormix_compression INTERFACE ${library})
    target_compile_definitions(vormix_compression INTERFACE VORMIX_HAVE_${format}=1)
    set(VORMIX_HAVE_${format} ON PARENT_SCOPE)
    set(VORMIX_DECODER_SOURCES ${VORMIX_DECODER_SOURCES}
      ${PROJECT_SOURCE_DIR}/tape/${name}_decoder.cc PARENT_SCOPE)
  else()
    target_compile_definitions(vormix_compression INTERFACE VORMIX_HAVE_${format}=0)
    set(VORMIX_HAVE_${format} OFF PARENT_SCOPE)
    if(VORMIX_${format} AND VORMIX_REQUIRE_FORMATS)
      message(FATAL_ERROR "vormix: no library to read ${name}-compressed images is found: install its development package (tools/install-deps release), or turn the format off with -DVORMIX_${format}=OFF")
    endif()
    message(STATUS "vormix: images compressed with ${name} are not read by this build")
  endif()
endfunction()

vormix_format(GZIP gzip zlib ZLIB_FOUND ZLIB::ZLIB ZLIB)
vormix_format(BZIP2 bzip2 libbz2 BZIP2_FOUND BZip2::BZip2 BZip2)
vormix_format(XZ xz liblzma LIBLZMA_FOUND LibLZMA::LibLZMA LibLZMA)
# A build of zstd may lack its static library's target.
vormix_format(ZSTD zstd libzstd zstd_FOUND "${vormix_zstd_targets}" zstd CONFIG QUIET)
vormix_format(COMPRESS compress libarchive LibArchive_FOUND LibArchive::LibArchive LibArchive)
set(CMAKE_FIND_LIBRARY_SUFFIXES ${vormix_library_suffixes})
