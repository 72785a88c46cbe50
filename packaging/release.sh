#!/usr/bin/env bash
# The release, into BUILD_DIR/dist: for Linux on x86-64 and on 64-bit ARM
# a tarball, vormix-VERSION-linux-ARCH.tar.gz (the program, which needs
# nothing but the C library, its man page, its bash completion, README.md,
# LICENSE and NEWS.md); the Windows zip, vormix-VERSION-win64.zip; the
# Debian packages vormix_VERSION_amd64.deb and vormix_VERSION_arm64.deb;
# the browser page, vormix-VERSION.html, unless VORMIX_RELEASE_WEB=OFF;
# and SHA256SUMS of them all. Each is built in a tree of its own under
# BUILD_DIR, without the tests. The bytes depend on the source alone:
# not on where it stands or the umask (each file's mode and time are set),
# nor the day (SOURCE_DATE_EPOCH, by default the time of the checkout's
# last commit). `cmake --workflow --preset release` runs it.
# Usage: release.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)
mkdir -p "$1"
build=$(cd "$1" && pwd -P)
out=$build/dist
version=$(sed -n 's/^project(vormix VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022
# Each build runs its own make, not as a part of the one that runs this.
unset MAKEFLAGS MFLAGS MAKELEVEL
# Debian's emscripten finds its own modules there under any node.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
page=${VORMIX_RELEASE_WEB:-ON}

# Each compiler and tool that the release is built with, and the Debian
# package that holds it, looked for before any build starts: a machine
# without one is told at once what it lacks.
missing=()
while read -r command package for_page; do
  [[ $for_page == page && $page != ON ]] && continue
  command -v "$command" >/dev/null || missing+=("$package")
done <<'EOF'
aarch64-linux-gnu-g++ g++-aarch64-linux-gnu -
x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix -
zip zip -
emcc emscripten page
npm npm page
dpkg-source dpkg-dev page
EOF
if ((${#missing[@]} > 0)); then
  echo "release: this machine lacks ${missing[*]}: tools/install-deps release installs what the release is built with (or configure the release with -DVORMIX_RELEASE_WEB=OFF to leave the browser page out)" >&2
  exit 1
fi

# The program, built in BUILD_DIR/NAME with the options after NAME. The
# paths of the source and build trees stay out of what it is built from.
build_tree() {
  local name=$1
  shift
  local prefix_map="-ffile-prefix-map=$source_dir=. -ffile-prefix-map=$build/$name=."
  cmake -S "$source_dir" -B "$build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DVORMIX_TESTS=OFF -DVORMIX_BENCH=OFF -DVORMIX_REQUIRE_FORMATS=ON \
    -DCMAKE_CXX_FLAGS="$prefix_map" "$@" >"$build/$name.log"
  cmake --build "$build/$name" -j8 >>"$build/$name.log"
}

# The files under folder $2 of $1, as an archive $3 would hold them: every
# one with the time SOURCE_DATE_EPOCH and the mode 644, or 755 for a
# folder or a program.
normalize() {
  find "$1/$2" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  find "$1/$2" -type d -exec chmod 755 {} +
  find "$1/$2" -type f -exec chmod 644 {} +
  find "$1/$2" -type f \( -name vormix -o -name vormix.exe \) -exec chmod 755 {} +
}

# Installs the components named in $2 (separated by blanks) of build tree
# $1, stripped, into BUILD_DIR/stage/$3.
stage() {
  local tree=$1 components=$2 top=$3 component
  rm -rf "${build:?}/stage/$top"
  for component in $components; do
    cmake --install "$build/$tree" --prefix "$build/stage/$top" --strip \
      --component "$component" >/dev/null
  done
}

# A tarball of BUILD_DIR/stage/$1 into dist/$1.tar.gz: names sorted, owner
# root, no time in the gzip header.
tarball() {
  tar -C "$build/stage" --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --format=gnu -cf - "$1" | gzip -9 -n >"$out/$1.tar.gz"
}

rm -rf "$out" "$build/stage"
mkdir -p "$out" "$build/stage"

# The browser page: the core compiled to WebAssembly by emscripten, with
# the compression libraries that web/libraries.sh builds from Debian's
# source packages, and fflate at package-lock.json's version. The
# libraries are the checkout's, which the preset web's build shares (built
# again when what they are built from changes); a release built elsewhere
# builds its own, and .ci/release finds the same bytes.
# Most of its build is the libraries' configure checks, one compiler run
# after another, so it runs beside the other builds; a failure of theirs
# waits for it before the script ends.
if [[ $page == ON ]]; then
  build_tree web -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DVORMIX_HARDENING=OFF -DVORMIX_WEB_LIBRARIES_DIR="$source_dir/build-wasm-libraries" &
  page_build=$!
  trap wait EXIT
fi

for arch in x86_64 arm64; do
  toolchain=()
  [[ $arch == arm64 ]] && toolchain=(-DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/aarch64-linux-gnu.cmake")
  build_tree "linux-$arch" "${toolchain[@]}"
  top=vormix-$version-linux-$arch
  stage "linux-$arch" "program manual completion" "$top"
  cp "$source_dir/README.md" "$source_dir/LICENSE" "$source_dir/NEWS.md" "$build/stage/$top/"
  normalize "$build/stage" "$top"
  tarball "$top"

  # The Debian package links the system's shared libraries, as Debian asks.
  build_tree "deb-$arch" "${toolchain[@]}" -DVORMIX_STATIC_LIBS=OFF
  rm -rf "$build/deb-$arch/cpack"
  cpack -G DEB --config "$build/deb-$arch/CPackConfig.cmake" -B "$build/deb-$arch/cpack" >/dev/null
  cp "$build/deb-$arch"/cpack/vormix_*.deb "$out/"
done

# Debian's MinGW-w64 has zlib alone among the compression libraries: the
# Windows program reads gzip, and says of the other formats that it cannot.
build_tree windows -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64.cmake" -DVORMIX_HARDENING=OFF \
  -DVORMIX_BZIP2=OFF -DVORMIX_XZ=OFF -DVORMIX_ZSTD=OFF -DVORMIX_COMPRESS=OFF
top=vormix-$version-win64
stage windows "program windows_docs" "$top"
normalize "$build/stage" "$top"
(cd "$build/stage" && find "$top" -type f | sort | zip -X -D -q -9 -@ "$out/$top.zip")

if [[ $page == ON ]]; then
  wait "$page_build" || {
    echo "release: the browser page failed to build (see $build/web.log)" >&2
    exit 1
  }
  cp "$build/web/vormix.html" "$out/vormix-$version.html"
fi

(cd "$out" && sha256sum -- * >SHA256SUMS)
echo "release: $out"
(cd "$out" && cat SHA256SUMS)
