#!/usr/bin/env bash
# Whole-program throughput and peak memory of vormix, side by side with the
# plain tools that read or copy the same bytes.
#
# usage: bench/run.sh [SIZE_MIB [BUILD_DIR]]
#   SIZE_MIB   size of each tape image in MiB (default $BENCH_MIB, else 96)
#   BUILD_DIR  a CMake build tree (default $BENCH_BUILD_DIR, else a Release
#              tree build-bench beside this folder, configured if need be);
#              vormix and make_bench_tapes are brought up to date in it
# environment:
#   BENCH_RUNS      timed runs of each command (default 7)
#   BENCH_WORK_DIR  where the images and outputs go (default BUILD_DIR/bench-data)
#
# Each comparison runs its two commands in alternation, after one run of
# each to warm the page cache, with standard output on /dev/null and
# standard error in a file of WORK; the figure is the median wall time, and
# every run's time is shown below it. The four actions are compared with
# the plain tools, and the options and actions added to them with the
# action they extend, so that neither falls behind. Peak resident memory
# comes from one run of each vormix command under /usr/bin/time. The
# script exits 0 when it has run, whether or not the targets are met: on a
# small image the ratios are only indicative.
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and in awk

readonly REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
readonly SIZE_MIB=${1:-${BENCH_MIB:-96}}
BUILD_DIR=${2:-${BENCH_BUILD_DIR:-$REPO/build-bench}}
readonly RUNS=${BENCH_RUNS:-7}
readonly RSS_LIMIT_KIB=8192

die() { echo "bench: $*" >&2; exit 1; }

[[ $SIZE_MIB =~ ^[1-9][0-9]*$ ]] || die "size must be a whole number of MiB, not '$SIZE_MIB'"
[[ $RUNS =~ ^[1-9][0-9]*$ ]] || die "BENCH_RUNS must be a positive number"
(( BASH_VERSINFO[0] >= 5 )) || die "needs bash 5 (EPOCHREALTIME)"
[[ -x /usr/bin/time ]] || die "needs /usr/bin/time for peak memory (Debian package 'time')"

# --- build --------------------------------------------------------------
if [[ ! -f $BUILD_DIR/CMakeCache.txt ]]; then
  cmake -S "$REPO" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
cmake --build "$BUILD_DIR" -j "$(nproc)" --target vormix make_bench_tapes >/dev/null ||
  die "cannot build vormix and make_bench_tapes in $BUILD_DIR (configured with VORMIX_BENCH=OFF?)"
readonly VORMIX=$BUILD_DIR/vormix
readonly MAKE_TAPES=$BUILD_DIR/bench/make_bench_tapes

# --- images -------------------------------------------------------------
readonly WORK=${BENCH_WORK_DIR:-$BUILD_DIR/bench-data}
readonly RAW=$WORK/raw.tap          # records of 3840 pseudo-random bytes
readonly DUMP=$WORK/dump.tap        # a dump tape of files of 100 blocks
readonly TEXT63=$WORK/text63.tap    # the same, its files text in display63,
readonly TEXT612=$WORK/text612.tap  # in 6/12
readonly TEXT812=$WORK/text812.tap  # and in 8/12
readonly RAW_TEXT=$WORK/dumpraw.txt # vormix's own dumpraw output of RAW
readonly PACKED=$WORK/text63.tap    # TEXT63 compressed by each tool: .gz and so on
readonly RANDOM_GROUND=$WORK/random.tap  # a refused header, then random bytes
readonly ZERO_GROUND=$WORK/zeros.tap     # a refused header, then a hole of zeros
# The same records in the other containers, and as 7-track frames in tap
# (with -7) and in p7b: raw-CONTAINER.tap and dump-CONTAINER.tap.
readonly -a CONTAINERS=(tap-be tpc aws tap-7 p7b)
readonly OUT=$WORK/restore          # where pfload and cp write
mkdir -p "$WORK"
"$MAKE_TAPES" raw "$SIZE_MIB" "$RAW"
"$MAKE_TAPES" dump "$SIZE_MIB" "$DUMP"
"$MAKE_TAPES" display63 "$SIZE_MIB" "$TEXT63"
"$MAKE_TAPES" 6/12 "$SIZE_MIB" "$TEXT612"
"$MAKE_TAPES" 8/12 "$SIZE_MIB" "$TEXT812"
"$VORMIX" -a dumpraw "$RAW" >"$RAW_TEXT"
# Each format at its tool's fastest setting, one stream, as most archives
# keep their images.
gzip -1 -c "$TEXT63" >"$PACKED.gz"
bzip2 -1 -c "$TEXT63" >"$PACKED.bz2"
xz -0 -T1 -c "$TEXT63" >"$PACKED.xz"
zstd -1 -q -c "$TEXT63" >"$PACKED.zst"
# The search past damage: a header of 5000 bytes, which -r reads on past,
# then SIZE_MIB of ground without a record.
printf '\x88\x13\x00\x00' >"$RANDOM_GROUND"
head -c "$((SIZE_MIB << 20))" /dev/urandom >>"$RANDOM_GROUND"
printf '\x88\x13\x00\x00' >"$ZERO_GROUND"
truncate -s "$((SIZE_MIB << 20))" "$ZERO_GROUND"
for container in "${CONTAINERS[@]}"; do
  # tap-7: tap, 7-track frames.
  written_as=("${container%-7}")
  if [[ $container == *-7 ]]; then written_as+=(7); fi
  "$MAKE_TAPES" raw "$SIZE_MIB" "$WORK/raw-$container.tap" "${written_as[@]}"
  "$MAKE_TAPES" dump "$SIZE_MIB" "$WORK/dump-$container.tap" "${written_as[@]}"
done

# --- the commands compared ----------------------------------------------
# Every command runs in OUT, so that pfload and cp write into the same
# directory; OUT is emptied (and the disk brought up to date) before each
# run.
readonly -a dumpraw=("$VORMIX" -a dumpraw "$RAW")
readonly -a dumpaf=("$VORMIX" -a dumpaf "$RAW")
readonly -a pflist=("$VORMIX" -a pflist "$DUMP")
readonly -a pfload=("$VORMIX" -a pfload "$DUMP")
readonly -a dumpraw_p=("$VORMIX" -p -a dumpraw "$RAW")
readonly -a pflist_p=("$VORMIX" -p -a pflist "$DUMP")
readonly -a pflist_v=("$VORMIX" -v -a pflist "$DUMP")
readonly -a scan=("$VORMIX" -a scan "$RAW")
readonly -a pflist_v_json=("$VORMIX" -v --json -a pflist "$DUMP")
readonly -a scan_json=("$VORMIX" --json -a scan "$RAW")
readonly -a pfcat=("$VORMIX" -a pfcat "$DUMP")
readonly -a pfcat_display=("$VORMIX" -t display -a pfcat "$DUMP")
readonly -a pfload_display=("$VORMIX" -t display -a pfload "$DUMP")
readonly -a pfcat_display63=("$VORMIX" -t display63 -a pfcat "$TEXT63")
readonly -a pfcat_612=("$VORMIX" -t 6/12 -a pfcat "$TEXT612")
readonly -a pfcat_812=("$VORMIX" -t 8/12 -a pfcat "$TEXT812")
readonly -a pflist_gz=("$VORMIX" -a pflist "$PACKED.gz")
readonly -a pflist_bz2=("$VORMIX" -a pflist "$PACKED.bz2")
readonly -a pflist_xz=("$VORMIX" -a pflist "$PACKED.xz")
readonly -a pflist_zst=("$VORMIX" -a pflist "$PACKED.zst")
readonly -a search_random=("$VORMIX" -r -a dumpraw "$RANDOM_GROUND")
readonly -a search_zeros=("$VORMIX" -r -a dumpraw "$ZERO_GROUND")
readonly -a zcat_gz=(zcat "$PACKED.gz")
readonly -a bzcat_bz2=(bzcat "$PACKED.bz2")
readonly -a xzcat_xz=(xzcat "$PACKED.xz")
readonly -a zstdcat_zst=(zstdcat "$PACKED.zst")
readonly -a cat_random=(cat "$RANDOM_GROUND")
readonly -a cat_zeros=(cat "$ZERO_GROUND")
readonly -a dumpraw_tap_be=("$VORMIX" -f tap-be -a dumpraw "$WORK/raw-tap-be.tap")
readonly -a dumpraw_tpc=("$VORMIX" -f tpc -a dumpraw "$WORK/raw-tpc.tap")
readonly -a dumpraw_aws=("$VORMIX" -f aws -a dumpraw "$WORK/raw-aws.tap")
readonly -a dumpraw_7=("$VORMIX" -7 -a dumpraw "$WORK/raw-tap-7.tap")
readonly -a dumpraw_p7b=("$VORMIX" -f p7b -a dumpraw "$WORK/raw-p7b.tap")
readonly -a pflist_tap_be=("$VORMIX" -f tap-be -a pflist "$WORK/dump-tap-be.tap")
readonly -a pflist_tpc=("$VORMIX" -f tpc -a pflist "$WORK/dump-tpc.tap")
readonly -a pflist_aws=("$VORMIX" -f aws -a pflist "$WORK/dump-aws.tap")
readonly -a pflist_7=("$VORMIX" -7 -a pflist "$WORK/dump-tap-7.tap")
readonly -a pflist_p7b=("$VORMIX" -f p7b -a pflist "$WORK/dump-p7b.tap")
readonly -a xxd_raw=(xxd "$RAW")
readonly -a cat_raw_text=(cat "$RAW_TEXT")
readonly -a cat_raw=(cat "$RAW")
readonly -a cat_dump=(cat "$DUMP")
readonly -a cat_text63=(cat "$TEXT63")
readonly -a cat_text612=(cat "$TEXT612")
readonly -a cat_text812=(cat "$TEXT812")
readonly -a cp_dump=(cp "$DUMP" "$OUT/copy.tap")

# Empties OUT, the working directory of every command.
empty_out() { find "$OUT" -mindepth 1 -delete; }

# Runs the command named by $1 once; sets ELAPSED_US to its wall time.
ELAPSED_US=0
run_once() {
  local -n command=$1
  empty_out && sync
  local start=${EPOCHREALTIME/./}
  "${command[@]}" >/dev/null 2>"$WORK/stderr-$1.txt"
  local end=${EPOCHREALTIME/./}
  ELAPSED_US=$((end - start))
}

ms() { awk -v u="$1" 'BEGIN { printf "%.1f", u / 1000 }'; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Times commands $1 and $2 in alternation; sets MEDIAN_A_US and
# MEDIAN_B_US, and RUNS_A and RUNS_B to every run's time in ms.
time_pair() {
  local a=$1 b=$2 i times_a=() times_b=()
  run_once "$a"; run_once "$b"  # warm-up
  RUNS_A= RUNS_B=
  for ((i = 0; i < RUNS; i++)); do
    run_once "$a"; times_a+=("$ELAPSED_US"); RUNS_A+=" $(ms "$ELAPSED_US")"
    run_once "$b"; times_b+=("$ELAPSED_US"); RUNS_B+=" $(ms "$ELAPSED_US")"
  done
  MEDIAN_A_US=$(printf '%s\n' "${times_a[@]}" | median)
  MEDIAN_B_US=$(printf '%s\n' "${times_b[@]}" | median)
}

MET=0
TOTAL=0
VERDICT=
verdict() {  # $1: 1 when the target is met; sets VERDICT
  TOTAL=$((TOTAL + 1))
  if (( $1 )); then MET=$((MET + 1)); VERDICT=ok; else VERDICT=MISSED; fi
}

ROW_FORMAT='%-42s %10s %10s %8s  %-14s %s\n'

# compare LABEL VORMIX_CMD OTHER_CMD faster|slower|report TARGET
#   faster: OTHER/VORMIX must be at least TARGET
#   slower: VORMIX/OTHER must be at most TARGET
#   report: VORMIX/OTHER is shown, with no target (TARGET is not used)
# OTHER_CMD is a plain tool, or the vormix command that VORMIX_CMD extends.
compare() {
  local label=$1 mine=$2 other=$3 sense=$4 target=$5 ratio met
  time_pair "$mine" "$other"
  if [[ $sense == faster ]]; then
    ratio=$(awk -v a="$MEDIAN_B_US" -v b="$MEDIAN_A_US" 'BEGIN { printf "%.2f", a / b }')
    met=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r >= t) }')
    target=">= ${target}x faster"
  else
    ratio=$(awk -v a="$MEDIAN_A_US" -v b="$MEDIAN_B_US" 'BEGIN { printf "%.2f", a / b }')
    met=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) }')
    target="<= ${target}x"
  fi
  if [[ $sense == report ]]; then
    target="no target" VERDICT=
  else
    verdict "$met"
  fi
  printf "$ROW_FORMAT" "$label" "$(ms "$MEDIAN_A_US")" "$(ms "$MEDIAN_B_US")" \
    "${ratio}x" "$target" "$VERDICT"
  printf '    runs, ms: %s:%s\n              %s:%s\n' "$mine" "$RUNS_A" "$other" "$RUNS_B"
}

# Prints the peak resident memory of one run of the command named by $1.
peak_rss() {
  local -n command=$1
  local report=$WORK/rss.txt kib
  empty_out
  /usr/bin/time -f %M -o "$report" "${command[@]}" >/dev/null 2>"$WORK/stderr-$1.txt"
  kib=$(tail -n 1 "$report")
  verdict $((kib < RSS_LIMIT_KIB))
  printf '%-42s %10s KiB  < %s KiB  %s\n' "$1" "$kib" "$RSS_LIMIT_KIB" "$VERDICT"
}

readonly -a ACTIONS=(dumpraw dumpaf pflist pfload dumpraw_p pflist_p pflist_v scan pfcat pfcat_display
  pfload_display pfcat_display63 pfcat_612 pfcat_812 pflist_v_json scan_json
  pflist_gz pflist_bz2 pflist_xz pflist_zst search_random search_zeros dumpraw_tap_be
  dumpraw_tpc dumpraw_aws dumpraw_7 dumpraw_p7b pflist_tap_be pflist_tpc pflist_aws pflist_7
  pflist_p7b)

mkdir -p "$OUT"
cd "$OUT"
echo "vormix benchmark: $SIZE_MIB MiB images, median of $RUNS alternating runs"
echo "machine: $(nproc --all) cores ($(nproc) of them for this run), $(uname -sm)," \
     "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), load $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "images: $(stat -c %s "$RAW") bytes raw, $(stat -c %s "$DUMP") bytes dump tape," \
     "$(stat -c %s "$TEXT63"), $(stat -c %s "$TEXT612") and $(stat -c %s "$TEXT812") bytes" \
     "of text tapes, $(stat -c %s "$RAW_TEXT") bytes of dumpraw output"
echo "commands, run in $OUT with standard output on /dev/null:"
for name in "${ACTIONS[@]}" xxd_raw cat_raw_text cat_raw cat_dump cat_text63 cat_text612 \
  cat_text812 cp_dump zcat_gz bzcat_bz2 xzcat_xz zstdcat_zst cat_random cat_zeros; do
  declare -n command=$name
  printf '  %-13s %s\n' "$name" "${command[*]}"
done
unset -n command
echo
printf "$ROW_FORMAT" comparison "vormix ms" "other ms" ratio target ""
if command -v xxd >/dev/null; then
  compare "dumpraw vs xxd" dumpraw xxd_raw faster 10
else
  echo "dumpraw vs xxd: skipped, xxd is not installed"
fi
compare "dumpraw vs cat of dumpraw output" dumpraw cat_raw_text slower 2
compare "dumpaf vs cat of the image" dumpaf cat_raw slower 3
compare "pflist vs cat of the dump tape" pflist cat_dump slower 1.6
compare "pfload vs cp of the dump tape" pfload cp_dump slower 2
compare "dumpraw -p vs dumpraw" dumpraw_p dumpraw slower 1.1
compare "pflist -p vs pflist" pflist_p pflist slower 1.1
compare "pflist -v vs pflist" pflist_v pflist slower 2
compare "dumpraw -f tap-be vs dumpraw" dumpraw_tap_be dumpraw slower 1.1
compare "dumpraw -f tpc vs dumpraw" dumpraw_tpc dumpraw slower 1.1
compare "dumpraw -f aws vs dumpraw" dumpraw_aws dumpraw slower 1.1
compare "dumpraw -7 vs dumpraw" dumpraw_7 dumpraw report -
compare "dumpraw -f p7b vs dumpraw -7" dumpraw_p7b dumpraw_7 slower 1.1
compare "pflist -f tap-be vs pflist" pflist_tap_be pflist slower 1.1
compare "pflist -f tpc vs pflist" pflist_tpc pflist slower 1.1
compare "pflist -f aws vs pflist" pflist_aws pflist slower 1.1
compare "pflist -7 vs pflist" pflist_7 pflist report -
compare "pflist -f p7b vs pflist -7" pflist_p7b pflist_7 slower 1.1
compare "scan vs cat of the image" scan cat_raw slower 1.6
compare "pfcat vs cat of the dump tape" pfcat cat_dump report -
compare "pfcat -t display vs cat of the dump tape" pfcat_display cat_dump slower 3
compare "pfload -t display vs cp of the dump tape" pfload_display cp_dump report -
compare "pfcat -t display63 vs cat of its text tape" pfcat_display63 cat_text63 slower 3
compare "pfcat -t 6/12 vs cat of its text tape" pfcat_612 cat_text612 report -
compare "pfcat -t 8/12 vs cat of its text tape" pfcat_812 cat_text812 slower 3
compare "pflist -v --json vs pflist -v" pflist_v_json pflist_v slower 1.2
compare "scan --json vs scan" scan_json scan slower 1.2
compare "pflist of a gzip image vs zcat of it" pflist_gz zcat_gz slower 1.1
compare "pflist of a bzip2 image vs bzcat of it" pflist_bz2 bzcat_bz2 slower 1.1
compare "pflist of an xz image vs xzcat of it" pflist_xz xzcat_xz slower 1.1
compare "pflist of a zstd image vs zstdcat of it" pflist_zst zstdcat_zst slower 1.1
compare "-r through random bytes vs cat of them" search_random cat_random slower 2
compare "-r through zeros (a hole) vs cat of them" search_zeros cat_zeros slower 2
echo
echo "peak resident memory"
for action in "${ACTIONS[@]}"; do peak_rss "$action"; done
echo
echo "$MET of $TOTAL targets met"
empty_out
