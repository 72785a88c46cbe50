#!/usr/bin/env bash
# The Debian package of a configured build tree: builds it with cpack into
# PACKAGE_DIR and checks that it holds exactly the stripped program, the
# compressed man page, the bash completion, the copyright file and the
# compressed change log, each as the source or build tree has it, with the modes and
# owner a package needs. Leaves the package and its files, unpacked in
# PACKAGE_DIR/root, for further checks.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR PACKAGE_DIR
# (CPACK names the cpack to run; default: cpack on the PATH)
set -euo pipefail
source_dir=$1
build_dir=$2
package_dir=$3

fail() {
  echo "package: $*" >&2
  exit 1
}

rm -rf "$package_dir"
mkdir -p "$package_dir"
if ! "${CPACK:-cpack}" -G DEB --config "$build_dir/CPackConfig.cmake" \
  -B "$package_dir" >"$package_dir/cpack.log" 2>&1; then
  cat "$package_dir/cpack.log" >&2
  fail "cpack failed"
fi
shopt -s nullglob
debs=("$package_dir"/*.deb)
((${#debs[@]} == 1)) || fail "cpack made ${#debs[@]} packages in $package_dir"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[[ ${deb##*/} == "vormix_${version}_$(dpkg --print-architecture).deb" ]] ||
  fail "the package is named ${deb##*/}"

# Exactly these files, and nothing else: mode, owner, path.
expected="-rwxr-xr-x root/root ./usr/bin/vormix
-rw-r--r-- root/root ./usr/share/bash-completion/completions/vormix
-rw-r--r-- root/root ./usr/share/doc/vormix/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/vormix/copyright
-rw-r--r-- root/root ./usr/share/man/man1/vormix.1.gz"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort -k3)
[[ $files == "$expected" ]] ||
  fail "holds"$'\n'"$files"$'\n'"instead of"$'\n'"$expected"

root=$package_dir/root
dpkg-deb -x "$deb" "$root"
cmp -s <(zcat "$root/usr/share/man/man1/vormix.1.gz") "$source_dir/man/vormix.1" ||
  fail "the man page differs from man/vormix.1"
cmp -s "$root/usr/share/bash-completion/completions/vormix" \
  "$build_dir/completion/vormix" || fail "the completion differs from the one the build wrote"

changelog="$root/usr/share/doc/vormix/changelog.gz"
cmp -s <(zcat "$changelog") "$source_dir/packaging/changelog" ||
  fail "the change log differs from packaging/changelog"
# Debian's parser reads every entry, the package's version first, and the
# same releases as NEWS.md.
if command -v dpkg-parsechangelog >/dev/null; then
  releases=$(zcat "$changelog" | dpkg-parsechangelog -l- --all --format rfc822 |
    sed -n 's/^Version: //p' | paste -sd' ')
  news=$(sed -n 's/^## \([0-9][0-9.]*\)$/\1/p' "$source_dir/NEWS.md" | paste -sd' ')
  [[ $releases == "$version "* || $releases == "$version" ]] ||
    fail "the change log's releases are '$releases', not $version first"
  [[ $releases == "$news" ]] ||
    fail "the change log lists '$releases', NEWS.md '$news'"
fi

# The copyright file in Debian's machine-readable format: one paragraph for
# every file, the holder and the licence text of LICENSE, its empty lines
# written " .".
copyright="$root/usr/share/doc/vormix/copyright"
head -1 "$copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
for field in "Upstream-Name: vormix" "Files: *" "Copyright: $holder" "License: Expat"; do
  grep -qxF "$field" "$copyright" || fail "the copyright file lacks '$field'"
done
licence_text=$(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 |
  sed -e 's/^ //' -e 's/^\.$//')
cmp -s <(echo "$licence_text") <(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE") ||
  fail "the copyright file's licence text differs from LICENSE"

binary="$root/usr/bin/vormix"
[[ $("$binary" --version) == "vormix $version" ]] ||
  fail "the packaged binary is not version $version"
sections=$(readelf -SW "$binary")
[[ $sections != *.symtab* ]] || fail "the binary is not stripped"
[[ $sections != *" .comment "* ]] || fail "the binary keeps its .comment section"
echo "package: ${deb##*/} holds the five files, as the source tree has them"
