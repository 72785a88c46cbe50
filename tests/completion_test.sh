#!/usr/bin/env bash
# The bash completion of vormix: what it offers for a command line whose
# last word is being typed, in a scratch directory that holds a tape image
# and a directory; and that the actions, options and charsets it offers are
# the ones "vormix --help" names. Usage: completion_test.sh COMPLETION_FILE
# [EMULATOR...] VORMIX
set -euo pipefail
# shellcheck source=/dev/null
source "$1"
help=$("${@:2}" --help)
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
touch sample.tap notes
mkdir restored

failures=0
# expect "WORDS" "OFFERED": completing the last of WORDS offers OFFERED,
# sorted and separated by blanks.
expect() {
  read -ra COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _vormix
  local offered
  offered=$( ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
  if [[ $offered != "$2" ]]; then
    echo "FAIL: '$1' offers '$offered', not '$2'"
    failures=$((failures + 1))
  fi
}

expect "vormix -a " "dumpaf dumpraw pfcat pflist pfload scan"
expect "vormix -a pf" "pfcat pflist pfload"
expect "vormix -a d" "dumpaf dumpraw"
expect "vormix -t " "6/12 8/12 auto display display63"
expect "vormix -t display6" "display63"
expect "vormix -" "--help --json --version -7 -C -a -f -k -m -n -p -r -s -t -v"
expect "vormix -f " "auto aws het p7b tap tap-be tpc"
expect "vormix -f t" "tap tap-be tpc"
expect "vormix -a pflist --v" "--version"
expect "vormix -C " "restored"
expect "vormix -a pfload -C re" "restored"
expect "vormix -a pflist s" "sample.tap"
expect "vormix -a pflist " "notes restored sample.tap"
expect "vormix -s " ""
expect "vormix -m " ""

# The words of --help: actions are the entries that begin "to" in its
# lists, options the words beginning with "-" in the usage line and the
# option list, charsets the entries of "Character sets of -t:".
sorted_words() { LC_ALL=C sort -u | paste -sd ' '; }
help_actions=$(sed -nE 's/^  ([a-z]+) +to .*/\1/p' <<<"$help" | sorted_words)
help_options=$( (sed -n '2,3p' <<<"$help" | grep -oE -- '-[a-z]+' || true
  sed -n '/^More options:/,/^[^ ]/p' <<<"$help" | sed -nE 's/^  (-[^ ]+).*/\1/p') | sorted_words)
help_charsets=$(sed -n '/^Character sets of -t:/,/^[^ ]/p' <<<"$help" | sed -nE 's/^  ([^ ]+) .*/\1/p' | sorted_words)
expect "vormix -a " "$help_actions"
expect "vormix -" "$help_options"
expect "vormix -t " "$help_charsets"
((failures == 0)) && echo "bash completion: every case passed"
exit "$failures"
