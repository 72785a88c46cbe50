#!/usr/bin/env bash
# Builds the compression libraries of the web build for WebAssembly, from
# Debian's source packages, into PREFIX (include/, lib/, lib/cmake/): zlib,
# libbz2, liblzma, libzstd and libarchive (its compress reader alone). The
# sources are fetched with "apt-get source" into SOURCES unless they are
# there (the Debian sources file must have deb-src among its Types); a
# library already in PREFIX is not built again while what it is built
# from stays the same, so that the build trees of one checkout can share
# one PREFIX (one run at a time: each waits for the lock PREFIX.lock).
#   web/libraries.sh SOURCES PREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sources=$(realpath -m "$1")
prefix=$(realpath -m "$2")
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9

# What the libraries are built from: this script and the checks' results,
# emcc, and the versions of the source packages that apt offers. A PREFIX
# and SOURCES built from anything else are built again from nothing.
packages=(zlib bzip2 xz-utils libzstd libarchive)
inputs=$({
  cat "$here/libraries.sh" "$here/libarchive_checks.cmake"
  emcc -dumpversion
  for package in "${packages[@]}"; do
    apt-cache showsrc "$package" | sed -n "s/^Version: /$package /p" | sort -u
  done
} | sha256sum)
if [[ "$(cat "$prefix/inputs" 2>/dev/null)" != "$inputs" ]]; then
  rm -rf "$prefix" "$sources"
fi
mkdir -p "$sources" "$prefix/include" "$prefix/lib"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${VORMIX_WEB_JOBS:-8}
# The paths of the sources stay out of what is built from them.
cflags="-O2 -ffile-prefix-map=$sources=."
defines=""

# fetch PACKAGE: the package's sources, Debian's patches applied, in
# SOURCES/PACKAGE. The newest version comes first; where the security
# archive lists a version it does not hold, the main archive's is taken.
fetch() {
  local package=$1 dir="$sources/$1"
  [[ -d "$dir" ]] && return
  local download="$sources/download-$package"
  rm -rf "$download" && mkdir -p "$download"
  local version fetched=
  for version in "" $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -ru); do
    if (cd "$download" && apt-get source -qq --download-only "$package${version:+=$version}" >/dev/null 2>&1); then
      fetched=yes
      break
    fi
    rm -f "$download"/*
  done
  [[ -n "$fetched" ]] || {
    echo "web/libraries.sh: cannot fetch the source package $package (apt-get source needs deb-src among the Types of the Debian sources file: tools/install-deps web adds it)" >&2
    exit 1
  }
  (cd "$download" && dpkg-source --no-check -x ./*.dsc "$dir" >/dev/null)
  rm -rf "$download"
}

# archive NAME FILE...: compiles the C files into PREFIX/lib/libNAME.a.
archive() {
  local name=$1
  shift
  local objects=() pids=() file pid
  for file in "$@"; do
    emcc $cflags $defines -c "$file" -o "${file%.c}.o" &
    pids+=($!)
    objects+=("${file%.c}.o")
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  emar rcs "$prefix/lib/lib$name.a" "${objects[@]}"
}

build_zlib() {
  fetch zlib
  cd "$sources/zlib"
  # What zlib's configure finds on a POSIX system.
  defines="-DHAVE_UNISTD_H -DHAVE_STDARG_H"
  archive z adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c \
    gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp zlib.h zconf.h "$prefix/include/"
}

build_bzip2() {
  fetch bzip2
  cd "$sources/bzip2"
  archive bz2 blocksort.c huffman.c crctable.c randtable.c compress.c \
    decompress.c bzlib.c
  cp bzlib.h "$prefix/include/"
}

# cmake_configure DIR ARGS...: configures a CMake project with
# emscripten's toolchain, in DIR/build-wasm.
cmake_configure() {
  local dir=$1
  shift
  emcmake cmake -S "$dir" -B "$dir/build-wasm" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$cflags" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/build-wasm.log" 2>&1 ||
    { tail -30 "$dir/build-wasm.log" >&2; exit 1; }
}

# cmake_build DIR ARGS...: builds what cmake_configure configured, with
# cmake --build's ARGS.
cmake_build() {
  local dir=$1
  shift
  cmake --build "$dir/build-wasm" -j"$jobs" "$@" >>"$dir/build-wasm.log" 2>&1 ||
    { tail -30 "$dir/build-wasm.log" >&2; exit 1; }
}

# cmake_library DIR ARGS...: configures, builds and installs a CMake
# project with emscripten's toolchain.
cmake_library() {
  cmake_configure "$@"
  cmake_build "$1"
  cmake --install "$1/build-wasm" >>"$1/build-wasm.log" 2>&1
}

build_xz() {
  fetch xz-utils
  cmake_library "$sources/xz-utils" -DENABLE_THREADS=OFF -DCMAKE_C_BYTE_ORDER=LITTLE_ENDIAN
}

build_zstd() {
  fetch libzstd
  cmake_library "$sources/libzstd/build/cmake" -DZSTD_BUILD_PROGRAMS=OFF \
    -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF \
    -DZSTD_BUILD_TESTS=OFF -DZSTD_LEGACY_SUPPORT=OFF
}

# libarchive without any library of its own: the compress (.Z) reader is
# its own code.
build_libarchive() {
  fetch libarchive
  local off=()
  local feature
  for feature in NETTLE OPENSSL LIBB2 LZ4 LZO LZMA ZSTD ZLIB BZip2 LIBXML2 EXPAT \
    PCREPOSIX LIBGCC CNG TAR CPIO CAT XATTR ACL ICONV TEST COVERAGE MBEDTLS \
    INSTALL WERROR; do
    off+=("-DENABLE_$feature=OFF")
  done
  # The checks' results as this emscripten gives them, where they are known.
  local checks=()
  if [[ "$(emcc -dumpversion)" == 3.1.6 ]]; then
    checks=(-C "$here/libarchive_checks.cmake")
  fi
  local dir=$sources/libarchive
  cmake_configure "$dir" "${checks[@]}" "${off[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON
  # Its shared library and its static one are both libarchive.a here, and
  # two jobs would write that file at once: the static one alone is built,
  # and taken with the headers that the reader includes.
  cmake_build "$dir" --target archive_static
  cp "$dir/build-wasm/libarchive/libarchive.a" "$prefix/lib/"
  cp "$dir/libarchive/archive.h" "$dir/libarchive/archive_entry.h" "$prefix/include/"
}

[[ -f "$prefix/lib/libz.a" ]] || (build_zlib)
[[ -f "$prefix/lib/libbz2.a" ]] || (build_bzip2)
[[ -f "$prefix/lib/liblzma.a" ]] || (build_xz)
[[ -f "$prefix/lib/libzstd.a" ]] || (build_zstd)
[[ -f "$prefix/lib/libarchive.a" ]] || (build_libarchive)
echo "$inputs" >"$prefix/inputs"
